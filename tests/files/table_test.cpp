// The table reader: every separator, the decimal comma, headers, the
// byte-order mark and line ends, each refusal with its line and column, and
// the same bits as data entry gives for the same numbers typed.

#include "files/table.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "processing/pass_fixture.h"
#include "support/float_bits.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

// A text that must be read and the two columns it must give. The header flag defaults to false, so
// rows for texts with a header line set it at the end.
struct Accepted {
    const char* name;
    // A std::string can hold a NUL byte when it is built with an explicit length; a plain literal
    // would be cut at the first one.
    std::string text;
    std::vector<float> x, y;
    bool header = false;
};

TEST(TableReader, ReadsTheFormsToolsWrite) {
    // The separator decides what a comma means. With a tab or a semicolon on the line, "1,5;2,25"
    // is the pair 1.5 and 2.25; without either, "1.5,2.5" is split at the comma. The choice is
    // made line by line. Rows with nothing but separators, such as ";", are skipped like empty
    // lines, and reading stops at the first byte 1A, whatever comes after it.
    const Accepted cases[] = {
        {"blanks", "1 2\n3 4\n", {1, 3}, {2, 4}},
        {"runs of blanks between and around", "  1   2  \n 3    4 \n", {1, 3}, {2, 4}},
        {"blanks around a tab", " 1 \t 2 \n", {1}, {2}},
        {"tab", "1.5\t2.5\n3\t4\n", {1.5f, 3}, {2.5f, 4}},
        {"tab with decimal comma", "1,5\t2,25\n-0,5\t,5\n", {1.5f, -0.5f}, {2.25f, 0.5f}},
        {"comma", "1.5,2.5\n3, 4\n", {1.5f, 3}, {2.5f, 4}},
        {"semicolon with decimal comma", "1,5;2,25\n3;4,75\n", {1.5f, 3}, {2.25f, 4.75f}},
        {"semicolon with decimal point", "1.5; 2.25\n", {1.5f}, {2.25f}},
        {"each line judged by itself", "1;2\n3,4\n5\t6\n7 8\n", {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"header of words", "x y\n1 2\n", {1}, {2}, true},
        {"spreadsheet header", "\"Height, cm\";\"Weight, kg\"\n170;65,5\n", {170}, {65.5f}, true},
        {"header of one word", "data\n1 2\n3 4\n", {1, 3}, {2, 4}, true},
        {"header after empty lines", "\n\nx\ty\n1\t2\n", {1}, {2}, true},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1;2\n",
         {1},
         {2}},
        {"byte-order mark and header",
         "\xEF\xBB\xBF"
         "x;y\r\n1;2\r\n",
         {1},
         {2},
         true},
        {"CR LF", "1 2\r\n3 4\r\n", {1, 3}, {2, 4}},
        {"CR alone", "1 2\r3 4", {1, 3}, {2, 4}},
        {"no last line end", "1 2\n3 4", {1, 3}, {2, 4}},
        {"empty and blank lines", "\n1 2\n\n   \n\t\n3 4\n\n", {1, 3}, {2, 4}},
        {"a spreadsheet's empty rows", "1;2\n;\n ; \n3;4\n,\n", {1, 3}, {2, 4}},
        {"forms of a number", "+1 -2\n.5 5.\n1e3 -1.5E-2\n-0 0\n", {1, 0.5f, 1000, -0.0f}, {-2, 5, -0.015f, 0}},
        {"rounded once to single precision", "0.1 16777217\n", {0.1f}, {16777216}},
        {"tiny values as data entry takes them", "1e-50 -1e-50\n", {0}, {-0.0f}},
        {"a DOS end-of-file byte at the very end", "1 2\r\n3 4\r\n\x1A", {1, 3}, {2, 4}},
        {"the first DOS end-of-file byte ends the text", "1 2\n\x1A\n3 4\n\x1A", {1}, {2}},
        {"whatever follows it", std::string("1 2\r\n3 4\x1A\x00\xFF 5 6 7\n", 19), {1, 3}, {2, 4}},
        {"a header in Windows-1251",
         "\xD0\xEE\xF1\xF2, \xF1\xEC;\xC2\xE0\xE3\xE0, \xEA\xE3\r\n170;65,5\r\n",
         {170},
         {65.5f},
         true},
        {"a Ukrainian header in Windows-1251", "\xB2\xED\xE4\xE5\xEA\xF1\t\xD5\xB3\n1\t2\n", {1}, {2}, true},
        {"a header in code page 866", "\x90\xAE\xE1\xE2 \x82\xA5\xE1\n1 2\n", {1}, {2}, true},
        {"a code page 866 header that 1251 cannot read",
         "\x8D\xAE\xAC\xA5\xE0;\xC4\xC4\x87\xAD\xA0\xE7\n1;2\n",
         {1},
         {2},
         true},
        {"a sign of Windows-1251 beside a Latin letter",
         "Temp, \xB0"
         "C;x\n1;2\n",
         {1},
         {2},
         true},
        {"a header in another alphabet",
         "\xD0\x97\xD1\x80\xD1\x96\xD1\x81\xD1\x82;\xD0\x92\xD0\xB0\xD0\xB3\xD0\xB0\n170;65\n",
         {170},
         {65},
         true},
        {"a header of a letter among signs", "#x; #y\n1;2\n", {1}, {2}, true},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        TableFault fault;
        // The fault's text is added to the failure so that a refused row tells where and why.
        ASSERT_TRUE(read_table(c.text, table, fault)) << fault_text(fault);
        // The sizes must agree before the loop indexes the columns by the expected length.
        ASSERT_EQ(table.x.size(), c.x.size());
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            // The bits are compared because == holds between 0 and -0. Rows such as "-0 0" and
            // "1e-50 -1e-50" would pass with the sign lost.
            EXPECT_EQ(testing::float_bits(table.x[i]), testing::float_bits(c.x[i])) << "x " << i;
            EXPECT_EQ(testing::float_bits(table.y[i]), testing::float_bits(c.y[i])) << "y " << i;
        }
        EXPECT_EQ(table.header, c.header);
    }
}

// Whether a text is a table, whatever its cells hold: some line holds two
// fields or more. A column, one field a line, is not.
TEST(TableReader, TellsATableByAnyLineOfSeveralFields) {
    // Separators count even when a cell is empty, so "1;" holds two fields and a leading tab makes
    // an empty first one, while leading blanks do not. A row of separators alone, such as ";",
    // does not make a column into a table. Unlike read_table, this test of the text also looks
    // past the byte 1A.
    const struct {
        const char* name;
        std::string text;
        bool table;
    } cases[] = {
        {"pairs between blanks", "1 2\n3 4\n", true},
        {"a spreadsheet copy with an empty cell", "1\t2\n3\t\n5\tn/a\n", true},
        {"a count before the elements, as typed", "2\n1 2\n3 4\n", true},
        {"one pair", "1 2\n", true},
        {"three columns", "3\t10\t20\n4\t11\t21\n", true},
        {"three columns after a column", "3\n4\n5\n1 2 3\n", true},
        {"a leading empty column", ";1;2\n;3;4\n", true},
        {"a cell missing", "1;\n", true},
        {"several fields past a DOS end-of-file byte",
         "5\n\x1A"
         "1 2 3\n",
         true},
        {"a column", "3\n1\n2\n3\n", false},
        {"a column with a header", "x\n1\n2\n", false},
        {"a column with blanks around", "  1  \n 2\n", false},
        {"a leading tab: an empty first column", "1\n\t2\n", true},
        {"a column with empty rows", "1\n;\n , \n2\n", false},
        {"one number", "7", false},
        {"nothing", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(holds_several_fields(c.text), c.table) << c.name;
}

struct Refused {
    const char* name;
    std::string text;
    // Both count from 1. The column counts characters and not bytes, and a byte-order mark does
    // not move it.
    int line, column;
    std::string reason;
};

TEST(TableReader, RefusesWithLineAndColumn) {
    const Refused cases[] = {
        {"one number", "1 2\n3\n", 2, 1, "\"3\" stands alone: a line holds one pair, x and y"},
        {"three numbers", "1 2\n3 4 5\n", 2, 5, "a third column: a line holds one pair, x and y"},
        {"three by semicolon", "1;2;3\n", 1, 5, "a third column: a line holds one pair, x and y"},
        {"a separator after the pair", "1;2;\n", 1, 5, "a third column: a line holds one pair, x and y"},
        {"a number missing", "1;2\n;4\n", 2, 1, "a number is missing: a line holds one pair, x and y"},
        {"a number missing after", "1;2\n3 ;\n", 2, 4, "a number is missing: a line holds one pair, x and y"},
        {"a word on line 7", "x y\n1 2\n3 4\n5 6\n7 8\n9 10\n11 twelve\n13 14\n", 7, 4, "\"twelve\" is not a number"},
        {"a word before numbers", "1 2\nabc 4\n", 2, 1, "\"abc\" is not a number"},
        {"a first line of a word and a number", "abc 4\n1 2\n", 1, 1, "\"abc\" is not a number"},
        {"a second header", "x y\nx y\n1 2\n", 2, 1, "\"x\" is not a number"},
        {"column counts characters", "\xD1\x85 \xD1\x83\n1 \xD0\xB0\xD0\xB1\n", 2, 3,
         "\"\xD0\xB0\xD0\xB1\" is not a number"},
        {"column after CR LF lines", "1 2\r\n3\t\tabc\r\n", 2, 3,
         "a number is missing: a line holds one pair, x and y"},
        {"inf", "1 2\ninf 4\n", 2, 1, "\"inf\" is not a number"},
        {"nan", "1 nan\n", 1, 3, "\"nan\" is not a number"},
        {"hex float", "0x1p3 1\n", 1, 1, "\"0x1p3\" is not a number"},
        {"beyond the range", "1 2\n3 1e39\n", 2, 3, "\"1e39\" is beyond the single-precision range"},
        {"beyond the range, negative", "-3.5e38;1\n", 1, 1, "\"-3.5e38\" is beyond the single-precision range"},
        {"decimal comma beside blanks", "1,5 2,5\n", 1, 3, "\"5 2\" is not a number"},
        {"decimal comma beside a comma", "1,5,2\n", 1, 5, "a third column: a line holds one pair, x and y"},
        {"thousands separator", "1.234,5;2\n", 1, 1, "\"1.234,5\" is not a number"},
        {"number running into a word", "1 2abc\n", 1, 3, "\"2abc\" is not a number"},
        {"control bytes quoted", std::string("1 2\x01\n", 5), 1, 3, "\"2\\x01\" is not a number"},
        {"malformed bytes quoted", "1 \xFF\n", 1, 3, "\"\\xFF\" is not a number"},
        {"long word cut", "1 " + std::string(40, 'a') + "\n", 1, 3,
         "\"" + std::string(32, 'a') + "...\" is not a number"},
        {"empty", "", 1, 1, "no pairs of numbers"},
        {"blank lines only", "\n \n\t\n", 3, 1, "no pairs of numbers"},
        {"byte-order mark only", "\xEF\xBB\xBF", 1, 1, "no pairs of numbers"},
        {"header only", "x;y\r\n", 1, 1, "no pairs of numbers after the header"},
        // A first line without a letter is no header: a number that cannot
        // be read there is refused, not skipped.
        {"a thousands separator on the first line",
         "1\xC2\xA0"
         "250,5;2\n3;4\n",
         1, 1, "\"1\\u{00A0}250,5\" is not a number"},
        {"digits and dashes on the first line", "1-2 3-4\n1 2\n", 1, 1, "\"1-2\" is not a number"},
        {"signs alone on the first line", "#;#\n1;2\n", 1, 1, "\"#\" is not a number"},
        {"invisible characters quoted",
         "1 2\n3 \xEF\xBB\xBF"
         "4\xE2\x80\x8B\n",
         2, 3, "\"\\u{FEFF}4\\u{200B}\" is not a number"},
        {"a NUL byte", std::string("1 2\n3\0 4\n", 9), 2, 2,
         "a NUL byte: this is binary data or UTF-16, not a table in UTF-8 or plain text"},
        {"a NUL byte in a header", std::string("x\0;\0y\0\n", 8), 1, 2,
         "a NUL byte: this is binary data or UTF-16, not a table in UTF-8 or plain text"},
        {"a NUL byte after the columns", std::string("1;2;3\n\0", 7), 2, 1,
         "a NUL byte: this is binary data or UTF-16, not a table in UTF-8 or plain text"},
        // The forms of a number that data entry refuses are numbers to the
        // header rule: refused on the first line as on the second.
        {"nan and inf on the first line", "nan;inf\n1;2\n", 1, 1, "\"nan\" is not a number"},
        {"an infinity with a sign beside a word on the first line", "x -Infinity\n1 2\n", 1, 1,
         "\"x\" is not a number"},
        {"a NaN with its characters on the first line", "NAN(0x1f) y\n1 2\n", 1, 1, "\"NAN(0x1f)\" is not a number"},
        {"hexadecimal reals on the first line", "0x1p3\t0X1.8P-1\n1\t2\n", 1, 1, "\"0x1p3\" is not a number"},
        {"a hexadecimal integer on the first line", "0xA 0xB\n1 2\n", 1, 1, "\"0xA\" is not a number"},
        // Words in no code page the reader knows are named by their bytes.
        {"a header in Latin-1",
         "Gr\xF6\xDF"
         "e;Breite\n1;2\n",
         1, 1,
         "\"Gr\\xF6\\xDF"
         "e\" is neither UTF-8, Windows-1251 nor code page 866 text: save the table as UTF-8"},
        {"an unassigned byte of Windows-1251 among lines of 866", "x;\x98\xC4\n1;2\n", 1, 3,
         "\"\\x98\\xC4\" is neither UTF-8, Windows-1251 nor code page 866 text: save the table as UTF-8"},
        {"Windows-1251 words among data", "x;y\n1;\xC2\xE0\xE3\xE0\n", 2, 3,
         "\"\\xC2\\xE0\\xE3\\xE0\" is not a number"},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "1\0 \0"
                     "2\0",
                     8),
         1, 1, "the text is UTF-16: save the table as UTF-8 or plain text"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        TableFault fault;
        EXPECT_FALSE(read_table(c.text, table, fault));
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.column, c.column);
        EXPECT_EQ(fault.reason, c.reason);
        // Several rows begin with good pairs, so this shows that pairs read before the fault are
        // not handed out.
        EXPECT_TRUE(table.x.empty() && table.y.empty() && !table.header) << "nothing is read in part";
    }
    // The stored line and column are printed as they are, with nothing added to them.
    TableFault fault{7, 4, "\"twelve\" is not a number"};
    EXPECT_EQ(fault_text(fault), "line 7, column 4: \"twelve\" is not a number");
}

// The header line does not count towards the limit, and the last pair allowed must still arrive
// with its right values.
TEST(TableReader, TakesAPassWorthOfPairsAndNoMore) {
    std::string text = "x,y\n";
    // The index runs from 0, so the last pair is 32766 and 32766 % 7. As 7 * 4680 = 32760, that
    // remainder is 6, which is what the expectation below works out.
    for (std::size_t i = 0; i < largest_table; ++i) text += std::to_string(i) + "," + std::to_string(i % 7) + "\n";
    Table table;
    TableFault fault;
    ASSERT_TRUE(read_table(text, table, fault)) << fault_text(fault);
    ASSERT_EQ(table.x.size(), largest_table);
    EXPECT_EQ(table.x.back(), 32766.0f);
    EXPECT_EQ(table.y.back(), 32766.0f - 7 * 4680);

    text += "\n1,2\n";
    EXPECT_FALSE(read_table(text, table, fault));
    EXPECT_EQ(fault.line, 32770);
    EXPECT_EQ(fault.column, 1);
    // The limit is spelled out here and in the numbers above, so a change of largest_table has to
    // be followed by hand in this test.
    EXPECT_EQ(fault.reason, "more than 32767 pairs: a pass takes at most 32767");
    // The table still held the 32767 pairs of the successful read, so this shows that a refused
    // read clears what was there before.
    EXPECT_TRUE(table.x.empty());
}

// Texts that data entry reads as numbers, each rounded to single precision
// on its own: halfway cases, the ends of the range, subnormals, long digit
// strings.
const std::vector<std::string>& hard_numbers() {
    // Halfway between 1 and the next float lies 1.000000059604644775390625, which rounds to the
    // even neighbour, 1. The text with a further 1 far behind it must round up, but going through
    // double would lose that digit and give 1. Likewise 7.1e-46 is just over half the smallest
    // subnormal and becomes 1.4e-45. The text with sixty zeros and e61 is exactly 1, and
    // 3.4028235677973365e38 lies just below the point where rounding would leave the float range.
    static const std::vector<std::string> numbers = {
        "0.1",
        "-0",
        "0",
        "1.00000005960464477539062500000001",
        "1.000000059604644775390625",
        "16777217",
        "3.4028235e38",
        "3.4028235677973365e38",
        "-3.4028234663852886e38",
        "1.17549435e-38",
        "1.4e-45",
        "1e-45",
        "7.1e-46",
        "1e-50",
        "123456789012345678901234567890",
        ".5",
        "5.",
        "+2.5E-3",
        "0." + std::string(60, '0') + "1e61",
        "0." + std::string(150, '3'),
    };
    return numbers;
}

TEST_F(PassTest, FileGivesTheBitsTypedDataGets) {
    const std::vector<std::string>& numbers = hard_numbers();
    // x takes the list, y the list backwards.
    ScriptHost host;
    // The script answers in the order data entry asks: the count, then the whole first array, then
    // the whole second one.
    host.line(std::to_string(numbers.size()));
    for (const std::string& number : numbers) host.line(number);
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) host.line(*it);
    std::vector<float> typed_x, typed_y;
    // This step is queued behind the last typed number, so the copies are taken during the pass,
    // before it goes on. The lambda writes to the vectors by reference, so they have to outlive
    // run_pass.
    host.call([&] {
        typed_x.assign(x, x + q);
        typed_y.assign(y, y + q);
    });
    run_pass(host);
    // A beep marks an entry that was refused. One refusal would shift the numbers after it by a
    // place, and the comparison below would then set the wrong values side by side.
    ASSERT_EQ(host.beeps, 0) << "every number is one data entry takes";
    ASSERT_EQ(typed_x.size(), numbers.size());

    // The numbers are written with a decimal point, so the comma can serve as a separator here as
    // well.
    for (const char* separator : {" ", "\t", ",", ";"}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        std::string text;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // The second column takes the list from its end, the same pairing as was typed: row 0
            // joins the first text with the last.
            text += numbers[i] + separator + numbers[numbers.size() - 1 - i] + "\r\n";
        }
        Table table;
        TableFault fault;
        ASSERT_TRUE(read_table(text, table, fault)) << fault_text(fault);
        ASSERT_EQ(table.x.size(), numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Comparing bits makes the test strict about the last digit and about the sign of
            // zero, which "-0" in the list depends on.
            EXPECT_EQ(testing::float_bits(table.x[i]), testing::float_bits(typed_x[i])) << numbers[i];
            EXPECT_EQ(testing::float_bits(table.y[i]), testing::float_bits(typed_y[i]));
        }
    }
}

// Data entry and the table reader must agree on what is no number. Each text goes through both, so
// a form accepted by one of them alone fails here.
TEST_F(PassTest, FileRefusesWhatDataEntryRefuses) {
    for (const std::string refused :
         {"inf", "-infinity", "nan", "0x10", "0x1p3", "1e39", "-1e39", "1e", "--1", "1.5.2", "e5", "."}) {
        SCOPED_TRACE(refused);
        ScriptHost host;
        // The count is 1. The refused text is answered with a beep and asked for again, so the
        // next "1" replaces it and the last "1" fills the other array. The key after them lets the
        // pass end.
        host.line("1").line(refused).line("1").line("1").key(27);
        run_pass(host);
        EXPECT_EQ(host.beeps, 1) << "data entry refuses it";
        // The loop runs a whole pass for each text, so the program's state is put back before the
        // next one starts.
        reset_program();

        Table table;
        TableFault fault;
        // The valid 1 in front keeps the line from being taken for a header and puts the refused
        // text at column 3. The reason is not compared because it differs: 1e39 is beyond the
        // range, while "1e" is no number.
        EXPECT_FALSE(read_table("1 " + refused + "\n", table, fault));
        EXPECT_EQ(fault.column, 3);
    }
}

}  // namespace
}  // namespace obrobka::testing

namespace obrobka::testing {
namespace {

TEST(TableFile, ReadsWholeAndRefusesWhatIsNoDataFile) {
    const ScratchDir dir("table");
    write_file("pairs.txt", "1 2\n");
    std::string bytes, reason;
    // This successful read also leaves text in bytes, which the next check needs.
    ASSERT_TRUE(load_table_file("pairs.txt", TableSource::regular_file, bytes, reason)) << reason;
    EXPECT_EQ(bytes, "1 2\n");

    // A pipe dropped on the window is refused at once, never waited on.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    // Nobody has the pipe open for writing, so a plain open for reading would hang the test. The
    // refusal has to come without such a wait.
    EXPECT_FALSE(load_table_file("pipe", TableSource::regular_file, bytes, reason));
    EXPECT_EQ(reason, "not a regular file");
    // The text of the earlier file was still in bytes, so an empty string shows that a refusal
    // clears it.
    EXPECT_TRUE(bytes.empty());

    // A file of exactly the limit is accepted and one byte more is not. The content is only line
    // ends, which also shows that loading does not judge the text: finding no pairs is left to
    // read_table.
    write_file("limit.txt", std::string(largest_table_file, '\n'));
    EXPECT_TRUE(load_table_file("limit.txt", TableSource::regular_file, bytes, reason)) << reason;
    write_file("over.txt", std::string(largest_table_file + 1, '\n'));
    // The limit must hold for both kinds of source. In the first round bytes still carries the
    // whole of limit.txt, so the check for an empty string is a real one.
    for (const TableSource source : {TableSource::regular_file, TableSource::any_stream}) {
        EXPECT_FALSE(load_table_file("over.txt", source, bytes, reason));
        EXPECT_EQ(reason, "larger than 16 MiB");
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
}  // namespace obrobka::testing
