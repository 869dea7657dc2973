// Tables at the count prompt: a pasted two-column table and a dropped data
// file type the count, every x and every y through the normal entry, page
// for page as if typed, and give the pass's exact report; other pastes type
// as they always did, and a drop anywhere else changes nothing.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/table.h"
#include "host/paste.h"
#include "processing/pass_fixture.h"
#include "screen/keyboard.h"
#include "support/float_bits.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

using TableEntryTest = PassTest;

// 23 pairs: two pages of x, a page break in y.
std::vector<std::pair<std::string, std::string>> pairs() {
    std::vector<std::pair<std::string, std::string>> list;
    for (int i = 1; i <= 23; ++i) {
        list.emplace_back(std::to_string(i) + ".25", std::to_string(100 - 3 * i) + "." + std::to_string(i % 10));
    }
    return list;
}

std::string spreadsheet_text() {
    std::string text = "x\ty\r\n";
    for (auto [x, y] : pairs()) {
        std::replace(x.begin(), x.end(), '.', ',');
        std::replace(y.begin(), y.end(), '.', ',');
        text += x + "\t" + y + "\r\n";
    }
    return text;
}

// The keys of the pass typed a line at a wait, as a user types them.
void type_pass(ScriptHost& host) {
    host.line(std::to_string(pairs().size()));
    for (const auto& pair : pairs()) host.line(pair.first);
    for (const auto& pair : pairs()) host.line(pair.second);
}

// A paste at this wait, then the feed's lines one a wait, as the window
// hands them over.
void paste_at_wait(ScriptHost& host, PasteFeed& feed, std::string text, std::size_t lines) {
    host.call([&feed, text] {
        std::string reason;
        feed.paste(text, reason);
        feed.feed();
    });
    for (std::size_t i = 1; i < lines; ++i) host.call([&feed] { feed.feed(); });
}

std::vector<Console> text_screens(const ScriptHost& host) {
    std::vector<Console> screens;
    for (const Snapshot& shot : host.snapshots) {
        if (!shot.graphics) screens.push_back(shot.console);
    }
    return screens;
}

TEST_F(TableEntryTest, PastedTableTypesAsTypedAndGivesTheReport) {
    ScriptHost typed;
    type_pass(typed);
    typed.key('c').key('a').key(key_escape);
    run_pass(typed);
    const std::string typed_report = file_bytes("Obrob.txt");
    std::filesystem::remove("Obrob.txt");
    reset_program();

    ScriptHost pasted;
    PasteFeed feed;
    paste_at_wait(pasted, feed, spreadsheet_text(), 1 + 2 * pairs().size());
    pasted.key('c').key('a').key(key_escape);
    run_pass(pasted);
    EXPECT_EQ(pasted.beeps, 0);
    EXPECT_FALSE(feed.active());
    EXPECT_EQ(file_bytes("Obrob.txt"), typed_report);

    // The pages at every wait, the echo of each reply included.
    const std::vector<Console> typed_screens = text_screens(typed);
    const std::vector<Console> pasted_screens = text_screens(pasted);
    ASSERT_EQ(pasted_screens.size(), typed_screens.size());
    for (std::size_t i = 0; i < typed_screens.size(); ++i) {
        EXPECT_TRUE(pasted_screens[i].cells == typed_screens[i].cells) << "text screen " << i;
    }
}

// The arrays of a pass after pastes at the count prompt (one after
// another, before the first is typed) and the rest typed.
struct Entered {
    std::vector<float> x, y;
    int beeps = 0;
    std::vector<std::string> reasons;  // of the pastes refused
};

Entered paste_then_type(const std::string& before, const std::vector<std::string>& texts,
                        const std::vector<std::string>& after) {
    ScriptHost host;
    PasteFeed feed;
    Entered entered;
    if (!before.empty()) host.text(before);
    host.call([&feed, &texts, &entered] {
        for (const std::string& text : texts) {
            std::string reason;
            if (!feed.paste(text, reason)) entered.reasons.push_back(reason);
        }
        while (feed.active()) feed.feed();
    });
    for (const std::string& line : after) host.line(line);
    host.call([&entered] {
        entered.x.assign(x, x + q);
        entered.y.assign(y, y + q);
    });
    run_pass(host);
    entered.beeps = host.beeps;
    reset_program();
    return entered;
}

// A column, one field a line, types as it always did: the count, then the
// elements. A text with two fields or more on any line is a table: the pass
// when it reads as one, else refused whole with the reader's reason, and
// nothing of it typed; so is a table where a reply or a paste stands. A NUL
// byte refuses a paste whole.
TEST_F(TableEntryTest, AColumnTypesAndAnyOtherTableIsThePassOrRefusedWhole) {
    const std::string third = "a third column: a line holds one pair, x and y";
    const struct {
        const char* name;
        std::string before;
        std::vector<std::string> pasted;
        std::vector<std::string> after;
        std::vector<float> x, y;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a column: the count, then the elements", "", {"3\n1\n2\n3\n"}, {"4", "5", "6"}, {1, 2, 3}, {4, 5, 6}, {}},
        {"one line of two numbers: a pass of one pair", "", {"3 7\n"}, {}, {3}, {7}, {}},
        {"three columns by tabs",
         "",
         {"3\t10\t20\n4\t11\t21\n5\t12\t22\n6\t13\t23\n"},
         {"1", "8", "9"},
         {8},
         {9},
         {"line 1, column 6: " + third}},
        {"three columns by blanks after a header",
         "",
         {"n x y\n1 10 20\n2 11 21\n"},
         {"1", "8", "9"},
         {8},
         {9},
         {"line 2, column 6: " + third}},
        {"a leading empty column",
         "",
         {";1;2\n;3;4\n"},
         {"1", "8", "9"},
         {8},
         {9},
         {
             "line 1, column 1: a number is "
             "missing: a line holds one pair, x "
             "and y",
         }},
        {"a count, then pairs a line",
         "",
         {"3\n1 2\n3 4\n5 6\n"},
         {"1", "8", "9"},
         {8},
         {9},
         {"line 1, column 1: \"3\" stands alone: a line holds one pair, x and y"}},
        {"decimal commas beside blanks",
         "",
         {"1,5 2,5\n2 8 9\n"},
         {"1", "8", "9"},
         {8},
         {9},
         {
             "line 1, column 3: \"5 2\" is not a number",
         }},
        {"a table at a reply begun",
         "1",
         {"1 2\n3 4\n"},
         {"", "5", "6"},
         {5},
         {6},
         {"the count prompt holds a reply being typed: a table is pasted at an empty prompt"}},
        {"a table behind a paste still to be typed",
         "",
         {"2\n", "1 2\n3 4\n"},
         {"1", "2", "3", "4"},
         {1, 2},
         {3, 4},
         {"a paste is still being typed"}},
        {"a NUL in a column",
         "",
         {std::string("3\n1\0\n2\n", 7)},
         {"1", "8", "9"},
         {8},
         {9},
         {"the text holds a NUL byte: it is binary data or UTF-16, not text"}},
        {"a NUL in a table",
         "",
         {std::string("1 2\n3\0 4\n", 9)},
         {"1", "8", "9"},
         {8},
         {9},
         {"line 2, column 2: a NUL byte: this is binary data or UTF-16, not a table in UTF-8 or plain text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Entered e = paste_then_type(c.before, c.pasted, c.after);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.reasons, c.reasons);
        EXPECT_EQ(e.beeps, 0) << "nothing of a refused paste was typed";
    }
}

// Each hostile table (tests/tables) pasted and dropped at the count prompt
// gives what the table reader gives: the same pass, bit for bit, or the
// same refusal by line and column with nothing typed.
TEST_F(TableEntryTest, TheHostileTablesArePastedAndDroppedAsTheReaderReadsThem) {
    const std::filesystem::path tables = std::filesystem::path(OBROBKA_SOURCE_DIR) / "tests/tables";
    int taken = 0;
    int refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tables)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = read_whole_file(entry.path());
        Table table;
        TableFault fault;
        const bool read = read_table(bytes, table, fault);
        (read ? taken : refused) += 1;
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(name + (drop ? ", dropped" : ", pasted"));
            ASSERT_TRUE(holds_several_fields(bytes)) << "a paste of it is a table";
            ScriptHost host;
            PasteFeed feed;
            std::string reason;
            bool typed = false;
            std::vector<float> xs, ys;
            host.call([&] {
                typed = drop ? feed.drop(entry.path().string(), reason) : feed.paste(bytes, reason);
                if (!typed) {
                    EXPECT_EQ(keys_pending(), 0u);
                }
                while (feed.active()) feed.feed();
            });
            if (!read) host.line("0");
            host.call([&] {
                xs.assign(x, x + q);
                ys.assign(y, y + q);
            });
            host.key(key_escape);
            run_pass(host);
            reset_program();
            EXPECT_EQ(typed, read) << reason;
            if (!read) {
                EXPECT_EQ(reason, fault_text(fault));
                continue;
            }
            ASSERT_EQ(xs.size(), table.x.size());
            for (std::size_t i = 0; i < xs.size(); ++i) {
                EXPECT_EQ(testing::float_bits(xs[i]), testing::float_bits(table.x[i])) << "x " << i;
                EXPECT_EQ(testing::float_bits(ys[i]), testing::float_bits(table.y[i])) << "y " << i;
            }
        }
    }
    EXPECT_GE(taken, 30);
    EXPECT_GE(refused, 30);
}

// A spreadsheet copy with one cell that is no number, pasted or dropped at
// the count prompt, types nothing: the prompt stays empty, the pass that
// follows is the one typed, and the results file holds only its report.
TEST_F(TableEntryTest, ARefusedTableTypesNothingPastedOrDropped) {
    const std::string table = "1\t-1\n2\t-2\n3\t-3\n4\t-4\n5\t-5\n6\tn/a\n";
    write_file("bad.txt", table);
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "pasted");
        write_file("Obrob.txt", "old\r\n");
        ScriptHost host;
        PasteFeed feed;
        std::string reason;
        bool typed = true;
        host.call([&] {
            typed = drop ? feed.drop("bad.txt", reason) : feed.paste(table, reason);
            EXPECT_FALSE(feed.active());
            EXPECT_EQ(keys_pending(), 0u);
        });
        host.line("2").line("1").line("3").line("4").line("2").key('c').key('a').key(key_escape);
        run_pass(host);
        reset_program();
        EXPECT_FALSE(typed);
        EXPECT_EQ(reason, "line 6, column 3: \"n/a\" is not a number");
        const float xs[] = {1, 3};
        const float ys[] = {4, 2};
        EXPECT_EQ(file_bytes("Obrob.txt"), "old\r\n" + report_text(xs, ys, 2, fixed_tm()));
    }
}

TEST_F(TableEntryTest, PasteAtAnElementPromptTypesAsText) {
    ScriptHost host;
    PasteFeed feed;
    host.line("2");
    host.call([&feed] {
        std::string reason;
        feed.paste("x y\n1 2\n3 4\n", reason);
        while (feed.active()) feed.feed();
    });
    Entered entered;
    host.call([&entered] {
        entered.x.assign(x, x + q);
        entered.y.assign(y, y + q);
    });
    run_pass(host);
    // "x y" is refused at x[1]; the numbers then answer the prompts in turn.
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(entered.x, (std::vector<float>{1, 2}));
    EXPECT_EQ(entered.y, (std::vector<float>{3, 4}));
}

TEST_F(TableEntryTest, DroppedFileAtTheCountPromptOnly) {
    write_file("data.csv", spreadsheet_text());
    write_file("bad.csv", "1;2\n3;4\n5;x\n");
    ScriptHost host;
    PasteFeed feed;
    std::vector<std::string> reasons;
    const auto drop = [&feed, &reasons](const char* name) {
        return [&feed, &reasons, name] {
            std::string reason;
            if (feed.drop(name, reason)) {
                while (feed.active()) feed.feed();
            } else {
                reasons.push_back(reason);
            }
        };
    };
    host.call(drop("bad.csv")).call(drop("missing.csv")).call(drop("."));
    host.call(drop("data.csv"));
    host.call(drop("data.csv"));  // at the results screen
    host.key('c').key('a').key(key_escape);
    run_pass(host);
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "line 3, column 3: \"x\" is not a number",
                           "No such file or directory",
                           "a directory, not a data file",
                           "a data file is taken only at the count prompt of data entry",
                       }));
    const std::string report = file_bytes("Obrob.txt");
    Table table;
    TableFault fault;
    ASSERT_TRUE(read_table(spreadsheet_text(), table, fault));
    EXPECT_EQ(report, report_text(table.x.data(), table.y.data(), 23, fixed_tm()));
}

}  // namespace
}  // namespace obrobka::testing
