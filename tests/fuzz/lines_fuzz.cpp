// The viewer's line splitter on any bytes, read from memory and from an open
// file as the viewer reads theory.txt and the results file.
//
// Promises checked:
//  - every piece holds 1 to 74 characters, no CR and no byte 26; an LF can
//    stand only at its end, and a piece shorter than 74 without an LF is the
//    last one;
//  - the pieces joined give the input with its CR bytes removed, cut at its
//    first byte 26;
//  - memory stays bounded: no byte is read before the piece that holds it is
//    asked for (nothing is read ahead), and the piece's buffer never grows
//    past a small fixed size whatever the length of a line;
//  - after the end every further call gives no piece.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "files/lines.h"
#include "fuzz_check.h"

namespace {

using obrobka::piece_limit;

constexpr std::size_t buffer_bound = 4 * piece_limit;

std::string expected_text(std::string_view input) {
    std::string text;
    for (const char c : input) {
        if (c == 26) break;
        if (c != '\r') text += c;
    }
    return text;
}

// The bytes of the input that the text up to and including `joined`
// characters takes: CRs and all.
std::size_t bytes_for(std::string_view input, std::size_t joined) {
    std::size_t position = 0;
    std::size_t taken = 0;
    while (taken < joined && position < input.size()) {
        if (input[position] != '\r') ++taken;
        ++position;
    }
    return position;
}

std::vector<std::string> split(obrobka::DosText text, std::string_view input, const std::size_t* consumed) {
    std::vector<std::string> pieces;
    std::string piece;
    std::size_t joined = 0;
    while (obrobka::next_piece(text, piece)) {
        FUZZ_CHECK(!piece.empty() && piece.size() <= piece_limit, "a piece of %zu characters", piece.size());
        FUZZ_CHECK(piece.capacity() <= buffer_bound, "the piece buffer holds %zu bytes", piece.capacity());
        for (std::size_t i = 0; i < piece.size(); ++i) {
            FUZZ_CHECK(piece[i] != '\r' && piece[i] != 26, "byte %d in piece %zu", piece[i], pieces.size());
            FUZZ_CHECK(piece[i] != '\n' || i + 1 == piece.size(), "an LF inside piece %zu", pieces.size());
        }
        if (!pieces.empty()) {
            const std::string& before = pieces.back();
            FUZZ_CHECK(before.size() == piece_limit || before.back() == '\n',
                       "piece %zu of %zu characters ends with no LF and is not the last", pieces.size() - 1,
                       before.size());
        }
        joined += piece.size();
        if (consumed != nullptr) {
            // A piece ends at its LF or its 74th character: then no further
            // byte may have been read, the CRs right after it and the byte
            // 26 that ends the text aside.
            std::size_t limit = bytes_for(input, joined);
            while (limit < input.size() && input[limit] == '\r') ++limit;
            if (limit < input.size() && input[limit] == 26) ++limit;
            FUZZ_CHECK(*consumed <= limit, "%zu bytes read for pieces that take %zu", *consumed, limit);
        }
        pieces.push_back(piece);
    }
    FUZZ_CHECK(piece.empty(), "the end gave a piece of %zu characters", piece.size());
    FUZZ_CHECK(!obrobka::next_piece(text, piece) && piece.empty(), "a piece after the end");
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string expected = expected_text(input);

    // From memory, counting the bytes read.
    std::size_t consumed = 0;
    obrobka::DosText counted = obrobka::dos_text(input);
    counted.next_byte = [inner = counted.next_byte, &consumed]() {
        const int byte = inner();
        if (byte >= 0) ++consumed;
        return byte;
    };
    const std::vector<std::string> pieces = split(counted, input, &consumed);
    FUZZ_CHECK(joined(pieces) == expected, "the pieces join to %zu characters, not %zu", joined(pieces).size(),
               expected.size());

    // From an open file: the same pieces.
    std::string copy = input;
    std::FILE* file = ::fmemopen(copy.data(), copy.size(), "rb");
    if (file != nullptr) {
        const std::vector<std::string> from_file = split(obrobka::dos_text(file), input, nullptr);
        std::fclose(file);
        FUZZ_CHECK(from_file == pieces, "a file gives %zu pieces, memory %zu", from_file.size(), pieces.size());
    }
    return 0;
}
