// DOS text in viewer pieces: CRs dropped, byte 26 ending the text, a piece
// ending after its LF or at 74 characters.

#include "files/lines.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

using Pieces = std::vector<std::string>;

Pieces pieces_of(DosText text) {
    Pieces pieces;
    std::string piece;
    while (next_piece(text, piece)) pieces.push_back(piece);
    EXPECT_TRUE(piece.empty());
    EXPECT_FALSE(next_piece(text, piece)) << "the end stays the end";
    return pieces;
}

// What the pieces must add up to: the bytes before the first byte 26,
// without their CRs.
std::string shown_text(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == 26) break;
        if (c != '\r') text.push_back(c);
    }
    return text;
}

// Together these fix the split: nothing lost or added, no piece longer than
// 74, an LF only at a piece's end, and a piece without one is either full or
// the last.
void expect_split(const std::string& bytes, const Pieces& pieces) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        ASSERT_FALSE(piece.empty()) << "piece " << i;
        ASSERT_LE(piece.size(), piece_limit) << "piece " << i;
        ASSERT_EQ(piece.find('\n'), piece.back() == '\n' ? piece.size() - 1 : std::string::npos) << "piece " << i;
        if (piece.back() != '\n' && i + 1 < pieces.size()) {
            ASSERT_EQ(piece.size(), piece_limit) << "piece " << i;
        }
        joined += piece;
    }
    ASSERT_EQ(joined, shown_text(bytes));
}

struct SplitCase {
    const char* name;
    std::string bytes;
    Pieces pieces;
};

std::vector<SplitCase> split_cases() {
    const std::string a74(74, 'a');
    return {
        {"empty", "", {}},
        {"one line", "abc\r\n", {"abc\n"}},
        {"no line end", "abc", {"abc"}},
        {"line feeds only", "a\nb\n", {"a\n", "b\n"}},
        {"empty lines", "\r\n\r\n", {"\n", "\n"}},
        {"73 and its LF fill one piece", std::string(73, 'a') + "\r\n", {std::string(73, 'a') + "\n"}},
        {"74 leave the LF a piece of its own", a74 + "\r\n", {a74, "\n"}},
        {"75", a74 + "b\r\n", {a74, "b\n"}},
        {"148", a74 + a74 + "\r\n", {a74, a74, "\n"}},
        {"149", a74 + a74 + "c\r\n", {a74, a74, "c\n"}},
        {"74 without a line end", a74, {a74}},
        {"CR alone is dropped", "a\rb\r", {"ab"}},
        {"CRs do not count towards a piece", "\r" + std::string(74, 'x') + "\r\r\r\n", {std::string(74, 'x'), "\n"}},
        {"26 first",
         "\x1a"
         "abc\r\n",
         {}},
        {"26 in a line",
         "ab\x1a"
         "cd\r\n",
         {"ab"}},
        {"26 after a line end", "ab\r\n\x1a\r\n", {"ab\n"}},
        {"26 last", "ab\r\n\x1a", {"ab\n"}},
        {"NUL is a byte like others", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
        {"high bytes", "\x80\xff\xe0\r\n", {"\x80\xff\xe0\n"}},
    };
}

TEST(DosLines, TableOfContents) {
    for (const SplitCase& c : split_cases()) {
        SCOPED_TRACE(c.name);
        const Pieces pieces = pieces_of(dos_text(c.bytes));
        EXPECT_EQ(pieces, c.pieces);
        expect_split(c.bytes, pieces);
    }
}

TEST(DosLines, RandomTextsOfLinesAroundTheLimit) {
    std::mt19937 random(20020);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', '\0', '\x80', '\xff'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int runs = static_cast<int>(random() % 6);
        for (int r = 0; r < runs; ++r) {
            bytes.append(60 + random() % 100, static_cast<char>('a' + r));
            const int specials = static_cast<int>(random() % 4);
            for (int s = 0; s < specials; ++s) bytes.push_back(alphabet[random() % sizeof alphabet]);
            // Byte 26 rarely, so that most texts run to their end.
            if (bytes.back() == '\x1a' && random() % 8 != 0) bytes.back() = '\n';
        }
        SCOPED_TRACE(round);
        expect_split(bytes, pieces_of(dos_text(bytes)));
    }
}

TEST(DosLines, FileGivesTheSamePiecesAsMemory) {
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += std::string(static_cast<std::size_t>(i % 160), 'q') + (i % 3 ? "\r\n" : "\n");
    bytes +=
        "tail\x1a"
        "hidden";
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::rewind(file);
    EXPECT_EQ(pieces_of(dos_text(file)), pieces_of(dos_text(bytes)));
    std::fclose(file);
}

TEST(DosLines, ReadErrorEndsTheTextLikeItsEnd) {
    // A reader that fails after three bytes, and would give more if asked.
    int given = 0;
    DosText text{[&given]() { return given < 3 ? "abc"[given++] : -1; }};
    std::string piece;
    ASSERT_TRUE(next_piece(text, piece));
    EXPECT_EQ(piece, "abc");
    EXPECT_FALSE(next_piece(text, piece));
    given = 0;
    EXPECT_FALSE(next_piece(text, piece)) << "nothing is read after the end";
}

}  // namespace
}  // namespace obrobka
