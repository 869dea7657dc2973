/*
 * Redirects the descriptor itself, not the stdio stream, so libraries that write straight to it
 * are silenced too.
 */
#include "host/sdl/quiet_stderr.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace obrobka {

QuietStandardError::QuietStandardError() {
    // Text already buffered still reaches the real standard error.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

}  // namespace obrobka
