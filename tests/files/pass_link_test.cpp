// A pass in a link and in a CSV file: the readable form read into a table
// that the table reader takes back to the same texts and bits, each refusal
// with its reason, and the shown pass written in both forms and read back
// bit for bit, the texts as they were typed.

#include "files/pass_link.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/table.h"
#include "support/float_bits.h"

namespace obrobka::testing {
namespace {

// The pairs a table text holds, through the table reader.
Table read_back(const std::string& text) {
    Table table;
    TableFault fault;
    EXPECT_TRUE(read_table(text, table, fault)) << fault_text(fault) << " in " << text;
    return table;
}

std::vector<std::string> texts(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

TEST(PassLink, TheReadableFormGivesATableOfTheSameTexts) {
    const struct {
        const char* name;
        std::string fragment;
        std::vector<std::string> x, y;
    } cases[] = {
        {"the example", "x=1.5;2;3&y=2;4.5;5", {"1.5", "2", "3"}, {"2", "4.5", "5"}},
        {"y first", "y=7;8&x=1;2", {"1", "2"}, {"7", "8"}},
        {"blanks around the elements and the names", " x = 1 ; 2 & y= 3;4 ", {"1", "2"}, {"3", "4"}},
        {"an empty part", "x=1&&y=2&", {"1"}, {"2"}},
        {"forms of a number",
         "x=+1;-.5;5.;1e3;-1.5E-2;-0&y=1;2;3;4;5;6",
         {"+1", "-.5", "5.", "1e3", "-1.5E-2", "-0"},
         {"1", "2", "3", "4", "5", "6"}},
        {"the single-precision limits",
         "x=3.4e38;1e-50&y=-3.4e38;1.17549435e-38",
         {"3.4e38", "1e-50"},
         {"-3.4e38", "1.17549435e-38"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table;
        std::string reason;
        ASSERT_TRUE(read_pass_link(c.fragment, table, reason)) << reason;
        const Table pairs = read_back(table);
        EXPECT_EQ(texts(pairs.x_text), c.x);
        EXPECT_EQ(texts(pairs.y_text), c.y);
        EXPECT_FALSE(pairs.header);
    }
}

TEST(PassLink, EveryFaultIsRefusedWithItsReason) {
    std::string most = "x=1";
    for (int i = 1; i < 32767; ++i) most += ";1";
    const std::string y_most = "&y" + most.substr(1);
    const struct {
        const char* name;
        std::string fragment;
        std::string reason;
    } cases[] = {
        {"no pass at all", "top", "it holds \"top\", which is neither x= nor y="},
        {"another name", "x=1&z=2", "it holds \"z=2\", which is neither x= nor y="},
        {"a capital", "X=1&y=2", "it holds \"X=1\", which is neither x= nor y="},
        {"no y", "x=1;2", "it has no y=: a link names every x after x= and every y after y="},
        {"no x", "y=1;2", "it has no x=: a link names every x after x= and every y after y="},
        {"x twice", "x=1&y=2&x=3", "x= stands twice in it"},
        {"no elements", "x=&y=", "x= holds no elements"},
        {"an empty element", "x=1;;2&y=1;2;3", "x[2] is empty: the elements stand between semicolons"},
        {"a last semicolon", "x=1;2&y=3;4;", "y[3] is empty: the elements stand between semicolons"},
        {"a word", "x=1;2;abc&y=1;2;3", "x[3] \"abc\" is not a number"},
        {"a decimal comma", "x=1,5&y=2",
         "x[1] \"1,5\" is not a number: a link writes its numbers with a decimal point, and semicolons between them"},
        {"blanks inside a number", "x=1 000&y=2", "x[1] \"1 000\" is not a number"},
        {"nan", "x=1&y=nan", "y[1] \"nan\" is not a number"},
        {"inf", "x=-inf&y=1", "x[1] \"-inf\" is not a number"},
        {"a hexadecimal real", "x=0x1p3&y=1", "x[1] \"0x1p3\" is not a number"},
        {"beyond the range", "x=1;2&y=3;1e39", "y[2] \"1e39\" is beyond the single-precision range"},
        {"uneven", "x=1;2;3&y=4;5", "x holds 3 elements and y 2: a pass pairs them one to one"},
        {"32768 pairs", most + ";1" + y_most + ";1",
         "x holds more than 32767 elements: a pass takes at most 32767 pairs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table = "left over";
        std::string reason;
        EXPECT_FALSE(read_pass_link(c.fragment, table, reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(table.empty()) << "nothing of a refused link is kept";
    }
    std::string table;
    std::string reason;
    EXPECT_TRUE(read_pass_link(most + y_most, table, reason)) << "32767 pairs are a pass: " << reason;
    EXPECT_EQ(read_back(table).x.size(), 32767u);
}

// The shown pass in both forms: the texts as typed, a decimal comma as the
// point, an element without a text by its shortest text; read back, every
// value has the same bits.
TEST(PassLink, TheShownPassIsWrittenInBothFormsAndReadBackBitForBit) {
    const std::vector<float> x = {1.5f, 20.0f, -0.25f, 0.1f};
    const std::vector<float> y = {7.0f, 8.0f, 0.5f, 3.14159274f};
    const std::vector<std::string> x_text = {"1,5", "2e1", "-0.25", "0.10"};
    const std::vector<std::string> y_text = {"7", "+8", ",5"};  // the last one's text was not kept
    const PassData pass{x, y, x_text, y_text};

    const std::string link = pass_link(pass);
    EXPECT_EQ(link, "x=1.5;2e1;-0.25;0.10&y=7;+8;.5;3.1415927");
    const std::string csv = pass_csv(pass);
    EXPECT_EQ(csv, "x,y\r\n1.5,7\r\n2e1,+8\r\n-0.25,.5\r\n0.10,3.1415927\r\n");

    std::string table;
    std::string reason;
    ASSERT_TRUE(read_pass_link(link, table, reason)) << reason;
    for (const Table& back : {read_back(table), read_back(csv)}) {
        ASSERT_EQ(back.x.size(), x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(float_bits(back.x[i]), float_bits(x[i])) << i;
            EXPECT_EQ(float_bits(back.y[i]), float_bits(y[i])) << i;
        }
    }
    EXPECT_TRUE(read_back(csv).header) << "the CSV's first line is its header";
}

}  // namespace
}  // namespace obrobka::testing
