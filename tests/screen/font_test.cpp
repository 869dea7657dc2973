#include "screen/font.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

struct FontView {
    const char* name;
    const std::uint8_t* glyphs;
    int height;

    std::vector<std::uint8_t> glyph(int code) const {
        const std::uint8_t* first = glyphs + static_cast<std::ptrdiff_t>(code) * height;
        return {first, first + height};
    }
    bool blank(int code) const {
        const auto rows = glyph(code);
        return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
    }
};

const std::vector<FontView>& fonts() {
    static const std::vector<FontView> views = {
        {"8x8", &font8x8[0][0], 8},
        {"8x16", &font8x16[0][0], 16},
    };
    return views;
}

// The codes the program draws: Latin capitals, the Cyrillic alphabet of code
// page 866 (А..п at 128..175, р..я at 224..239), ў, and the double frame.
std::vector<int> drawn_codes() {
    std::vector<int> codes;
    for (int code = 'A'; code <= 'Z'; ++code) codes.push_back(code);
    for (int code = 128; code <= 175; ++code) codes.push_back(code);
    for (int code = 224; code <= 239; ++code) codes.push_back(code);
    for (const int code : {247, 201, 187, 200, 188, 205, 186}) codes.push_back(code);
    return codes;
}

TEST(Font, EveryDrawnCodeHasAGlyphAndTheBlankIsBlank) {
    for (const FontView& font : fonts()) {
        for (const int code : drawn_codes()) EXPECT_FALSE(font.blank(code)) << font.name << " code " << code;
        EXPECT_TRUE(font.blank(' ')) << font.name;
    }
}

TEST(Font, CyrillicLettersAreDistinctGlyphs) {
    // A font that fell back to one replacement glyph would pass the test
    // above; every capital and every small letter has its own shape.
    for (const FontView& font : fonts()) {
        std::vector<int> capitals;
        std::vector<int> smalls;
        for (int code = 128; code <= 159; ++code) capitals.push_back(code);
        for (int code = 160; code <= 175; ++code) smalls.push_back(code);
        for (int code = 224; code <= 239; ++code) smalls.push_back(code);
        for (const auto& letters : {capitals, smalls}) {
            for (std::size_t i = 0; i < letters.size(); ++i) {
                for (std::size_t j = i + 1; j < letters.size(); ++j) {
                    EXPECT_NE(font.glyph(letters[i]), font.glyph(letters[j]))
                        << font.name << " codes " << letters[i] << " and " << letters[j];
                }
            }
        }
    }
}

TEST(Font, DoubleFrameLinesJoinAcrossCells) {
    for (const FontView& font : fonts()) {
        // ═ runs across the whole cell in two rows.
        const auto horizontal = font.glyph(205);
        EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 2) << font.name;
        // ║ is the same two strokes from the top row to the bottom row.
        const auto vertical = font.glyph(186);
        EXPECT_NE(vertical.front(), 0) << font.name;
        EXPECT_TRUE(std::all_of(vertical.begin(), vertical.end(), [&](std::uint8_t row) {
            return row == vertical.front();
        })) << font.name;
    }
}

}  // namespace
}  // namespace obrobka
