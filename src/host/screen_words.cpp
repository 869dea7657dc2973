/*
 * Gathers the words on the screen as UTF-8 lines, from the canvas while it is open and otherwise
 * from the console. Both paths work on single-byte code page 866 text and convert a line only once
 * it is complete, so the blank trimming and the glyph test can go byte by byte. Nothing is kept
 * between calls.
 */
#include "host/screen_words.h"

#include <algorithm>
#include <cstdint>

#include "base/cp866.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

// The frame's lines and blocks (176 to 223) and the control glyphs read as
// blanks.
bool is_drawing(std::uint8_t code) { return code < 32 || (code >= 176 && code <= 223); }

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> canvas_lines(const Canvas& board) {
    std::vector<CanvasText> texts = board.texts;
    // The grouping below needs ascending y: it stops at the first text that starts at or below the
    // line's bottom.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const CanvasText& a, const CanvasText& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<std::string> lines;
    for (std::size_t first = 0; first < texts.size();) {
        // A line takes every text that begins above its bottom so far.
        std::size_t end = first + 1;
        // A text is taken as 8 pixels high per size step. With y 10 and size 1 the bottom is 18,
        // so a text at y 17 joins; if that one has size 2, the bottom moves to 33.
        int bottom = texts[first].y + 8 * texts[first].size;
        while (end < texts.size() && texts[end].y < bottom) {
            bottom = std::max(bottom, texts[end].y + 8 * texts[end].size);
            ++end;
        }
        // Within a line only x counts now, or a text one pixel lower would be read after its
        // right-hand neighbour.
        std::stable_sort(texts.begin() + static_cast<std::ptrdiff_t>(first),
                         texts.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const CanvasText& a, const CanvasText& b) { return a.x < b.x; });
        std::string line;
        for (std::size_t i = first; i < end; ++i) {
            const std::string text = trimmed(texts[i].text);
            if (text.empty()) continue;
            if (!line.empty()) line += "  ";
            line += text;
        }
        if (!line.empty()) lines.push_back(cp866_to_utf8(line));
        first = end;
    }
    // Last, the button the arrow points at: the texts that stand in it.
    if (const std::optional<PointedBox> box = pointed_box()) {
        std::string label;
        for (const CanvasText& text : texts) {
            // A text belongs to the button when its starting point lies inside the box, edges
            // included.
            if (text.x < box->left || text.x > box->right || text.y < box->top || text.y > box->bottom) continue;
            if (!label.empty()) label += ' ';
            label += trimmed(text.text);
        }
        if (!label.empty()) lines.push_back("The arrow is on: " + cp866_to_utf8(label));
    }
    return lines;
}

std::vector<std::string> console_lines(const Console& con) {
    std::vector<std::string> lines;
    for (int row = 1; row <= console_rows; ++row) {
        std::string line;
        for (int column = 1; column <= console_columns; ++column) {
            const std::uint8_t code = con.at(column, row).character;
            // A blank instead of nothing keeps words on either side of a frame line apart, and a
            // row of frame alone trims to empty and is skipped.
            line += is_drawing(code) ? ' ' : static_cast<char>(code);
        }
        line = trimmed(line);
        if (!line.empty()) lines.push_back(cp866_to_utf8(line));
    }
    return lines;
}

}  // namespace

std::vector<std::string> screen_lines() { return canvas().open ? canvas_lines(canvas()) : console_lines(console()); }

}  // namespace obrobka
