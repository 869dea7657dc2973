/*
 * Checks the way of pasted text to the program: paste_codes() turns UTF-8 into key codes, and
 * PasteFeed hands them to the keyboard queue in steps, at most a line at a time. Keys typed
 * meanwhile wait behind the paste, and Esc or a refusal drops what is left of it. The fixture
 * resets the program around each test and reads the queue back through kbhit() and getch(). Two
 * small hosts feed the paste from wait_for_key(), so that scanf() and getch() can be tested
 * against it.
 */
#include "host/paste.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

struct CodesCase {
    const char* name;
    // A std::string and not a char pointer, because one case holds a zero byte in the middle.
    std::string utf8;
    std::string codes;
};

TEST(PasteCodes, TextBecomesTheKeysThatTypeIt) {
    // Some literals are split after a hex escape, since the escape would otherwise take the
    // following digit as its own. The case with the zero byte passes its length, 9: eight
    // characters and the closing zero, both zeros being dropped.
    const std::vector<CodesCase> cases = {
        {"digits and a point", "12.5", "12.5"},
        {"LF ends a line", "1\n2\n", "1\r2\r"},
        {"CR LF is one line end", "1\r\n2\r\n", "1\r2\r"},
        {"CR alone ends a line", "1\r2", "1\r2"},
        {"LF CR is two line ends", "1\n\r2", "1\r\r2"},
        {"empty lines stay", "1\n\n\n2", "1\r\r\r2"},
        {"tab is a blank", "1\t2\t3", "1 2 3"},
        {"no-break space is a blank",
         "1\xC2\xA0"
         "2",
         "1 2"},
        {"Cyrillic to code page 866", "\xD0\x90\xD1\x8F\xD1\x97\xD0\x84", "\x80\xEF\xF5\xF2"},
        {"a character without a code is dropped",
         "1\xE2\x82\xAC"
         "2",
         "12"},
        {"control characters are dropped",
         std::string("1\x01\x1B\x7F\x08"
                     "2\0"
                     "3",
                     9),
         "123"},
        // Code page 866 shows glyphs for its control codes; pasting one of
        // those glyphs must not act as Enter or Esc.
        {"glyphs of control codes are dropped",
         "1\xE2\x99\xAA\xE2\x86\x90"
         "2",
         "12"},
        {"malformed bytes are dropped",
         "1\xFF\xC3"
         "2\xE2\x82",
         "12"},
        {"empty", "", ""},
    };
    for (const CodesCase& c : cases) {
        EXPECT_EQ(paste_codes(c.utf8), c.codes) << c.name;
    }
}

// Unlike paste_codes(), which makes a blank of a no-break space, text_codes() keeps it as FF.
TEST(PasteCodes, TypedTextKeepsOnlyPrintingCharacters) {
    EXPECT_EQ(text_codes("a\xD0\x91"), "a\x81");
    EXPECT_EQ(text_codes("\xE2\x99\xAA"), "");  // the glyph of 13
    EXPECT_EQ(text_codes("\xE2\x82\xAC"), "");  // no code
    EXPECT_EQ(text_codes("\xC2\xA0"), "\xFF");  // typed, a no-break space is its own code
}

// GoogleTest builds a new fixture for each test, so no paste is carried from one test to the next;
// the keyboard queue lies outside it and needs the reset.
class PasteFeedTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }

    // Empties the queue as it reads, so a second call shows only what came since. Zeros are kept,
    // and the expected strings therefore state their length.
    static std::string queued() {
        std::string codes;
        while (kbhit()) codes.push_back(static_cast<char>(getch()));
        return codes;
    }
    // Hands over all codes of one key together, so that a 0 and its scan code arrive as a pair.
    void press(std::vector<std::uint8_t> codes) { feed.key(codes.data(), static_cast<int>(codes.size())); }

    PasteFeed feed;
};

// feed() returns what it moved, the line end included: "12" and its CR make 3. A last line without
// an end is given as it is, and an empty result means that nothing is left.
TEST_F(PasteFeedTest, GivesOneLineAtATime) {
    feed.add(paste_codes("12\n3 4\n5"));
    EXPECT_TRUE(feed.active());
    EXPECT_EQ(feed.feed().size(), 3u);
    EXPECT_EQ(queued(), "12\r");
    EXPECT_EQ(feed.feed().size(), 4u);
    EXPECT_EQ(queued(), "3 4\r");
    EXPECT_EQ(feed.feed().size(), 1u);
    EXPECT_EQ(queued(), "5");
    EXPECT_FALSE(feed.active());
    EXPECT_EQ(feed.feed().size(), 0u);
}

TEST_F(PasteFeedTest, SplitsALineLongerThanAStep) {
    // With the CR the line has longest_step + 11 codes, so 11 are left for the second step.
    const std::string line(PasteFeed::longest_step + 10, '7');
    feed.add(line + "\r");
    EXPECT_EQ(feed.feed().size(), PasteFeed::longest_step);
    EXPECT_EQ(feed.feed().size(), 11u);
    EXPECT_EQ(queued(), line + "\r");
}

TEST_F(PasteFeedTest, KeysGoStraightThroughWithoutAPaste) {
    press({'a'});
    press({0, 72});
    press({27});
    EXPECT_FALSE(feed.active());
    // Codes 72 and 27 appear as H and 1B. No feed() was called: without a paste the keys go
    // directly to the queue.
    EXPECT_EQ(queued(), std::string("a\0H\x1B", 4));
}

TEST_F(PasteFeedTest, KeysTypedDuringAPasteComeAfterIt) {
    feed.add(paste_codes("1\n2\n"));
    press({'9'});
    press({0, 80});
    while (!feed.feed().empty()) {
    }
    EXPECT_EQ(queued(), std::string("1\r2\r9\0P", 7));
}

// Keys behind a paste keep their pairs: a scan code that acts follows its
// 0, one that does not (Ctrl+F7, 0 100) leaves its 0 alone, whether the
// paste types them or refuses its rest; and a step never parts a pair.
TEST_F(PasteFeedTest, KeysBehindAPasteKeepTheirScanCodesWithTheirZeros) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "typed");
        // One code short of a full step, so the 0 of the next key falls on the step's last place
        // and its scan code just beyond it.
        feed.add(std::string(PasteFeed::longest_step - 1, '7'));
        press({0, 75});
        press({0, 100});
        press({'d'});
        if (refused) {
            EXPECT_TRUE(feed.refuse_rest());
            // 75 is K and stays behind its 0. Of the pair 0 100 only the 0 is left, so the d at
            // the end is the key typed last; had 100 been kept, there would be five codes.
            EXPECT_EQ(queued(), std::string("\0K\0d", 4));
            continue;
        }
        EXPECT_EQ(feed.feed().size(), PasteFeed::longest_step + 1) << "the pair is moved whole";
        while (!feed.feed().empty()) {
        }
        EXPECT_EQ(queued(), std::string(PasteFeed::longest_step - 1, '7') + std::string("\0K\0d", 4));
    }
}

TEST_F(PasteFeedTest, EscStopsTheRestOfAPaste) {
    feed.add(paste_codes("1\n2\n3\n"));
    feed.feed();
    press({27});
    EXPECT_FALSE(feed.active());
    EXPECT_EQ(feed.feed().size(), 0u);
    // What was already typed stays; the Esc itself only stopped the paste.
    EXPECT_EQ(queued(), "1\r");
    press({27});
    EXPECT_EQ(queued(), "\x1B");
}

TEST_F(PasteFeedTest, ASecondPasteFollowsTheFirst) {
    feed.add(paste_codes("1\n"));
    feed.add(paste_codes("2\n"));
    while (!feed.feed().empty()) {
    }
    EXPECT_EQ(queued(), "1\r2\r");
}

// A host that types the paste at each key wait, as the window does, and has
// nothing else to give.
class PastingHost final : public Host {
public:
    // Registers itself as the current host, and the destructor takes it out again. A copy would
    // clear the host while the first object is still in use, so copying is deleted.
    explicit PastingHost(PasteFeed& feed) : feed_(feed) { set_host(this); }
    ~PastingHost() override { set_host(nullptr); }
    PastingHost(const PastingHost&) = delete;
    PastingHost& operator=(const PastingHost&) = delete;
    bool open_graphics(std::string&) override { return true; }
    void wait_for_key() override {
        ++waits;
        // With nothing left to type, the exception ends the wait; returning without a key could
        // keep the reader waiting forever.
        if (feed_.feed().empty()) throw testing::ScriptEnded{};
    }
    [[noreturn]] void end_program(int status) override { throw testing::ProgramEnded{status}; }
    int waits = 0;

private:
    PasteFeed& feed_;
};

TEST_F(PasteFeedTest, AColumnOfNumbersFillsThatManyReads) {
    constexpr int count = 32767;
    std::string column;
    for (int i = 0; i < count; ++i) column += std::to_string(i % 1000) + "." + std::to_string(i % 7) + "\r\n";
    PastingHost host(feed);
    feed.add(paste_codes(column));
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
        float value = -1;
        ASSERT_EQ(obrobka::scanf("%f", &value), 1) << "element " << i;
        const float expected = std::stof(std::to_string(i % 1000) + "." + std::to_string(i % 7));
        // Mismatches are counted and reported once, not up to 32767 times.
        if (value != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // One wait for each number: a step brings exactly one line, and no read needs a second.
    EXPECT_EQ(host.waits, count);
    EXPECT_FALSE(feed.active());
    EXPECT_FALSE(kbhit());
}

TEST_F(PasteFeedTest, ARefusedRestDropsThePasteButNotTheKeysTypedBehindIt) {
    feed.add(paste_codes("1\nd\n"));
    press({'9'});
    press({0, 80});
    EXPECT_TRUE(feed.refuse_rest());
    EXPECT_FALSE(feed.active());
    EXPECT_EQ(queued(), std::string("9\0P", 3));
    press({'5'});
    // The result tells whether a paste was dropped; the key 5 typed before the call stays in the
    // queue.
    EXPECT_FALSE(feed.refuse_rest()) << "no paste was waiting";
    EXPECT_EQ(queued(), "5");
}

TEST_F(PasteFeedTest, ALongPasteBeepsOnce) {
    EXPECT_TRUE(feed.beep_allowed()) << "no paste: every beep sounds";
    EXPECT_TRUE(feed.beep_allowed());
    feed.add(paste_codes(std::string(200000, '7')));
    feed.feed();
    EXPECT_TRUE(feed.beep_allowed());
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(feed.beep_allowed());
    while (!feed.feed().empty()) {
    }
    // Even with the paste handed over and the queue empty, the beep stays off: only the next key
    // wait ends the paste.
    clear_keys();
    EXPECT_FALSE(feed.beep_allowed()) << "the last line is still being read";
    EXPECT_FALSE(feed.at_key_wait());
    EXPECT_TRUE(feed.beep_allowed()) << "the paste is over";
    feed.add(paste_codes("8\n"));
    feed.feed();
    EXPECT_TRUE(feed.beep_allowed()) << "a new paste has a beep of its own";
}

// A host that does at each key wait what the window does with a paste.
class GatedPastingHost final : public Host {
public:
    explicit GatedPastingHost(PasteFeed& feed) : feed_(feed) { set_host(this); }
    ~GatedPastingHost() override { set_host(nullptr); }
    GatedPastingHost(const GatedPastingHost&) = delete;
    GatedPastingHost& operator=(const GatedPastingHost&) = delete;
    bool open_graphics(std::string&) override { return true; }
    // The order matters: at_key_wait() first drops the paste if no line is being read, and only
    // what is still active is fed. If the queue is empty after that, nothing can come and the
    // script ends.
    void wait_for_key() override {
        if (feed_.at_key_wait()) ++refusals;
        if (feed_.active()) feed_.feed();
        if (!kbhit()) throw testing::ScriptEnded{};
    }
    [[noreturn]] void end_program(int status) override { throw testing::ProgramEnded{status}; }
    int refusals = 0;

private:
    PasteFeed& feed_;
};

// Data entry reads the count from a paste; the rest of the paste, its
// letters menu keys, reaches no key wait outside line input.
TEST_F(PasteFeedTest, OnlyLineInputTakesAPaste) {
    GatedPastingHost host(feed);
    EXPECT_FALSE(PasteFeed::takes_paste()) << "no line is read";
    feed.add(paste_codes("7\nd\nl\n"));
    std::int16_t count = 0;
    ASSERT_EQ(obrobka::scanf("%i", &count), 1);
    EXPECT_EQ(count, 7);
    discard_line();
    // getch() waits outside line input, so the rest, "d" and "l" with their line ends, is refused
    // at that wait and the queue stays empty.
    EXPECT_THROW(getch(), testing::ScriptEnded) << "a pasted key reached a menu's key wait";
    EXPECT_EQ(host.refusals, 1);
    EXPECT_FALSE(feed.active());
}

}  // namespace
}  // namespace obrobka
