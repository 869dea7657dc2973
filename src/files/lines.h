#pragma once
// DOS text, read the way the viewer shows it: CR bytes are dropped wherever
// they stand, byte 26 ends the text, and a piece ends after its LF or at 74
// characters, whichever comes first. A longer line thus arrives in several
// pieces. Only the bytes of one piece are ever held.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace obrobka {

inline constexpr std::size_t piece_limit = 74;

// The next byte of the file, 0..255, or -1 at its end or on a read error.
using ByteReader = std::function<int()>;

struct DosText {
    ByteReader next_byte;
    bool ended = false;  // the end, a read error or byte 26 has been met
};

// Reads an open file; the file stays owned by the caller.
DosText dos_text(std::FILE* file);
// Reads bytes in memory; they must outlive the reader.
DosText dos_text(std::string_view bytes);

// The next piece into piece: at most 74 bytes, the last of them LF when the
// line ended there. False, with piece empty, when the text has no more.
bool next_piece(DosText& text, std::string& piece);

}  // namespace obrobka
