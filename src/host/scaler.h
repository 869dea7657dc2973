#pragma once
// Where the picture goes in a window, and how its colour numbers become the
// window's 32-bit pixels there: the one rule of both hosts (the desktop's
// window and the page's view of the picture).
//
// The place. The picture takes the largest 4:3 box that its room holds (a
// window; in the page, what the page's other parts leave), centred, with
// black around it. A whole number of device pixels per picture pixel is
// used where one comes within 2% of that box, or, when whole pixels are
// asked for, the largest that fits at all.
//
// The pixels. At a whole scale each picture pixel is a square of that many
// device pixels (a text screen's 400 rows spread over 480 by nearest row,
// as a monitor showed text mode). Otherwise the picture is sharp: each
// picture pixel enlarged by nearest neighbour to the next whole multiple
// above the box's size, and that smoothed down to the box (sharp bilinear),
// so that an edge between two pixels blends over at most one device pixel
// and every stroke keeps its width; a text screen is enlarged so from its
// own 400 rows. Below one device pixel per picture pixel, each device pixel
// is the average of the picture's area it covers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// How the picture fills its box: sharp (the default), or in whole pixels
// only, for exact squares.
enum class Fit { sharp, whole_pixels };

// The fit that OBROBKA_WHOLE_PIXELS asks for: 1 for whole pixels, 0 (or
// unset, or empty) for sharp; any other value is sharp, with the line to
// tell the user in message.
struct AskedFit {
    Fit fit = Fit::sharp;
    std::string message;
    bool operator==(const AskedFit&) const = default;
};
AskedFit asked_fit(const char* text);

// The picture's box in a room: left, top and size, in the room's pixels;
// scale, the whole number of pixels per picture pixel, or 0 when the
// picture is smoothed to the box (sharp, or averaged below one pixel per
// picture pixel). An empty room gives an empty box.
struct Placement {
    int scale = 1;
    int left = 0;
    int top = 0;
    int width = shown_width;
    int height = shown_height;
    bool operator==(const Placement&) const = default;
};
Placement place_picture(int room_width, int room_height, Fit fit = Fit::sharp);

// The point of the 640x480 canvas under a point of the room (a click), by
// the placement; false when it is beside the picture.
bool canvas_point(const Placement& placement, int x, int y, int& canvas_x, int& canvas_y);

// A band of window rows (or columns), first included, end not.
struct RowBand {
    int first = 0;
    int end = 0;
    bool operator==(const RowBand&) const = default;
};

// The scaler of one window: the placement for its size and the picture's
// height, the weights of each device pixel's picture pixels (worked out
// again only when one of those changes), and the picture's rows as scaled
// across, kept while the rows below them are drawn.
class Scaler {
public:
    explicit Scaler(Fit fit = Fit::sharp) : fit_(fit) {}

    Fit fit() const { return fit_; }
    void set_fit(Fit fit) { fit_ = fit; }
    // The box to draw from now on, whatever the window's size: for a window
    // that is the picture's box itself (the page's view of the picture),
    // the box at 0, 0 that place_picture gave for the room around it.
    void keep_box(const Placement& box) { box_ = box; }

    // The picture's place in a window of width x height.
    Placement placement(int width, int height) const { return box_ ? *box_ : place_picture(width, height, fit_); }

    // The window rows, and the window columns, that show picture rows (or
    // columns) first to end - 1 of a picture of its height, cut to the
    // window: a change within them is redrawn there alone.
    RowBand window_rows(const Picture& picture, int width, int height, int first_row, int end_row);
    RowBand window_columns(const Picture& picture, int width, int height, int first_column, int end_column);

    // Draws the window rows of the band: 0x00RRGGBB pixels, rows pitch
    // pixels apart, pixels the window's row origin_row (0: the whole
    // window; band.first: the band alone); the rest of the window is left
    // as it is. An empty picture draws black.
    void draw(const Picture& picture, std::uint32_t* pixels, int width, int height, std::size_t pitch, RowBand band,
              int origin_row = 0);

private:
    // Which picture pixels each pixel of the box shows along one axis, and
    // with what weight (out of 256).
    struct Axis {
        std::vector<int> first;   // the first picture pixel
        std::vector<int> count;   // how many, one after another
        std::vector<int> offset;  // where their weights begin in weights
        std::vector<std::uint16_t> weights;
        int most = 1;  // the largest count
    };
    static Axis nearest_axis(int source, int shown);
    static Axis smoothed_axis(int source, int shown);
    static RowBand shown_band(const Axis& axis, int offset, int limit, int first, int end);

    // Ready for a window of width x height and a picture of rows rows.
    void prepare(int width, int height, int rows);
    // The picture row scaled across the box, from the kept rows.
    const std::uint32_t* row_across(const Picture& picture, int row);

    Fit fit_;
    std::optional<Placement> box_;
    bool prepared_ = false;
    std::optional<Placement> prepared_box_;
    int width_ = 0;
    int height_ = 0;
    int rows_ = 0;
    Fit prepared_fit_ = Fit::sharp;
    Placement placement_;
    Axis across_;
    Axis down_;
    // Rows scaled across in this drawing, as many as a box row takes at
    // most, each row in the slot of its number modulo their count.
    std::vector<std::uint32_t> kept_;
    std::vector<int> kept_row_;
    std::vector<const std::uint32_t*> sources_;
};

}  // namespace obrobka
