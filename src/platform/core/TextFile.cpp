/*
 * Moves whole files between disk and memory with POSIX calls and reports a failure as a short
 * reason without the path. Reading and writing both open the descriptor first and then judge it
 * with fstat, so the checks apply to the very file that is used, not to whatever the name points
 * at later. Whole writes go through the same opener to a side file, which a rename then puts in
 * place.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {
// Picks the largest unit that divides the size exactly, so a limit is not rounded: 1048576 gives
// "1 MiB" and 1536 gives "1536 bytes".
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
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // Checked before appending, so text stays within maxBytes even when the file grew
            // after the fstat.
            if (text.size() + static_cast<size_t>(n) > maxBytes) {
                error = "it is larger than " + SizeText(maxBytes);
                ok = false;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (!ok) text.clear();
    return ok;
}

// With O_NOFOLLOW a symlink at the end of the path fails with ELOOP; with O_NONBLOCK a pipe nobody
// reads fails with ENXIO. The non-blocking flag is cleared again on success, so the caller gets an
// ordinary blocking descriptor, which it must close.
int OpenForWriting(const std::string& path, bool append, std::string& error) {
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) {
        error = errno == ELOOP   ? "it is a symbolic link"
                : errno == ENXIO ? "it is not a plain file"
                                 : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "it is not a plain file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
    // One name per process and thread: two writers of the same file never share the side file.
    std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" +
                      std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0xffffff);
    int fd = OpenForWriting(tmp, false, error);
    if (fd < 0) return false;
    size_t done = 0;
    // One write may take only part of the bytes, so the loop goes on from done until all are out.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && ::close(fd) == 0;
    if (done != bytes.size()) ::close(fd);
    // The rename replaces an existing file in one step, so a reader finds either the old content
    // or the new.
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = errno == EISDIR ? "a folder is in its place" : std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}
}
