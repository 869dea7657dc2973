#pragma once
// What the tests of the processing pass share: a fresh program in an empty
// directory of its own with the report clock fixed, a run of the pass from
// the main menu, and readers of what the screens show.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "base/c_numbers.h"
#include "files/report.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/font.h"
#include "shell/shell.h"
#include "support/points.h"
#include "support/script_host.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

namespace obrobka::testing {

// Fri Mar 05 09:07:03 2021, local time.
inline std::time_t fixed_time() {
    std::tm when{};
    when.tm_year = 121;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 3;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

inline std::tm fixed_tm() {
    const std::time_t time = fixed_time();
    std::tm when{};
    ::localtime_r(&time, &when);
    return when;
}

class PassTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program();
        testing::set_report_clock(fixed_time);
        old_dir_ = std::filesystem::current_path();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = std::filesystem::temp_directory_path() / ("obrobka-pass-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        testing::set_report_clock(nullptr);
        reset_program();
    }

    std::filesystem::path old_dir_;
    std::filesystem::path dir_;
};

// The pass as the main menu runs it: started with the menu drawn and its
// sprite built, and followed by the menu's fresh start. Returns as run_with
// does.
inline int run_pass(ScriptHost& host) {
    return run_with(host, [] {
        video();
        kursor();
        graf();
        working();
        video();
        kursor();
        graf();
    });
}

// Types a pass: the count and the elements, one number a line.
inline ScriptHost& type_pass(ScriptHost& host, const std::vector<float>& xs, const std::vector<float>& ys) {
    host.line(std::to_string(xs.size()));
    for (const float v : xs) host.line(std::to_string(v));
    for (const float v : ys) host.line(std::to_string(v));
    return host;
}

// Types a pass with every value as its shortest text, which reads back as
// the same float: also values too small for six decimals, such as 1e-40.
inline ScriptHost& type_exact_pass(ScriptHost& host, const std::vector<float>& xs, const std::vector<float>& ys) {
    host.line(std::to_string(xs.size()));
    for (const float v : xs) host.line(c_shortest(v));
    for (const float v : ys) host.line(c_shortest(v));
    return host;
}

// The canvas of the results screen at a wait, without the sprite drawn at
// (X, Y): the step takes the sprite off, copies the canvas, and puts it back.
inline ScriptHost& take_plain(ScriptHost& host, Canvas& plain, int X = 350, int Y = 430) {
    return host.call([&plain, X, Y] {
        draw_saucer(static_cast<std::int16_t>(X), static_cast<std::int16_t>(Y));
        plain = canvas();
        draw_saucer(static_cast<std::int16_t>(X), static_cast<std::int16_t>(Y));
    });
}

// The sprite's box in a snapshot: the top-left of its saved box is one pixel
// up and left of the arrow's tip, the first pixel that differs from the
// screen without it.
inline std::optional<std::pair<int, int>> sprite_at(const Canvas& with, const Canvas& without) {
    for (int py = 0; py < canvas_height; ++py) {
        for (int px = 0; px < canvas_width; ++px) {
            if (with.at(px, py) != without.at(px, py)) return std::pair{px - 1, py - 1};
        }
    }
    return std::nullopt;
}

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The characters of a console row, columns from..to.
inline std::string row_text(const Console& console, int row, int from = 1, int to = console_columns) {
    std::string text;
    for (int column = from; column <= to; ++column) text += static_cast<char>(console.at(column, row).character);
    return text;
}

// Whether text stands at (x, y) in the 8x8 font at the given size: every
// pixel of its glyphs' ink has the colour and no other pixel of its cells
// has it.
inline ::testing::AssertionResult shows_text(const Canvas& board, int x, int y, std::string_view text, int color,
                                             int scale = 1) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* glyph = font8x8[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8 * scale; ++row) {
            for (int column = 0; column < 8 * scale; ++column) {
                const int px = x + static_cast<int>(i) * 8 * scale + column;
                const int py = y + row;
                if (px < 0 || px >= canvas_width || py < 0 || py >= canvas_height) continue;
                const bool ink = (glyph[row / scale] & (0x80 >> (column / scale))) != 0;
                if (ink != (board.at(px, py) == color)) {
                    return ::testing::AssertionFailure()
                           << "character " << i << " of \"" << text << "\": pixel (" << px << ", " << py << ") is "
                           << int(board.at(px, py)) << (ink ? ", ink of colour " : ", not ink, yet colour ") << color;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace obrobka::testing
