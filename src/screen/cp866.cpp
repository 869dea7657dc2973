/*
 * Converts between code page 866 bytes, Unicode code points and UTF-8. The byte-to-Unicode
 * direction works from ranges and small tables; the reverse computes the two Cyrillic letter
 * ranges and searches the forward direction for the rest, so a table change reaches both. The
 * string converters build on these, one byte or one UTF-8 sequence at a time, and keep no state
 * between calls.
 */
#include "screen/cp866.h"

#include <array>

namespace obrobka {

namespace {

// Bytes 0..127 are ASCII except for the control range, which the PC shows
// as the glyphs below, and 127, the house.
constexpr std::array<char32_t, 32> low_glyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Bytes 176..223: shades, lines and blocks, the same as in code page 437.
constexpr std::array<char32_t, 48> box_glyphs = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
};

// Bytes 240..255: the Ukrainian and Belarusian letters and signs.
constexpr std::array<char32_t, 16> high_glyphs = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

}  // namespace

// The tests run in ascending order, so each branch checks only its upper bound, and 127 must come
// before the ASCII branch. Byte 175 gives 0x0410 + 47 = U+043F.
char32_t cp866_to_unicode(std::uint8_t code) {
    if (code < 32) return low_glyphs[code];
    if (code == 127) return 0x2302;
    if (code < 128) return code;
    if (code < 176) return 0x0410 + (code - 128);  // А..Я, а..п
    if (code < 224) return box_glyphs[code - 176];
    if (code < 240) return 0x0440 + (code - 224);  // р..я
    return high_glyphs[code - 240];
}

std::optional<std::uint8_t> unicode_to_cp866(char32_t code_point) {
    // The glyphs shown for bytes 1..31 and 127 have no way back: U+263A gives nothing, while code
    // point 1 gives byte 1.
    if (code_point < 128) return static_cast<std::uint8_t>(code_point);
    if (code_point >= 0x0410 && code_point < 0x0440) {
        return static_cast<std::uint8_t>(128 + (code_point - 0x0410));
    }
    if (code_point >= 0x0440 && code_point < 0x0450) {
        return static_cast<std::uint8_t>(224 + (code_point - 0x0440));
    }
    for (int code = 128; code < 256; ++code) {
        if (cp866_to_unicode(static_cast<std::uint8_t>(code)) == code_point) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

// The text must not be empty, since its first byte is read unchecked.
Utf8Step decode_utf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        // A continuation byte without a lead (0x80..0xBF), or 0xF8 and above.
        return {malformed_utf8, 1};
    }
    // Only one byte is taken, so that decoding resumes at the very next byte.
    if (text.size() < length) return {malformed_utf8, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {malformed_utf8, 1};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 AF decodes to 0x2F, below 0x80.
    // Surrogates are refused too.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
        return {malformed_utf8, 1};
    }
    return {value, length};
}

std::string utf8_to_cp866(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        // The length is at least 1 even for a bad byte, so the loop ends.
        text.remove_prefix(step.length);
        if (step.code_point == malformed_utf8) continue;
        if (const auto code = unicode_to_cp866(step.code_point)) out.push_back(static_cast<char>(*code));
    }
    return out;
}

std::string cp866_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        // Control bytes bypass the glyph table; otherwise a line feed would come out as U+25D9.
        const char32_t cp = code < 32 ? code : cp866_to_unicode(code);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, as the tables hold nothing above U+FFFF.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace obrobka
