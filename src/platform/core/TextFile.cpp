/*
 * Reads a whole file into memory under a size limit. The file is opened first and then examined
 * through its descriptor, so the checks and the reading concern the same file even if the path is
 * replaced meanwhile. Each failure leaves a reason in the error text and ends with an empty
 * result.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Uses a larger unit only when it divides exactly: 1048576 gives "1 MiB", 1536 gives "1536 bytes".
std::string SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
}

namespace TextFile {
bool Read(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    // Non-blocking, so that opening a pipe with no writer returns at once and is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        error = "it is a folder";
    } else if (!S_ISREG(st.st_mode)) {
        error = "it is not a plain file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "it is larger than " + SizeText(maxBytes);
    } else {
        // Read to the end, not to the size seen: the file may change meanwhile, but never past the limit.
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        ok = true;
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came; this is no failure, so try
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // Tested before appending, so the text never outgrows the limit; a file of exactly
            // maxBytes passes.
            if (text.size() + static_cast<size_t>(n) > maxBytes) {
                error = "it is larger than " + SizeText(maxBytes);
                ok = false;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // Drops what was read before a late failure, so callers never see half a file.
    if (!ok) text.clear();
    return ok;
}
}
