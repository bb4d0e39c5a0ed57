#include "platform/base/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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

// A new file beside `path`, named path.XXXXXX with six letters or digits, opened for writing. It is
// created with the usual mode under the user's umask, which the kernel applies; a process-wide umask
// change to learn it would race with the other threads' files. -1 with errno on failure.
int createTemporary(const std::string& path, std::string& temp)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Time, process and a counter, mixed (splitmix64): distinct names in practice; O_EXCL makes
        // a clash a retry, never a shared file.
        uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15ull);
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
        x ^= x >> 31;
        temp = path + ".XXXXXX";
        for (size_t i = temp.size() - 6; i < temp.size(); ++i, x /= 62)
            temp[i] = kLetters[x % 62];
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string temp;
    int fd = createTemporary(path, temp);
    if (fd < 0)
        return fail(error, errno);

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
    // The flush stays: without it a power loss after the rename can leave an empty or partial file
    // in place of the old one. fdatasync is what that needs: the data and the size, and with them the
    // new inode, mode included (set at its creation). On a 300 KB Touchstone file it is 0.3-0.4 ms
    // on a quiet disk and several ms on a busy one, most of such a save's time.
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) {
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
