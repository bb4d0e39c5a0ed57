#pragma once
// C printf and strtod semantics in the C locale, whatever the process locale is: every text format of
// files, read-outs and packets goes through these.

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

std::string cfmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vcfmt(const char* format, va_list args);

// strtod in the C locale. `end` (optional) receives the number of characters consumed; 0 when no
// number starts the text.
double cstrtod(const char* text, size_t* end = nullptr);

// Whole-token parse: the token must be a number and nothing else (leading/trailing blanks allowed).
std::optional<double> parseDouble(std::string_view token);
std::optional<long long> parseInteger(std::string_view token);

} // namespace corvane
