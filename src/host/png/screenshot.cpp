#include "host/png/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "base/end_signals.h"
#include "host/png/png_image.h"

namespace obrobka {

namespace {

// Past this many shots within one second something else is wrong.
constexpr int most_suffixes = 1000;

// Renames from to to unless to exists (EEXIST then). File systems without
// an exclusive rename take a hard link and the removal of the old name.
bool place_without_replacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

// So that the new name itself survives a crash of the system.
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The picture under a hidden name in the folder of prefix ("" or ending in
// "/"), whole and on the disk; its name, or an empty one with a reason and
// nothing left behind.
std::string write_temporary(const Picture& picture, const std::string& prefix, std::string& error) {
    const std::string temporary = prefix + ".obrobka-" + std::to_string(::getpid()) + "-shot.png.part";
    ::unlink(temporary.c_str());
    if (!write_png(temporary, picture, error, true, true)) {
        ::unlink(temporary.c_str());
        return {};
    }
    return temporary;
}

}  // namespace

std::string screenshot_name(const std::tm& local_time, int suffix) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local_time);
    std::string name = std::string("obrobka-") + stamp;
    if (suffix > 0) name += "-" + std::to_string(suffix);
    return name + ".png";
}

std::string save_screenshot(const Picture& picture, std::time_t when, std::string& error,
                            const std::string& directory) {
    std::tm local_time{};
    if (localtime_r(&when, &local_time) == nullptr) {
        error = "the clock gives no local time";
        return {};
    }
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    // The picture goes to a hidden name beside the shot first, and takes the
    // shot's name only when it is whole and on the disk: a full disk or an
    // ending leaves no broken PNG behind.
    const FileWriting guard;
    const std::string temporary = write_temporary(picture, prefix, error);
    if (temporary.empty()) return {};
    for (int suffix = 0; suffix < most_suffixes; ++suffix) {
        const std::string name = screenshot_name(local_time, suffix);
        // Never over another file: a name taken, even a moment ago, fails
        // with EEXIST and the next suffix is tried.
        if (place_without_replacing(temporary, prefix + name)) {
            sync_directory(directory);
            return name;
        }
        if (errno != EEXIST) {
            error = prefix + name + ": " + std::strerror(errno);
            ::unlink(temporary.c_str());
            return {};
        }
    }
    ::unlink(temporary.c_str());
    error = "no free name for a screenshot";
    return {};
}

bool save_new_picture(const std::string& path, const Picture& picture, std::string& error) {
    const std::size_t slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const FileWriting guard;
    const std::string temporary = write_temporary(picture, prefix, error);
    if (temporary.empty()) {
        // The reason without the hidden name, which the user never sees.
        const std::size_t colon = error.rfind(": ");
        error = path + " could not be written: " + (colon == std::string::npos ? error : error.substr(colon + 2));
        return false;
    }
    if (!place_without_replacing(temporary, path)) {
        error = errno == EEXIST ? path + " already exists and is left as it is" : path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    sync_directory(prefix.empty() ? std::string() : prefix.substr(0, prefix.size() - 1));
    return true;
}

bool save_canvas_as(const std::string& path, std::string& error) {
    Picture picture;
    render_canvas(picture);
    return save_new_picture(path, picture, error);
}

}  // namespace obrobka
