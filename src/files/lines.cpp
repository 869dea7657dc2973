/*
 * Wraps an open stream or bytes in memory as one kind of byte source, from which next_piece draws
 * until the ended flag it sets stops every later call.
 */
#include "files/lines.h"

#include <memory>

namespace obrobka {

namespace {
constexpr int cr = 13;
constexpr int lf = 10;
constexpr int end_of_text = 26;
}  // namespace

DosText dos_text(std::FILE* file) {
    return DosText{[file] {
        const int byte = std::getc(file);
        return byte == EOF ? -1 : byte;
    }};
}

DosText dos_text(std::string_view bytes) {
    // Shared, since copying the reader copies the lambda: all copies then advance one position.
    auto position = std::make_shared<std::size_t>(0);
    return DosText{[bytes, position]() -> int {
        if (*position >= bytes.size()) return -1;
        // Without the cast a byte such as 0xFF could come out negative and pass for the end.
        return static_cast<unsigned char>(bytes[(*position)++]);
    }};
}

bool next_piece(DosText& text, std::string& piece) {
    piece.clear();
    while (!text.ended && piece.size() < piece_limit) {
        const int byte = text.next_byte();
        if (byte < 0 || byte == end_of_text) {
            text.ended = true;
            break;
        }
        if (byte == cr) continue;
        piece.push_back(static_cast<char>(byte));
        if (byte == lf) break;
    }
    return !piece.empty();
}

}  // namespace obrobka
