#pragma once
// The one log function: a module prefix and a printf-style message, written to standard error.

namespace corvane {

void logMessage(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace corvane
