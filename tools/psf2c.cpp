// Build-time converter: picks the 256 glyphs of code page 866 out of a PSF1
// console font through the font's Unicode table and writes them as a C++
// array. Usage: psf2c OUTPUT.cpp SYMBOL FONT.psf.gz [SYMBOL FONT.psf.gz ...]

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/cp866.h"

namespace {

struct Font {
    int height = 0;
    std::vector<std::uint8_t> glyphs;            // height bytes per glyph
    std::map<char32_t, int> glyph_of_codepoint;  // from the Unicode table
};

bool read_gzip(const char* path, std::vector<std::uint8_t>& data) {
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return false;
    std::uint8_t chunk[4096];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
    const bool ok = got == 0;
    gzclose(file);
    return ok;
}

bool parse_psf1(const std::vector<std::uint8_t>& data, Font& font, std::string& error) {
    if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
        error = "not a PSF1 font";
        return false;
    }
    const int mode = data[2];
    const int count = (mode & 1) ? 512 : 256;
    font.height = data[3];
    const std::size_t glyph_bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(font.height);
    if (data.size() < 4 + glyph_bytes) {
        error = "font is truncated";
        return false;
    }
    font.glyphs.assign(data.begin() + 4, data.begin() + 4 + static_cast<std::ptrdiff_t>(glyph_bytes));
    if ((mode & 2) == 0) {
        error = "font has no Unicode table";
        return false;
    }
    std::size_t pos = 4 + glyph_bytes;
    for (int glyph = 0; glyph < count; ++glyph) {
        bool in_sequence = false;
        while (pos + 1 < data.size()) {
            const char32_t value = static_cast<char32_t>(data[pos] | (data[pos + 1] << 8));
            pos += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) {
                in_sequence = true;  // combining sequences are not needed
                continue;
            }
            if (!in_sequence) font.glyph_of_codepoint.emplace(value, glyph);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fprintf(stderr, "usage: psf2c OUTPUT.cpp SYMBOL FONT.psf.gz [SYMBOL FONT.psf.gz ...]\n");
        return 2;
    }
    std::string out =
        "// Generated at build time from the installed console fonts. Do not edit.\n"
        "#include <cstdint>\n\nnamespace obrobka {\n\n";
    for (int arg = 2; arg + 1 < argc; arg += 2) {
        const char* symbol = argv[arg];
        const char* path = argv[arg + 1];
        std::vector<std::uint8_t> data;
        Font font;
        std::string error;
        if (!read_gzip(path, data)) {
            std::fprintf(stderr, "psf2c: cannot read %s\n", path);
            return 1;
        }
        if (!parse_psf1(data, font, error)) {
            std::fprintf(stderr, "psf2c: %s: %s\n", path, error.c_str());
            return 1;
        }
        out += "extern const std::uint8_t " + std::string(symbol) + "[256][" + std::to_string(font.height) + "];\n";
        out += "const std::uint8_t " + std::string(symbol) + "[256][" + std::to_string(font.height) + "] = {\n";
        for (int code = 0; code < 256; ++code) {
            const char32_t cp = obrobka::cp866_to_unicode(static_cast<std::uint8_t>(code));
            auto found = font.glyph_of_codepoint.find(cp);
            // The pointers of bytes 16 and 17 are drawn as the triangles that
            // the font files name differently.
            if (found == font.glyph_of_codepoint.end() && cp == 0x25BA) found = font.glyph_of_codepoint.find(0x25B6);
            if (found == font.glyph_of_codepoint.end() && cp == 0x25C4) found = font.glyph_of_codepoint.find(0x25C0);
            // Byte 0 and the no-break space are blanks on the PC.
            const bool blank = cp == 0 || cp == 0x00A0;
            if (found == font.glyph_of_codepoint.end() && !blank) {
                std::fprintf(stderr, "psf2c: %s has no glyph for U+%04X (code %d)\n", path, static_cast<unsigned>(cp),
                             code);
                return 1;
            }
            out += "    {";
            for (int row = 0; row < font.height; ++row) {
                const unsigned bits = blank && found == font.glyph_of_codepoint.end()
                                          ? 0u
                                          : font.glyphs[static_cast<std::size_t>(found->second * font.height + row)];
                char cell[8];
                std::snprintf(cell, sizeof cell, "0x%02X,", bits);
                out += cell;
            }
            out += "},\n";
        }
        out += "};\n\n";
    }
    out += "}  // namespace obrobka\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    return file.good() ? 0 : 1;
}
