#include "platform/base/TextLines.h"

#include <cstring>

namespace corvane {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    lines.reserve(text.size() / 32 + 1);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        // The next CR or LF; memchr for LF is the fast path, CR is rare outside CR LF files.
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf ? lf : end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
        if (cr) {
            lines.emplace_back(p, static_cast<size_t>(cr - p));
            p = cr + 1;
            if (p < end && *p == '\n')
                ++p;
        } else if (lf) {
            lines.emplace_back(p, static_cast<size_t>(lf - p));
            p = lf + 1;
        } else {
            lines.emplace_back(p, static_cast<size_t>(end - p));
            p = end;
        }
    }
    return lines;
}

} // namespace corvane
