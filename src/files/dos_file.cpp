#include "files/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/names.h"

namespace obrobka {

std::FILE* open_for_reading(const char* name) {
    // Without blocking: a pipe or device of that name must not hold the
    // program at the open, nor later at a read that would wait for data.
    const int descriptor = ::open(resolve_name(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    std::FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) ::close(descriptor);
    return file;
}

}  // namespace obrobka
