#include "files/code_pages.h"

#include <cstdint>

#include "base/cp866.h"

namespace obrobka {

namespace {

// What a byte beyond ASCII is in a single-byte code page.
enum class Byte : std::uint8_t { letter, sign, none };

// Windows-1251, bytes 128 to 191 (192 to 255 are the letters А to я): its
// Serbian, Macedonian, Belarusian and Ukrainian letters among quotation
// marks, dashes and signs; 152 is unassigned.
Byte cp1251_byte(std::uint8_t byte) {
    if (byte >= 0xC0) return Byte::letter;
    if (byte == 0x98) return Byte::none;
    constexpr std::uint8_t letters[] = {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A,
                                        0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xA8, 0xAA,
                                        0xAF, 0xB2, 0xB3, 0xB4, 0xB8, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF};
    for (const std::uint8_t letter : letters) {
        if (byte == letter) return Byte::letter;
    }
    return Byte::sign;
}

// Code page 866: the letters А to п, the lines and blocks (no text in a
// header), р to я with the Ukrainian and Belarusian letters, then signs.
Byte cp866_byte(std::uint8_t byte) {
    if (byte < 0xB0) return Byte::letter;
    if (byte < 0xE0) return Byte::none;
    if (byte < 0xF8) return Byte::letter;
    return Byte::sign;
}

bool ascii_letter(std::uint8_t byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

// Every byte beyond ASCII a letter or a sign of the code page, and no
// Cyrillic letter of it beside a Latin letter: a word in another code page
// (Latin-1's "Gr\xF6\xDFe" is "Grцяe" in 1251) mixes the two.
bool reads_in(std::string_view line, Byte (*kind)(std::uint8_t)) {
    bool before_latin = false;
    bool before_cyrillic = false;
    for (const char c : line) {
        const auto byte = static_cast<std::uint8_t>(c);
        const bool latin = ascii_letter(byte);
        bool cyrillic = false;
        if (byte >= 0x80) {
            const Byte what = kind(byte);
            if (what == Byte::none) return false;
            cyrillic = what == Byte::letter;
        }
        if ((latin && before_cyrillic) || (cyrillic && before_latin)) return false;
        before_latin = latin;
        before_cyrillic = cyrillic;
    }
    return true;
}

bool holds_byte_letter(std::string_view text, Byte (*kind)(std::uint8_t)) {
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (ascii_letter(byte) || (byte >= 0x80 && kind(byte) == Byte::letter)) return true;
    }
    return false;
}

// Whether a character beyond ASCII is a letter: the Latin letters from
// U+00C0 on (but the signs of multiplication and division), and every other
// alphabet, short of the blocks of spaces, punctuation and symbols.
bool letter_beyond_ascii(char32_t c) {
    const bool symbol = c < 0xC0 || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
                        (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
                        (c >= 0xFF00 && c <= 0xFF20);
    return !symbol;
}

}  // namespace

std::size_t first_malformed(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Step step = decode_utf8(text.substr(at));
        // U+FFFD itself, written out, is well-formed.
        if (step.code_point == malformed_utf8 && text.compare(at, 3, "\xEF\xBF\xBD") != 0) return at;
        at += step.length;
    }
    return at;
}

CodePage code_page_of(std::string_view line) {
    if (first_malformed(line) == line.size()) return CodePage::utf8;
    if (reads_in(line, cp1251_byte)) return CodePage::cp1251;
    if (reads_in(line, cp866_byte)) return CodePage::cp866;
    return CodePage::none;
}

bool holds_letter(std::string_view text, CodePage page) {
    if (page == CodePage::cp1251) return holds_byte_letter(text, cp1251_byte);
    if (page == CodePage::cp866) return holds_byte_letter(text, cp866_byte);
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        text.remove_prefix(step.length);
        const char32_t c = step.code_point;
        if (c == malformed_utf8) continue;
        if (ascii_letter(c < 0x80 ? static_cast<std::uint8_t>(c) : 0) || (c >= 0x80 && letter_beyond_ascii(c))) {
            return true;
        }
    }
    return false;
}

}  // namespace obrobka
