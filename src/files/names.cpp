#include "files/names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace obrobka {

std::string resolve_name(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0) return name;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace obrobka
