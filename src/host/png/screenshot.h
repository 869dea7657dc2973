#pragma once
// Screenshots: the picture as the program drew it (640x480 for graphics,
// the 80x25 text screen at 640x400), as an indexed PNG in the current
// directory, named by the local date and time. An existing file is never
// written over: the name takes a suffix instead. A shot is whole or absent:
// it is written under a hidden name in the same directory, synced, and only
// then given its name; on any failure nothing is left. Pictures saved under
// a name of their own (obrobka --plot) are written the same way.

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

// Writes the picture under a path that must not exist yet, whole or not at
// all as a screenshot is. False, with a reason, when the path exists (the
// file there is left as it is) or the picture cannot be written.
bool save_new_picture(const std::string& path, const Picture& picture, std::string& error);

// The canvas as it shows, saved by save_new_picture.
bool save_canvas_as(const std::string& path, std::string& error);

}  // namespace obrobka
