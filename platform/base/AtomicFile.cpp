#include "platform/base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

bool fail(std::string* error, int code)
{
    if (error)
        *error = std::strerror(code);
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(error, errno);
    // mkstemp creates 0600; give the file the usual mode under the user's umask.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(error, code);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The fsync stays: without it a power loss after the rename can leave an empty or partial file
    // in place of the old one. Measured on a 300 KB Touchstone file it is 0.6-1.3 ms on a quiet disk
    // and 5-10 ms on a busy one, most of such a save's time, but a save happens once per user
    // action; fdatasync measured no faster.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return fail(error, code);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return fail(error, code);
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string* error, size_t maxBytes)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, errno);
    struct stat info {};
    // Read straight into the result: room for the whole regular file and one byte more (to see its
    // end in one call), grown as needed for anything else. More than maxBytes is refused.
    size_t room = 65536;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
            ::close(fd);
            return fail(error, EFBIG);
        }
        // Some (under /proc) say 0 and have more.
        room = std::max(static_cast<size_t>(info.st_size) + 1, size_t(4096));
    }
    const size_t limit = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    std::string data;
    size_t used = 0;
    for (;;) {
        if (used == data.size()) {
            if (used > maxBytes) {
                ::close(fd);
                return fail(error, EFBIG);
            }
            data.resize(used + std::min(std::max(room, data.size()), limit - used));
        }
        ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            return fail(error, code);
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    if (used > maxBytes) {
        ::close(fd);
        return fail(error, EFBIG);
    }
    data.resize(used);
    ::close(fd);
    bytes = std::move(data);
    return true;
}

} // namespace corvane
