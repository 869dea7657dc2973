/*
 * Writes timestamped lines to a stdio stream that is either a regular file or standard output. A
 * null file_ means the trace is off, and every writing method then returns at once. Opening goes
 * through close first, so at most one stream is held, and the destructor closes what is left.
 */
#include "host/trace.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace obrobka {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Trace::~Trace() { close(); }

void Trace::close() {
    // Standard output belongs to the process, so it is let go but not closed.
    if (file_ != nullptr && file_ != stdout) std::fclose(file_);
    file_ = nullptr;
}

void Trace::open(const char* path) {
    if (path == nullptr || *path == '\0') return;
    // A running trace ends here even if the new path then fails.
    close();
    // Opened without waiting: a named pipe with no reader (or a device that
    // waits) must not hold the window's start. Only a regular file is a
    // trace, emptied once it is known to be one.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    // Kept now, because the stat below may overwrite errno before the message is made.
    const int error = errno;
    struct stat info {};
    // With no descriptor the path itself is asked, which tells a pipe without a reader from a file
    // that cannot be written. With one, the opened file is asked, whatever the path names by then.
    if (fd < 0 ? ::stat(path, &info) == 0 && !S_ISREG(info.st_mode)
               : ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "obrobka: the trace %s is not a regular file; no trace is written\n", path);
        return;
    }
    if (fd < 0) {
        std::fprintf(stderr, "obrobka: cannot write the trace %s: %s\n", path, std::strerror(error));
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Blocking writes are restored before stdio takes the descriptor. Once fdopen succeeds the
    // stream owns it, so it is closed by hand only on failure.
    if (::ftruncate(fd, 0) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (file_ = ::fdopen(fd, "w")) == nullptr) {
        std::fprintf(stderr, "obrobka: cannot write the trace %s: %s\n", path, std::strerror(errno));
        ::close(fd);
        file_ = nullptr;
    }
}

void Trace::open_standard_output() {
    close();
    file_ = stdout;
}

void Trace::key(const std::uint8_t* codes, std::size_t count, bool write_through) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "key %lld", static_cast<long long>(monotonic_ns()));
    // Codes are written in decimal: 0 and 116 at time 5000 give "key 5000 0 116".
    for (std::size_t i = 0; i < count; ++i) std::fprintf(file_, " %d", codes[i]);
    std::fputc('\n', file_);
    if (write_through) std::fflush(file_);
}

void Trace::present() {
    if (file_ == nullptr) return;
    std::fprintf(file_, "present %lld\n", static_cast<long long>(monotonic_ns()));
    std::fflush(file_);
}

void Trace::note(const char* what, const std::string& text) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "%s %lld%s%s\n", what, static_cast<long long>(monotonic_ns()), text.empty() ? "" : " ",
                 text.c_str());
    std::fflush(file_);
}

void Trace::flush() {
    if (file_ != nullptr) std::fflush(file_);
}

}  // namespace obrobka
