#include "files/names.h"

#include <string_view>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace obrobka {

std::string resolve_name(const std::string& asked) {
    const std::string name = ::strcasecmp(asked.c_str(), results_file_name) == 0 ? results_file_name : asked;
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0) return name;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return name;
    // Of several entries that differ only in case, the first in byte order
    // of names wins, whatever order the directory lists them in.
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        if (found.empty() || std::string_view(entry->d_name) < found) found = entry->d_name;
    }
    ::closedir(dir);
    return found.empty() ? name : found;
}

std::string shipped_file(const std::string& name, const std::string& folder) {
    const std::string here = resolve_name(name);
    struct stat info {};
    if (folder.empty() || ::lstat(here.c_str(), &info) == 0) return here;
    const std::string installed = folder + "/" + name;
    if (::stat(installed.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return installed;
    return here;
}

}  // namespace obrobka
