#include "files/dos_file.h"

#include <sys/stat.h>

#include "files/names.h"

namespace obrobka {

std::FILE* open_for_reading(const char* name) {
    std::FILE* file = std::fopen(resolve_name(name).c_str(), "rb");
    if (file == nullptr) return nullptr;
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace obrobka
