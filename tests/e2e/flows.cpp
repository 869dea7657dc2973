/*
 * Drives the program under test through a Session and judges it by its screens, its exit and the
 * bytes of Obrob.txt. The shows_ functions are predicates on a single Shot and serve as conditions
 * for wait_for, so a step sends keys and then holds until the expected screen has come. Report
 * texts have two sources: the fixed bodies in data_sets, and expected_report_body, which computes
 * the statistics for any pair of arrays. whole_reports and report_bodies cut a file back into
 * reports with the help of the date line. run_ending joins these pieces: it writes old contents,
 * lets reach bring the program to a wait while counting copies, ends it, and checks the file
 * against that count.
 */
#include "flows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <signal.h>

#include <X11/keysym.h>

#include "screen/font.h"
#include "screen/palette.h"

namespace obrobka::e2e {

namespace fs = std::filesystem;

namespace {

// Packed as 0xRRGGBB and compared for equality with shot.at, so a pixel one step off in any
// channel counts as another colour.
constexpr std::uint32_t blue = 0x0000AA;
constexpr std::uint32_t green = 0x00AA00;
constexpr std::uint32_t cyan = 0x00AAAA;
constexpr std::uint32_t red = 0xAA0000;
constexpr std::uint32_t light_grey = 0xAAAAAA;
constexpr std::uint32_t light_blue = 0x5555FF;
constexpr std::uint32_t light_cyan = 0x55FFFF;
constexpr std::uint32_t yellow = 0xFFFF55;
constexpr std::uint32_t white = 0xFFFFFF;

bool is_640x480(const Shot& shot) { return shot.width == 640 && shot.height == 480; }

// Reads four bytes with the lowest first: 80 02 00 00 gives 0x280, which is 640. Bytes past the
// end count as 0, so a short file yields small numbers instead of a read out of range.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast to unsigned char comes before widening; where char is signed, 0x80 would
        // otherwise become 0xFFFFFF80 and spoil the higher bytes.
        const std::uint32_t byte = at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
        value |= byte << (8 * i);
    }
    return value;
}

// The frame's top-left corner and the text at a place of a text screen.
bool framed_text_at(const Shot& shot, int column, int row, std::string_view text) {
    // The size test comes first, so a graphics screen of another size is turned away before any
    // text is read from it. Columns and rows count from 1, and \xC9 is the double-line corner of
    // the PC character set.
    if (!is_640x480(shot)) return false;
    const auto screen = read_text(shot);
    return screen && screen->shows(1, 1, "\xC9") && screen->shows(column, row, text);
}

// The date line of a report: five blanks, the words, the 24 characters of
// the time text, and the line ends of the line and of the empty one after.
constexpr std::string_view date_lead = "     Data and time: ";
// 20 + 24 + 4 = 48 characters. The parsers step over a date line by this amount, so it must stay
// in accord with date_lead and the checks in well_formed_date_line.
constexpr std::size_t date_line_size = date_lead.size() + 24 + 4;

bool well_formed_date_line(std::string_view line) {
    // The exact length is settled first; the fixed positions used below, up to time[23], are in
    // range only because of it.
    if (line.size() != date_line_size || line.substr(0, date_lead.size()) != date_lead) return false;
    if (line.substr(date_line_size - 4) != "\r\n\r\n") return false;
    const std::string_view time = line.substr(date_lead.size(), 24);
    constexpr std::string_view weekdays = "Sun Mon Tue Wed Thu Fri Sat";
    constexpr std::string_view months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    const auto among = [](std::string_view word, std::string_view list) {
        // Words start at every fourth character, so stepping by 4 compares whole names only: "n
        // M", which spans Sun and Mon, is not accepted.
        for (std::size_t at = 0; at + 3 <= list.size(); at += 4) {
            if (list.substr(at, 3) == word) return true;
        }
        return false;
    };
    // Every place must be a digit, so a day padded with a blank, " 5", is refused and "05" is
    // taken. The bounds are inclusive; 60 is allowed for the seconds because of leap seconds.
    const auto number = [&](std::size_t at, std::size_t digits, int low, int high) {
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = time[at + i];
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
            value = value * 10 + (c - '0');
        }
        return value >= low && value <= high;
    };
    // "Www Mmm dd hh:mm:ss yyyy"
    return among(time.substr(0, 3), weekdays) && time[3] == ' ' && among(time.substr(4, 3), months) && time[7] == ' ' &&
           number(8, 2, 1, 31) && time[10] == ' ' && number(11, 2, 0, 23) && time[13] == ':' && number(14, 2, 0, 59) &&
           time[16] == ':' && number(17, 2, 0, 60) && time[19] == ' ' && number(20, 4, 1970, 9999);
}

}  // namespace

// ---- Screens -------------------------------------------------------------

bool shows_menu(const Shot& shot) {
    // The size is tested before the four sample points, here and in the other screen tests, so
    // that the coordinates lie within the picture.
    return is_640x480(shot) && shot.at(300, 200) == light_blue && shot.at(50, 150) == light_grey &&
           shot.at(60, 190) == red && shot.at(1, 240) == blue;
}

// Builds the full 640 by 480 picture that the file should give and compares every pixel, unlike
// the menu test, which samples a few points. A picture still being drawn therefore does not pass
// until its last differing pixel is right.
bool shows_welcome(const Shot& shot, const fs::path& bmp) {
    if (!is_640x480(shot)) return false;
    const std::string file = read_bytes(bmp);
    // The reader's colour table: bits 0 and 2 of a pixel value exchanged.
    constexpr std::array<int, 16> colour = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    // A BMP file keeps the start of its pixel data at byte 10, its width at 18 and its height at
    // 22, all little-endian.
    const std::uint32_t offset = le32(file, 10);
    const std::uint32_t width = le32(file, 18);
    const std::uint32_t height = le32(file, 22);
    // This bound also keeps the index into expected in range below. A negative height, which marks
    // a top-down BMP, reads here as a huge unsigned number and is refused too.
    if (width > 640 || height > 480) return false;  // the shipped picture fits
    // Pixels to the right of or below a smaller picture keep palette entry 0, so the screen must
    // show that colour there.
    std::vector<std::uint32_t> expected(640 * 480, palette_rgb[0]);
    // BMP rows are padded to a multiple of 4 bytes, which hold 8 pixels at 4 bits each. A width of
    // 10 gives 17 / 8 = 2 groups, so 8 bytes; 640 gives 320.
    const std::size_t row_bytes = (width + 7) / 8 * 4;
    for (std::uint32_t row = 0; row < height; ++row) {
        // The first row in the file is the lowest on the screen: with height 480, row 0 lands on y
        // = 479.
        const std::uint32_t y = height - 1 - row;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = offset + row * row_bytes + x / 2;
            // A byte missing from a cut file counts as 255, so both of its pixels are expected in
            // colour 15.
            const int byte = at < file.size() ? static_cast<unsigned char>(file[at]) : 255;
            // The high half of a byte is the left pixel: 0x4A gives 4 at an even x and 10 at the
            // odd x after it.
            const int value = x % 2 == 0 ? byte >> 4 : byte & 15;
            expected[y * 640 + x] = palette_rgb[static_cast<std::size_t>(colour[static_cast<std::size_t>(value)])];
        }
    }
    return shot.rgb == expected;
}

bool shows_help(const Shot& shot) {
    return is_640x480(shot) && shot.at(600, 300) == blue &&
           shows_canvas_text(shot, 140, 80, "(Left,Right,Up,Down)", light_cyan);
}

bool shows_results(const Shot& shot) {
    return is_640x480(shot) && shot.at(300, 300) == cyan && shot.at(100, 450) == red &&
           shows_canvas_text(shot, 40, 437, "Copy in the file", yellow) &&
           shows_canvas_text(shot, 470, 437, "Exit to menu", yellow);
}

// The cyan at (600, 300) is the results screen beside the box and the grey at (225, 275) is the
// box itself; both are asked for, so the same closing words on another screen do not pass.
bool shows_copy_notice(const Shot& shot) {
    return is_640x480(shot) && shot.at(600, 300) == cyan && shot.at(225, 275) == light_grey &&
           shows_canvas_text(shot, 230, 355, "For an exit press any key", green);
}

bool shows_information(const Shot& shot) {
    return is_640x480(shot) && shot.at(130, 152) == light_grey && shot.at(127, 149) == blue &&
           shows_canvas_text(shot, 230, 296, "For an exit press any key", blue);
}

bool shows_delete_notice(const Shot& shot) {
    return is_640x480(shot) && shot.at(225, 165) == light_grey &&
           shows_canvas_text(shot, 230, 240, "For an exit press any key", yellow);
}

// Only the message is looked for; the frame corner that framed_text_at demands is not required
// here.
bool shows_viewer_missing_file(const Shot& shot) {
    if (!is_640x480(shot)) return false;
    const auto screen = read_text(shot);
    return screen && screen->shows(27, 11, "Error-file is not found!");
}

// Compares the message with the font pixel by pixel, since it is drawn over a graphics screen. The
// blank that begins the message is not compared: the first letter, E, is looked for at x = 8 to 15
// and y = 16 to 31.
bool shows_copy_failure(const Shot& shot) {
    if (!is_640x480(shot)) return false;
    constexpr std::string_view text = "Error- file is not found!!!!!";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = font8x16[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 16; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                const bool ink = (glyph[row] & (0x80 >> bit)) != 0;
                // The test works both ways: ink must be white, and the rest of the cell must not
                // be. The colour behind the letters is left open because the results screen shows
                // through; a solid white block still fails.
                if ((shot.at(8 * static_cast<int>(i + 1) + bit, 16 + row) == white) != ink) return false;
            }
        }
    }
    return true;
}

bool shows_count_prompt(const Shot& shot) {
    return framed_text_at(shot, 6, 3, "   Vvedit kilkist elementiv y masuvah:");
}

bool shows_viewer_page(const Shot& shot) { return framed_text_at(shot, 23, 24, "<Esc> to quit in menu"); }

// Collected row by row from the top and from left to right within a row, so two lists from equal
// pictures compare equal element by element.
std::vector<std::pair<int, int>> white_pixels(const Shot& shot) {
    std::vector<std::pair<int, int>> found;
    for (int py = 0; py < shot.height; ++py) {
        for (int px = 0; px < shot.width; ++px) {
            if (shot.at(px, py) == white) found.emplace_back(px, py);
        }
    }
    return found;
}

// The space is sent only after the whole picture has been seen, so the key is meant for the
// welcome screen and not for the start before it.
void start_at_menu(Session& session) {
    session.start();
    const fs::path bmp = session.work_dir() / "Welcome.bmp";
    session.wait_for("the welcome picture", [&](const Shot& shot) { return shows_welcome(shot, bmp); });
    session.type(" ");
    session.wait_for("the main menu", shows_menu);
}

// ---- Data sets -----------------------------------------------------------

// The reports were worked out apart from the program, from the rules of its
// statistics: single-precision running sums, extended arithmetic between
// them, "%f" texts, and "undefined" where a value cannot be formed.
const std::vector<DataSet>& data_sets() {
    // Built on the first call and constant afterwards, so references and pointers to its elements,
    // such as match in whole_reports, stay valid. In the first set the squared deviations of x add
    // up to 14.291667; divided by 3 - 1 this gives the dispersion 7.145833.
    static const std::vector<DataSet> sets = {
        // Replies that are refused, each with the rest of its line, before
        // the ones that serve: a negative count, a word, a value beyond
        // single precision, "nan" with a number after it.
        {"three elements, several on a line, refused replies, strong inverse",
         "-3\n3",
         {"1.5 -2 3.25", "ten", "1e39", "nan 5", "10", "20", "4"},
         "\r\nx[1]=1.500000      y[1]=10.000000"
         "\r\nx[2]=-2.000000      y[2]=20.000000"
         "\r\nx[3]=3.250000      y[3]=4.000000"
         "\r\nKoeficient korelasii: -0.998906"
         "\r\nKorelasiuna zaleznist e sulnou,obernenou"
         "\r\nSeredni znachenna: 1 masiv 0.916667, 2 masiv 11.333333"
         "\r\nDuspersia 1 masivy: 7.145833"
         "\r\nDuspersia 2 masivy: 65.333336"
         "\r\nStandartne zmishenna 1 masivy: 2.673169"
         "\r\nStandartne zmishenna 2 masivy: 8.082904\r\n"},
        {"a constant array, no correlation",
         "5",
         {"0.1", "0.2", "0.3", "0.4", "0.5", "7 7 7 7 7"},
         "\r\nx[1]=0.100000      y[1]=7.000000"
         "\r\nx[2]=0.200000      y[2]=7.000000"
         "\r\nx[3]=0.300000      y[3]=7.000000"
         "\r\nx[4]=0.400000      y[4]=7.000000"
         "\r\nx[5]=0.500000      y[5]=7.000000"
         "\r\nKoeficient korelasii: 0.000000"
         "\r\nKorelasiuna zaleznist vidsutnou"
         "\r\nSeredni znachenna: 1 masiv 0.300000, 2 masiv 7.000000"
         "\r\nDuspersia 1 masivy: 0.025000"
         "\r\nDuspersia 2 masivy: 0.000000"
         "\r\nStandartne zmishenna 1 masivy: 0.158114"
         "\r\nStandartne zmishenna 2 masivy: 0.000000\r\n"},
        {"one element, no dispersion",
         "1",
         {"42", "-3"},
         "\r\nx[1]=42.000000      y[1]=-3.000000"
         "\r\nKoeficient korelasii: 0.000000"
         "\r\nKorelasiuna zaleznist vidsutnou"
         "\r\nSeredni znachenna: 1 masiv 42.000000, 2 masiv -3.000000"
         "\r\nDuspersia 1 masivy: undefined"
         "\r\nDuspersia 2 masivy: undefined"
         "\r\nStandartne zmishenna 1 masivy: undefined"
         "\r\nStandartne zmishenna 2 masivy: undefined\r\n"},
        {"22 elements over three pages, count in octal, weak direct",
         "026",
         {"1",  "2",   "3",  "4",   "5",        "6",  "7",
          "8",  "9",   "10", "11",  "12 13 14", "15", "16",
          "17", "18",  "19", "20",  "21",       "22", "0 1.5 3 7.5 9",
          "-2", "2.5", "4",  "5.5", "10",       "-1", "0.5",
          "5",  "6.5", "8",  "0",   "1.5",      "3",  "7.5",
          "9",  "-2",  "2.5"},
         "\r\nx[1]=1.000000      y[1]=0.000000"
         "\r\nx[2]=2.000000      y[2]=1.500000"
         "\r\nx[3]=3.000000      y[3]=3.000000"
         "\r\nx[4]=4.000000      y[4]=7.500000"
         "\r\nx[5]=5.000000      y[5]=9.000000"
         "\r\nx[6]=6.000000      y[6]=-2.000000"
         "\r\nx[7]=7.000000      y[7]=2.500000"
         "\r\nx[8]=8.000000      y[8]=4.000000"
         "\r\nx[9]=9.000000      y[9]=5.500000"
         "\r\nx[10]=10.000000      y[10]=10.000000"
         "\r\nx[11]=11.000000      y[11]=-1.000000"
         "\r\nx[12]=12.000000      y[12]=0.500000"
         "\r\nx[13]=13.000000      y[13]=5.000000"
         "\r\nx[14]=14.000000      y[14]=6.500000"
         "\r\nx[15]=15.000000      y[15]=8.000000"
         "\r\nx[16]=16.000000      y[16]=0.000000"
         "\r\nx[17]=17.000000      y[17]=1.500000"
         "\r\nx[18]=18.000000      y[18]=3.000000"
         "\r\nx[19]=19.000000      y[19]=7.500000"
         "\r\nx[20]=20.000000      y[20]=9.000000"
         "\r\nx[21]=21.000000      y[21]=-2.000000"
         "\r\nx[22]=22.000000      y[22]=2.500000"
         "\r\nKoeficient korelasii: 0.044563"
         "\r\nKorelasiuna zaleznist e slabkou,pramou"
         "\r\nSeredni znachenna: 1 masiv 11.500000, 2 masiv 3.704545"
         "\r\nDuspersia 1 masivy: 42.166668"
         "\r\nDuspersia 2 masivy: 14.015692"
         "\r\nStandartne zmishenna 1 masivy: 6.493587"
         "\r\nStandartne zmishenna 2 masivy: 3.743754\r\n"},
    };
    return sets;
}

// The caller must already have opened data entry. The element lines are typed without a wait
// between them; only the results screen at the end shows that the replies were enough.
void enter_data(Session& session, const DataSet& data) {
    session.wait_for("the count prompt", shows_count_prompt);
    session.type(data.count_line);
    session.enter();
    for (const std::string_view line : data.element_lines) {
        session.type(line);
        session.enter();
    }
    session.wait_for("the results screen", shows_results);
}

void copy_by_key(Session& session) {
    session.type("c");
    session.wait_for("the copy notice", shows_copy_notice);
}

void leave_notice(Session& session) {
    session.type(" ");
    session.wait_for("the results screen without the notice", shows_results);
}

// Reads strictly from the front: a known body, its date line, then the next body at once. Empty
// text gives an empty list, which differs from nullopt, the answer for a stray or cut part.
std::optional<std::vector<std::string>> whole_reports(std::string_view text) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < text.size()) {
        const DataSet* match = nullptr;
        for (const DataSet& data : data_sets()) {
            // substr shortens itself at the end of the text, so a body that was cut off compares
            // unequal instead of reading too far.
            if (text.substr(at, data.report_body.size()) == data.report_body) match = &data;
        }
        if (match == nullptr) return std::nullopt;
        at += match->report_body.size();
        if (!well_formed_date_line(text.substr(at, date_line_size))) return std::nullopt;
        at += date_line_size;
        found.emplace_back(match->name);
    }
    return found;
}

// ---- Random passes ---------------------------------------------------------

RandomPass random_pass(int count, std::mt19937& random) {
    RandomPass pass;
    pass.text = std::to_string(count) + "\n";
    std::uniform_int_distribution<int> form(0, 2);
    std::uniform_real_distribution<double> plain(-1000.0, 1000.0);
    std::uniform_real_distribution<double> wide(-100000.0, 100000.0);
    std::uniform_int_distribution<int> whole(-500, 500);
    std::uniform_int_distribution<int> on_line(1, 10);
    // This counter runs on from x into y, so one line may hold the last x values and the first y
    // values.
    int left_on_line = on_line(random);
    const auto add = [&](std::vector<float>& values) {
        char number[64];
        switch (form(random)) {
            case 0:
                std::snprintf(number, sizeof number, "%d", whole(random));
                break;
            case 1:
                std::snprintf(number, sizeof number, "%.3f", plain(random));
                break;
            default:
                std::snprintf(number, sizeof number, "%g", wide(random));
                break;
        }
        // The value is read back from the typed text, not taken from the number drawn. With "%g" a
        // draw of 98765.4321 is typed as 98765.4, and the expected report must be worked out from
        // that.
        values.push_back(std::strtof(number, nullptr));
        pass.text += number;
        if (--left_on_line == 0) {
            pass.text += "\n";
            left_on_line = on_line(random);
        } else {
            pass.text += " ";
        }
    };
    for (int i = 0; i < count; ++i) add(pass.x);
    for (int i = 0; i < count; ++i) add(pass.y);
    // The separator after the last number is a line end only if the line happened to be full;
    // otherwise its blank is replaced, so that the last line is ended as well.
    if (pass.text.back() == ' ') pass.text.back() = '\n';
    return pass;
}

namespace {

using Wide = long double;

float as_float(Wide value) { return static_cast<float>(value); }

// Each addition is done in long double and rounded to float at once; the rounding is part of the
// expected result. For 16777216 and 1 the sum stays 16777216 and the mean is 8388608. Summing in a
// wider type would change the printed digits.
float mean_of(const std::vector<float>& v) {
    if (v.empty()) return NAN;
    float sum = 0.0F;
    for (const float e : v) sum = as_float(static_cast<Wide>(e) + sum);
    return as_float(static_cast<Wide>(sum) / static_cast<Wide>(v.size()));
}

// A deviation is rounded to double before it is squared.
Wide square_of_deviation(float e, float mean) {
    const double d = static_cast<double>(static_cast<Wide>(e) - mean);
    return static_cast<Wide>(d) * d;
}

// Divides by n - 1, so fewer than two values give NAN, which printed turns into "undefined". The
// mean is already rounded to float before the deviations are taken from it.
float dispersion_of(const std::vector<float>& v) {
    if (v.size() < 2) return NAN;
    const float mean = mean_of(v);
    float sum = 0.0F;
    for (const float e : v) sum = as_float(sum + square_of_deviation(e, mean));
    return as_float(static_cast<Wide>(sum) / static_cast<Wide>(v.size() - 1));
}

float deviation_of(const std::vector<float>& v) {
    return as_float(std::sqrt(static_cast<Wide>(static_cast<double>(dispersion_of(v)))));
}

// y must be at least as long as x, since the loop runs over the length of x and indexes both.
float correlation_of(const std::vector<float>& x, const std::vector<float>& y) {
    const float xm = mean_of(x);
    const float ym = mean_of(y);
    float sxy = 0.0F;
    float sxx = 0.0F;
    float syy = 0.0F;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The deviations stay in long double for this product, while square_of_deviation rounds
        // them to double first; making the two alike could shift the last digits.
        sxy = as_float(sxy + (static_cast<Wide>(x[i]) - xm) * (static_cast<Wide>(y[i]) - ym));
        sxx = as_float(sxx + square_of_deviation(x[i], xm));
        syy = as_float(syy + square_of_deviation(y[i], ym));
    }
    // No spread in x (then in y): 0. Spread arrays whose sums of squares
    // are 0, subnormal or infinite in float: no coefficient.
    const auto all_equal = [](const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [&v](float e) { return e == v.front(); });
    };
    // A zero sum alone does not prove that the values are equal: 0 and 1e-30 differ, yet their
    // squared deviations are too small for float. Only equal values give 0; the others give NaN. A
    // single element also ends here with 0, although its dispersion is undefined.
    if (sxx == 0.0F) return all_equal(x) ? 0.0F : std::nanf("");
    if (syy == 0.0F) return all_equal(y) ? 0.0F : std::nanf("");
    // isnormal refuses subnormal, infinite and NaN sums alike. sxy has only to be finite, because
    // 0 is a proper value for it and leads to a coefficient of 0.
    if (!std::isnormal(sxx) || !std::isnormal(syy) || !std::isfinite(sxy)) return std::nanf("");
    // The product is formed in double because two large float sums could overflow float: 1e30
    // times 1e30 is 1e60. In the first data set sxy is about -43.166667 and the root about
    // 43.2139, which gives -0.998906.
    return as_float(static_cast<Wide>(sxy) / std::sqrt(static_cast<Wide>(static_cast<double>(sxx) * syy)));
}

std::string printed(float value) {
    if (!std::isfinite(value)) return "undefined";
    // The longest finite float takes 47 characters in "%f": a sign, 39 digits, the point and six
    // decimals. 64 therefore leaves room for the closing zero.
    std::vector<char> text(64);
    const int size = std::snprintf(text.data(), text.size(), "%f", static_cast<double>(value));
    return std::string(text.data(), static_cast<std::size_t>(size));
}

// Without a finite coefficient the whole line of words is left out, so the report goes straight
// from "undefined" to the means.
std::string judgement(float r) {
    if (!std::isfinite(r)) return "";
    const double w = std::fabs(r);
    std::string words = "\r\nKorelasiuna zaleznist ";
    if (w == 0) return words + "vidsutnou";
    // The first bound that holds decides. r is a float widened to double, so the float nearest
    // 0.4, about 0.400000006, already falls in "e serednou", while the one nearest 0.7, about
    // 0.699999988, is still there. -0.998906 gives "e sulnou,obernenou".
    words += w <= 0.4 ? "e slabkou," : w <= 0.7 ? "e serednou," : w < 1 ? "e sulnou," : "e absolutnou,";
    return words + (r > 0 ? "pramou" : "obernenou");
}

}  // namespace

// Lines begin with their line end, and one more closes the body, so the date line can follow
// directly. x and y must be of equal length.
std::string expected_report_body(const std::vector<float>& x, const std::vector<float>& y) {
    std::string body;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        body += "\r\nx[" + n + "]=" + printed(x[i]) + "      y[" + n + "]=" + printed(y[i]);
    }
    const float r = correlation_of(x, y);
    body += "\r\nKoeficient korelasii: " + printed(r) + judgement(r);
    body += "\r\nSeredni znachenna: 1 masiv " + printed(mean_of(x)) + ", 2 masiv " + printed(mean_of(y));
    body += "\r\nDuspersia 1 masivy: " + printed(dispersion_of(x));
    body += "\r\nDuspersia 2 masivy: " + printed(dispersion_of(y));
    body += "\r\nStandartne zmishenna 1 masivy: " + printed(deviation_of(x));
    body += "\r\nStandartne zmishenna 2 masivy: " + printed(deviation_of(y)) + "\r\n";
    return body;
}

// Unlike whole_reports this does not look into the bodies: whatever stands before the next date
// line is taken as one, so reports of random passes can be split too. Text left after the last
// date line gives nullopt.
std::optional<std::vector<std::string>> report_bodies(std::string_view text) {
    std::vector<std::string> bodies;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t date = text.find(date_lead, at);
        // npos must be ruled out first, because substr throws when its start lies beyond the text.
        if (date == std::string_view::npos || !well_formed_date_line(text.substr(date, date_line_size))) {
            return std::nullopt;
        }
        bodies.emplace_back(text.substr(at, date - at));
        at = date + date_line_size;
    }
    return bodies;
}

// "\r\na\r\nb\r\n" becomes an empty line, "a" and "b"; a report starts with a line end, so its
// first line is empty.
std::vector<std::string> viewer_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    // A closing line end opens one more line that holds nothing. Only that one is dropped; blank
    // lines before it stay, and empty text gives no lines.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

bool shows_viewer_lines(const Shot& shot, const std::vector<std::string>& lines, std::size_t first) {
    if (!shows_viewer_page(shot)) return false;
    const auto screen = read_text(shot);
    if (!screen) return false;
    // The text stands from column 8 of rows 2 to 23, 22 lines a page.
    for (std::size_t i = 0; i < 22 && first + i < lines.size(); ++i) {
        const std::string& line = lines[first + i];
        const int row = 2 + static_cast<int>(i);
        if (!screen->shows(8, row, line)) return false;
        // Nothing after the line but blanks up to the frame in column 79.
        if (line.size() < 71 &&
            screen->at(8 + static_cast<int>(line.size()), row, 71 - line.size()).find_first_not_of(' ') !=
                std::string::npos) {
            return false;
        }
    }
    return true;
}

// ---- Endings from outside ------------------------------------------------

std::string_view name_of(WaitKind kind) {
    switch (kind) {
        case WaitKind::menu:
            return "the menu";
        case WaitKind::data_entry:
            return "data entry";
        case WaitKind::results:
            return "the results screen";
        case WaitKind::copy_notice:
            return "the copy notice";
        case WaitKind::viewer_page:
            return "a viewer page";
        case WaitKind::help:
            return "the help screen";
    }
    return "?";
}

std::string_view name_of(EndKind kind) {
    switch (kind) {
        case EndKind::close_window:
            return "closing the window";
        case EndKind::sigterm:
            return "SIGTERM";
        case EndKind::sigint:
            return "SIGINT";
    }
    return "?";
}

namespace {

// Both ends are included, so an index needs size - 1 as its upper bound.
int pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// What the results file holds before the run: nothing, a few old reports,
// or some text of the user's whose last line has no line end.
std::string old_results(std::mt19937& random) {
    std::string old;
    switch (pick(random, 0, 2)) {
        // Empty text makes run_ending write no file at all, so the program starts without
        // Obrob.txt.
        case 0:
            return old;
        case 1:
            for (int i = pick(random, 1, 3); i > 0; --i) {
                const auto& sets = data_sets();
                old += std::string(
                    sets[static_cast<std::size_t>(pick(random, 0, static_cast<int>(sets.size()) - 1))].report_body);
                old += "     Data and time: Mon Jan 05 09:07:03 2004\r\n\r\n";
            }
            return old;
        default:
            // With no line end here, the first new report has to follow directly after the last
            // word; a line end put in between would make whole_reports fail.
            return "notes of the user\r\nlast line without its end";
    }
}

// Takes the program from its start to the wanted wait and leaves it there. copies goes up once for
// each notice seen, and run_ending later expects exactly that many new reports.
void reach(Session& session, WaitKind wait, std::mt19937& random, int& copies) {
    start_at_menu(session);
    const auto& sets = data_sets();
    const DataSet& data = sets[static_cast<std::size_t>(pick(random, 0, static_cast<int>(sets.size()) - 1))];
    switch (wait) {
        case WaitKind::menu: {
            constexpr std::array<unsigned long, 4> moves = {XK_Left, XK_Right, XK_Up, XK_Down};
            for (int i = pick(random, 0, 4); i > 0; --i)
                session.key(moves[static_cast<std::size_t>(pick(random, 0, 3))]);
            session.wait_for("the main menu", shows_menu);
            break;
        }
        case WaitKind::help:
            if (pick(random, 0, 1) == 0) {
                session.key(XK_F1);
            } else {
                session.type(";");
            }
            session.wait_for("the help screen", shows_help);
            break;
        case WaitKind::viewer_page: {
            // The key l is drawn only if the results file exists; otherwise t is typed, so that a
            // viewer page can be waited for in both cases.
            const bool results_file = fs::exists(session.work_dir() / "Obrob.txt");
            session.type(results_file && pick(random, 0, 1) == 0 ? "l" : "t");
            session.wait_for("a viewer page", shows_viewer_page);
            break;
        }
        case WaitKind::data_entry: {
            session.type("p");
            session.wait_for("the count prompt", shows_count_prompt);
            // -1 stops at the untouched count prompt, and 0 types the count alone. The upper bound
            // leaves at least one element line untyped, so the program is still asking: for the
            // set with 7 lines, at most 6 are sent.
            const int lines = pick(random, -1, static_cast<int>(data.element_lines.size()) - 1);
            if (lines >= 0) {
                session.type(data.count_line);
                session.enter();
                for (int i = 0; i < lines; ++i) {
                    session.type(data.element_lines[static_cast<std::size_t>(i)]);
                    session.enter();
                }
                // Half a reply typed, not yet ended.
                if (pick(random, 0, 1) == 0) session.type("1.2");
            }
            // No screen test describes a partly filled entry page, so settle takes the place of
            // wait_for here.
            session.settle();
            break;
        }
        case WaitKind::results:
        case WaitKind::copy_notice: {
            session.type("p");
            enter_data(session, data);
            // None to two copies are made and their notices dismissed. A wait at the notice then
            // adds one more and leaves it standing, so that case ends with one to three copies.
            for (int i = pick(random, 0, 2); i > 0; --i) {
                copy_by_key(session);
                ++copies;
                leave_notice(session);
            }
            if (wait == WaitKind::copy_notice) {
                copy_by_key(session);
                ++copies;
            }
            break;
        }
    }
}

}  // namespace

EndingResult run_ending(const XServer& server, const Launch& launch, WaitKind wait, EndKind end, std::mt19937& random) {
    EndingResult result;
    Session session(server, launch);
    const fs::path results = session.work_dir() / "Obrob.txt";
    const std::string old = old_results(random);
    // Written before reach, which starts the program, so the old contents are there from its first
    // moment.
    if (!old.empty()) write_bytes(results, old);
    // Sets the problem and returns the result with ok still false; an exit time already measured
    // is kept in it.
    const auto fail = [&](std::string problem) {
        result.problem = std::move(problem) + " (files kept in " + session.keep_files() + ")";
        return result;
    };
    int copies = 0;
    try {
        reach(session, wait, random, copies);
    } catch (const DriverError& error) {
        return fail(std::string("could not reach ") + std::string(name_of(wait)) + ": " + error.what());
    }

    // The clock starts before the ending is sent, so the measured time includes the sending.
    const auto ended_at = Clock::now();
    switch (end) {
        case EndKind::close_window:
            session.close_window();
            break;
        case EndKind::sigterm:
            session.send_signal(SIGTERM);
            break;
        case EndKind::sigint:
            session.send_signal(SIGINT);
            break;
    }
    // The wait lasts longer than the one second allowed, so a slow exit is reported with its time
    // and told apart from a program that does not end.
    const std::optional<int> status = session.wait_exit(5s);
    result.exit_seconds = std::chrono::duration<double>(Clock::now() - ended_at).count();
    if (session.running()) return fail("the program was still running 5 s later");
    // An empty optional also compares unequal to 0, so an end without an exit status fails here as
    // well.
    if (status != 0) return fail("the program ended with " + session.end_description());
    if (result.exit_seconds > 1.0) return fail("the program took " + std::to_string(result.exit_seconds) + " s to end");

    const std::string now = read_bytes(results);
    // The length is checked first, then the old bytes must stand unchanged at the front; new text
    // may only follow them.
    if (now.size() < old.size() || now.compare(0, old.size(), old) != 0) {
        return fail("the results file lost or changed what it held before");
    }
    // Only the part after the old contents is parsed, because the user's notes are not reports and
    // would give nullopt.
    const auto added = whole_reports(std::string_view(now).substr(old.size()));
    if (!added) return fail("the results file gained something that is not whole reports");
    result.reports_added = static_cast<int>(added->size());
    // The ending itself must neither add a report nor lose one: after two copies, exactly two are
    // expected.
    if (result.reports_added != copies) {
        return fail(std::to_string(copies) + " copies gave " + std::to_string(result.reports_added) + " reports");
    }
    result.ok = true;
    return result;
}

}  // namespace obrobka::e2e
