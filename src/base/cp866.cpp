/*
 * Converts text between code page 866 and UTF-8 one character at a time, dropping what the code
 * page lacks on the way in.
 */
#include "base/cp866.h"

namespace obrobka {

std::string utf8_to_cp866(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        text.remove_prefix(step.length);
        // A written-out U+FFFD is dropped here too; the length is at least 1, so the loop ends.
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
        // A newline stays a newline instead of becoming the glyph U+25D9.
        const char32_t cp = code < 32 ? code : cp866_to_unicode(code);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // Byte 128 is U+0410 and leaves as D0 90.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace obrobka
