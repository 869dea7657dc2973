#pragma once
// Screenshots: the picture as the program drew it (640x480 for graphics,
// the 80x25 text screen at 640x400), as an indexed PNG in the current
// directory, named by the local date and time. An existing file is never
// written over: the name takes a suffix instead. A shot is whole or absent:
// it is written under a hidden name in the same directory, synced, and only
// then given its name; on any failure nothing is left.

#include <ctime>
#include <string>

#include "host/picture.h"

namespace obrobka {

// "obrobka-YYYYMMDD-HHMMSS.png", or with "-N" before ".png" for N > 0.
std::string screenshot_name(const std::tm& local_time, int suffix);

// Writes the picture under the first free name for that time, in the
// directory given (the current one when empty). Returns the name written,
// or an empty name with a reason.
std::string save_screenshot(const Picture& picture, std::time_t when, std::string& error,
                            const std::string& directory = {});

}  // namespace obrobka
