#pragma once
// Indexed PNG files of pictures: screenshots and the tests' golden images.

#include <string>

#include "host/picture.h"

namespace obrobka {

// Writes the picture as an 8-bit indexed PNG with the 16-colour palette.
// Fails, with a reason, rather than replace a file when exclusive is set;
// with synced, the data is on the disk before the file is closed.
bool write_png(const std::string& path, const Picture& picture, std::string& error, bool exclusive = false,
               bool synced = false);

// Reads an indexed PNG written by write_png (or any palette PNG whose
// palette is the 16-colour one, in that order).
bool read_png(const std::string& path, Picture& picture, std::string& error);

}  // namespace obrobka
