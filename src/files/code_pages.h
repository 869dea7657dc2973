#pragma once
// The code pages a data file's words come in: UTF-8 (and plain ASCII), or
// the two single-byte code pages of Cyrillic text, Windows-1251 (what a
// spreadsheet saves on a Ukrainian or Russian Windows) and 866 (what DOS
// programs write). The numbers of a table are ASCII in all three; only a
// header's words tell them apart, and a header is only ever skipped, so a
// line needs no more than the answer whether it reads as text in one of
// them, and whether it holds a letter.

#include <cstddef>
#include <string_view>

namespace obrobka {

enum class CodePage { utf8, cp1251, cp866, none };

// The code page a line reads in: UTF-8 when all of it is well-formed UTF-8;
// else 1251 or 866 when each of its bytes beyond ASCII is a letter or a
// sign of that code page (866's lines and blocks are no text) and no word
// mixes Latin letters with the code page's Cyrillic ones, 1251 first; else
// none (text in another code page, such as Latin-1's "Gr\xF6\xDFe", or bytes
// that are no text).
CodePage code_page_of(std::string_view line);

// Whether the text holds a letter of any alphabet, read in that code page
// (none: as UTF-8, its malformed bytes no letters).
bool holds_letter(std::string_view text, CodePage page);

// The offset of the first byte beyond ASCII that is not well-formed UTF-8,
// or the text's size when there is none.
std::size_t first_malformed(std::string_view text);

}  // namespace obrobka
