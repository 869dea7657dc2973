#pragma once
// The files of the program: the results report, the text viewer, the two
// notices and the welcome picture.

#include <cstdint>

namespace obrobka {

// Shows a text file page by page in text mode; returns in text mode with
// graphics closed. A caller with a sprite releases it first.
void read(const char* fname);
// The delete and copy notices; each only draws. The delete notice says
// "not deleted" when the removal failed.
void pd(bool deleted = true);
void pc();
// Draws a 16-colour BMP file with its top-left pixel at (x0, y0).
void bmp(const char* fname, std::int16_t x0, std::int16_t y0);

}  // namespace obrobka
