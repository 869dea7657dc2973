#pragma once
// Code page 866: the character set of every text the program draws or
// prints. The table serves the build (picking glyphs out of a Unicode font),
// the keyboard (typed and pasted characters) and messages that leave the
// program as UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obrobka {

// The Unicode code point shown for each byte, with the PC glyphs for 0..31
// and 127. Byte 0 maps to U+0000, which has no glyph and shows as a blank.
char32_t cp866_to_unicode(std::uint8_t code);

// The byte for a code point, or nothing when code page 866 has none.
std::optional<std::uint8_t> unicode_to_cp866(char32_t code_point);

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
Utf8Step decode_utf8(std::string_view text);

}  // namespace obrobka
