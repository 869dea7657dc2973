#pragma once
// Code page 866: the character set of every text the program draws or
// prints. The table serves the build (picking glyphs out of a Unicode font),
// the keyboard (typed and pasted characters) and messages that leave the
// program as UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obrobka {

namespace cp866_glyphs {

// Bytes 0..127 are ASCII except for the control range, which the PC shows
// as the glyphs below, and 127, the house.
inline constexpr std::array<char32_t, 32> low = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Bytes 176..223: shades, lines and blocks, the same as in code page 437.
inline constexpr std::array<char32_t, 48> box = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
};

// Bytes 240..255: the Ukrainian and Belarusian letters and signs.
inline constexpr std::array<char32_t, 16> high = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

}  // namespace cp866_glyphs

// The Unicode code point shown for each byte, with the PC glyphs for 0..31
// and 127. Byte 0 maps to U+0000, which has no glyph and shows as a blank.
constexpr char32_t cp866_to_unicode(std::uint8_t code) {
    if (code < 32) return cp866_glyphs::low[code];
    if (code == 127) return 0x2302;
    if (code < 128) return code;
    if (code < 176) return 0x0410 + (code - 128);  // А..Я, а..п
    if (code < 224) return cp866_glyphs::box[code - 176];
    if (code < 240) return 0x0440 + (code - 224);  // р..я
    return cp866_glyphs::high[code - 240];
}

// The byte for a code point, or nothing when code page 866 has none.
constexpr std::optional<std::uint8_t> unicode_to_cp866(char32_t code_point) {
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

// Converts a code page 866 text to UTF-8; bytes below 32 are kept as they are.
std::string cp866_to_utf8(std::string_view text);

// Converts UTF-8 to code page 866, dropping characters that have no code.
// Malformed sequences are dropped byte by byte.
std::string utf8_to_cp866(std::string_view text);

// The code point that stands for a malformed byte.
inline constexpr char32_t malformed_utf8 = 0xFFFD;

// Decodes one UTF-8 sequence at the front of text; returns the code point
// and the number of bytes taken, or malformed_utf8 for a bad byte.
struct Utf8Step {
    char32_t code_point;
    std::size_t length;
};
constexpr Utf8Step decode_utf8(std::string_view text) {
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
        return {malformed_utf8, 1};
    }
    if (text.size() < length) return {malformed_utf8, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {malformed_utf8, 1};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
        return {malformed_utf8, 1};
    }
    return {value, length};
}

// A text written in UTF-8 in the source, as code page 866 bytes made at
// compile time by the converter above: cp866<"Дисперсiя:"> is a NUL-ended
// array of static storage (.data() for the C string). A character that code
// page 866 lacks (such as the Ukrainian і, which the texts spell with a
// Latin i), or a malformed byte, stops the build.
template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&utf8)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = utf8[i];
    }
};

template <Utf8Literal source>
consteval auto to_cp866() {
    std::array<char, sizeof(source.text)> bytes{};
    std::string_view rest(source.text, sizeof(source.text) - 1);
    std::size_t out = 0;
    while (!rest.empty()) {
        const Utf8Step step = decode_utf8(rest);
        if (step.code_point == malformed_utf8) throw "a malformed UTF-8 byte";
        const std::optional<std::uint8_t> code = unicode_to_cp866(step.code_point);
        if (!code) throw "no code page 866 byte for this character";
        bytes[out++] = static_cast<char>(*code);
        rest.remove_prefix(step.length);
    }
    return bytes;
}

template <Utf8Literal source>
inline constexpr auto cp866 = to_cp866<source>();

}  // namespace obrobka
