#pragma once
// Locale-free number conversions of the data-set files on their hot paths. Each gives exactly what
// the C library's printf/strtod give in the C locale for the formats named (std::to_chars and
// std::from_chars round exactly), and falls back to cfmt for the cases they spell differently.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Room FormatScientific8 needs.
constexpr int kScientific8Room = 48;
// Writes v as "%#+012.8e" at p (kScientific8Room characters of room); returns the end.
char* FormatScientific8(char* p, double v);
// Appends v as "%#+012.8e".
void AppendScientific8(std::string& out, double v);
// Appends v as "%0*.2f" with the given width.
void AppendFixed2(std::string& out, double v, int width);
// A whole token as a number: an optional sign, decimal digits with an optional point and exponent,
// or inf/nan; nothing else (no blanks, no hexadecimal).
std::optional<double> ParseNumber(std::string_view token);

// Reads up to `capacity` blank-separated numbers from `text`; returns how many, capacity + 1 when
// there are more, or -1 when a field is not a number.
int ParseNumberFields(std::string_view text, double* numbers, int capacity);

} // namespace corvane
