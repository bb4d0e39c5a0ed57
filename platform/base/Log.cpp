/*
 * Formats the message before taking the lock, so threads wait for each other only while a finished
 * line is written.
 */
#include "platform/base/Log.h"

#include "platform/base/Cfmt.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace corvane {

void logMessage(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vcfmt(format, args);
    va_end(args);
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "%s: %s\n", module, text.c_str());
}

} // namespace corvane
