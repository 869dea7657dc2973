/*
 * Asks the kernel for the executable's path, falls back on the name given at start, and returns an
 * empty string when neither yields an absolute path.
 */
#include "base/own_path.h"

#include <climits>
#include <cstdlib>

#include <sys/auxv.h>
#include <unistd.h>

namespace obrobka {

std::string own_path() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    // A result that fills the buffer may have been cut short, so it is not used.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof self && self[0] == '/') {
        return std::string(self, static_cast<std::size_t>(length));
    }
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started == nullptr || started[0] != '/') return {};
    char* real = ::realpath(started, nullptr);
    if (real == nullptr) return {};
    std::string found = real;
    std::free(real);
    return found;
}

}  // namespace obrobka
