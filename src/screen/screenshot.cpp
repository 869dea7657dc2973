#include "screen/screenshot.h"

#include <cerrno>
#include <cstdio>

#include "screen/png_image.h"

namespace obrobka {

namespace {
// Past this many shots within one second something else is wrong.
constexpr int most_suffixes = 1000;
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
    for (int suffix = 0; suffix < most_suffixes; ++suffix) {
        const std::string name = screenshot_name(local_time, suffix);
        // The write is exclusive: a name taken, even a moment ago, fails with
        // EEXIST and the next suffix is tried.
        errno = 0;
        if (write_png(prefix + name, picture, error, true)) return name;
        if (errno != EEXIST) return {};
    }
    error = "no free name for a screenshot";
    return {};
}

}  // namespace obrobka
