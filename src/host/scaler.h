#pragma once
// Turns a picture of colour numbers into the window's 32-bit pixels. The
// picture always fills a 4:3 area of 640x480 times a whole scale, centred in
// the window with black bars; a text screen (640x400) is stretched to that
// same height, as a monitor showed text mode. Scaling is nearest-neighbour.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/picture.h"

namespace obrobka {

inline constexpr int shown_width = 640;
inline constexpr int shown_height = 480;

// The largest whole scale at which 640x480 fits into width x height; 1 when
// not even that fits.
int fitting_scale(int width, int height);

// The scale written in OBROBKA_SCALE: a whole number from 1 to 16, nothing
// else (no sign, no blanks, no trailing text).
std::optional<int> parse_scale(const char* text);

// Whether OBROBKA_SCALE asks for a scale at all: an empty value counts as
// unset, as with most variables of the environment.
bool scale_requested(const char* text);

// The window's starting scale, from OBROBKA_SCALE's text (null or empty for
// none) and the desktop's usable size (0 x 0 when it is not known): the
// scale asked for, reduced to the largest that fits the desktop when it
// would not fit; without a scale asked for (or with one that is no scale),
// the largest that fits. What the user is to be told, one line without its
// end, in message; empty when all went as asked.
struct StartingScale {
    int scale = 1;
    std::string message;
    bool operator==(const StartingScale&) const = default;
};
StartingScale starting_scale(const char* asked, int desktop_width, int desktop_height);

// Where the picture lands in a window: left, top (negative when the window
// is smaller than the picture, which is then cut off on every side alike),
// and its size.
struct Placement {
    int scale = 1;
    int left = 0;
    int top = 0;
    int width = shown_width;
    int height = shown_height;
    bool operator==(const Placement&) const = default;
};
Placement place_picture(int window_width, int window_height);

// The point of the 640x480 canvas under a window's point (a click), by the
// placement above; false when it is beside the picture.
bool canvas_point(int window_width, int window_height, int x, int y, int& canvas_x, int& canvas_y);

// A band of window rows, first included, end not.
struct RowBand {
    int first = 0;
    int end = 0;
    bool operator==(const RowBand&) const = default;
};

// The window rows that show picture rows first_row to end_row - 1 (cut to
// the window), so that a change within them is redrawn in that band alone.
RowBand window_rows(const Picture& picture, int width, int height, int first_row, int end_row);

// The same as scale_picture for the window rows of the band only; the rest
// of the window is left as it is.
void scale_picture_band(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch,
                        RowBand band);

}  // namespace obrobka
