#include "host/key_wait.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/picture.h"
#include "processing/table_entry.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "screen/table_input.h"
#include "shell/shell.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

using Change = Frames::Change;

constexpr std::int64_t ms = 1'000'000;

// A window that does what its script says: each event wait runs the next
// step (a key, a paste, time passing); a wait with no step left ends the
// run. It keeps what the key wait asked of it.
class FakeWindow final : public KeyWait::Window {
public:
    bool ready_surface(bool& same) override {
        same = same_surface;
        return true;
    }
    bool show(const Frames::Frame& frame) override {
        shown.push_back(frame.change);
        if (!sends) return false;
        same_surface = true;
        return true;
    }
    void wait_events(int timeout_ms) override {
        timeouts.push_back(timeout_ms);
        if (steps.empty()) throw testing::ScriptEnded{};
        const std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
    }
    void poll_events() override {
        ++polls;
        if (on_poll) on_poll();
    }
    void sound_beep() override { ++beeps; }
    void show_message(const std::string& message) override { messages.push_back(message); }
    std::int64_t now_ns() const override { return clock_ns; }

    std::deque<std::function<void()>> steps;
    std::function<void()> on_poll;
    // Whether the surface is the one the shown picture went to, and whether
    // a frame reaches the screen.
    bool same_surface = false;
    bool sends = true;
    std::int64_t clock_ns = 1'000 * ms;

    std::vector<Change> shown;
    std::vector<int> timeouts;
    int polls = 0;
    int beeps = 0;
    std::vector<std::string> messages;
};

// The key waits of getch and scanf go to the key wait, as in the windows.
class KeyWaitHost final : public Host {
public:
    explicit KeyWaitHost(KeyWait& wait) : wait_(wait) { set_host(this); }
    ~KeyWaitHost() override { set_host(nullptr); }
    KeyWaitHost(const KeyWaitHost&) = delete;
    KeyWaitHost& operator=(const KeyWaitHost&) = delete;
    bool open_graphics(std::string&) override { return true; }
    void wait_for_key() override { wait_.wait_for_key(); }
    [[noreturn]] void end_program(int status) override { throw testing::ProgramEnded{status}; }
    void beep() override { wait_.beep(); }

private:
    KeyWait& wait_;
};

class KeyWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::reset_program();
        wait.trace().open("trace");
        wait.start();
    }
    void TearDown() override { testing::reset_program(); }

    static void open_graphics() {
        std::int16_t driver = 0;
        std::int16_t mode = 0;
        initgraph(&driver, &mode, "");
    }

    // Script steps.
    std::function<void()> key(std::uint8_t code) {
        return [this, code] { wait.key(&code, 1); };
    }
    std::function<void()> line(const std::string& codes) {
        return [this, codes] {
            const std::string keys = codes + "\r";
            wait.key(reinterpret_cast<const std::uint8_t*>(keys.data()), static_cast<int>(keys.size()));
        };
    }
    std::function<void()> paste(const std::string& utf8) {
        return [this, utf8] {
            EXPECT_FALSE(wait.paste_refused()) << "line input takes a paste";
            wait.paste(utf8);
        };
    }
    std::function<void()> later(std::int64_t ns) {
        return [this, ns] { window.clock_ns += ns; };
    }

    // The trace's lines without their times: "key 112" for "key <ns> 112".
    std::vector<std::string> trace_lines() {
        wait.trace().flush();
        std::ifstream in("trace");
        std::vector<std::string> lines;
        for (std::string text; std::getline(in, text);) {
            std::istringstream words(text);
            std::string kind;
            long long ns = 0;
            words >> kind >> ns;
            std::string rest;
            std::getline(words, rest);
            lines.push_back(kind + rest);
        }
        return lines;
    }

    static int read_integer() {
        std::int16_t value = -1;
        EXPECT_EQ(obrobka::scanf("%i", &value), 1);
        return value;
    }

    testing::ScratchDir scratch{"key-wait"};
    FakeWindow window;
    KeyWait wait{window, {.frame_ns = 0, .events_ns = 0}};
    KeyWaitHost host{wait};
};

TEST_F(KeyWaitTest, WithGraphicsOpenThePictureIsShownWhenItChangedAndTheWaitHasNoDeadline) {
    open_graphics();
    window.steps = {key('p')};
    EXPECT_EQ(getch(), 'p');
    EXPECT_EQ(window.shown, (std::vector{Change::whole}));
    EXPECT_EQ(window.timeouts, (std::vector{-1}));

    // A wake with no key changes nothing on screen.
    window.steps = {later(5000 * ms), key('q')};
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(window.shown, (std::vector{Change::whole}));
    EXPECT_EQ(window.timeouts, (std::vector{-1, -1, -1}));

    // A drawing changes rows: only they go.
    setfillstyle(1, 4);
    bar(10, 100, 20, 110);
    window.steps = {key('r')};
    EXPECT_EQ(getch(), 'r');
    EXPECT_EQ(window.shown, (std::vector{Change::whole, Change::rows}));
    EXPECT_EQ(trace_lines(), (std::vector<std::string>{"present", "key 112", "key 113", "present", "key 114"}));
}

TEST_F(KeyWaitTest, WithTheConsoleUpTheWaitWakesAtEachBlinkToRedrawTheCursorAlone) {
    window.steps = {later(268 * ms), later(267 * ms), key('1')};
    EXPECT_EQ(getch(), '1');
    // The blink's half period is 267 ms from the start: the first wake is
    // due then, the next 267 ms on.
    ASSERT_EQ(window.timeouts.size(), 3u);
    EXPECT_EQ(window.timeouts[0], 268);
    EXPECT_EQ(window.timeouts[1], 267);
    EXPECT_EQ(window.shown, (std::vector{Change::whole, Change::blink, Change::blink}));

    // A window that cannot be seen sleeps until an event.
    wait.set_visible(false);
    window.steps = {key('2')};
    EXPECT_EQ(getch(), '2');
    EXPECT_EQ(window.timeouts.back(), -1);
}

TEST_F(KeyWaitTest, APictureLostIsDrawnWholeAgainAndOneNotSentIsOfferedAgain) {
    open_graphics();
    // The window lost its picture (an expose): at the next wake it is drawn
    // again whole, though nothing changed.
    window.steps = {[this] { wait.picture_lost(); }, key('a')};
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(window.shown, (std::vector{Change::whole, Change::whole}));

    // Another surface: whole.
    window.same_surface = false;
    wait.picture_lost();
    window.steps = {key('b')};
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(window.shown.back(), Change::whole);

    // A frame that did not reach the screen is offered again at the next
    // wait.
    window.shown.clear();
    window.sends = false;
    setfillstyle(1, 4);
    bar(10, 100, 20, 110);
    window.steps = {key('c')};
    EXPECT_EQ(getch(), 'c');
    window.sends = true;
    window.steps = {key('d')};
    EXPECT_EQ(getch(), 'd');
    EXPECT_EQ(window.shown, (std::vector{Change::rows, Change::rows}));
}

TEST_F(KeyWaitTest, APasteTypesALineAtEachWaitAndEscStopsTheRest) {
    window.steps = {paste("12\n34\n56\n78\n")};
    EXPECT_EQ(read_integer(), 12);
    const std::size_t waits = window.timeouts.size();
    EXPECT_EQ(read_integer(), 34);
    EXPECT_EQ(window.timeouts.size(), waits) << "the paste's next line came without a sleep";
    EXPECT_GT(window.polls, 0) << "the window's events were looked at during the paste";

    // An Esc found among the window's events drops the rest of the paste.
    window.on_poll = [this] {
        window.on_poll = nullptr;
        const std::uint8_t escape = key_escape;
        wait.key(&escape, 1);
    };
    window.steps = {line("9")};
    EXPECT_EQ(read_integer(), 9);
    EXPECT_FALSE(wait.pasting());
    const std::vector<std::string> trace = trace_lines();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "key 51 52 13"), trace.end()) << "a pasted line is one key";
    EXPECT_EQ(trace.back(), "key 57 13");
}

TEST_F(KeyWaitTest, OnlyLineInputTakesAPasteAndItsUnreadRestBeepsOnce) {
    // No line is read: a paste is refused before it is fetched.
    EXPECT_TRUE(wait.paste_refused());
    EXPECT_EQ(window.beeps, 1);

    // The count is read from a paste; its rest, menu letters, reaches no
    // key wait outside line input.
    window.steps = {paste("7\nd\nl\n")};
    EXPECT_EQ(read_integer(), 7);
    discard_line();
    window.steps = {key('x')};
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(window.beeps, 2);
    EXPECT_FALSE(wait.pasting());
    const std::vector<std::string> trace = trace_lines();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "paste refused"), 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "beep"), 2);
}

TEST_F(KeyWaitTest, AClipboardThatGaveNothingBeepsWithTheReasonAndALongPasteBeepsOnce) {
    wait.paste_undelivered("no text came from the clipboard");
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(trace_lines(), (std::vector<std::string>{"paste undelivered: no text came from the clipboard", "beep"}));

    // A line longer than line input takes: each key past the limit beeps,
    // and the paste sounds the first of them alone.
    window.steps = {paste(std::string(input_line_limit + 100, '5') + "\n")};
    std::int16_t value = 0;
    obrobka::scanf("%i", &value);
    EXPECT_EQ(window.beeps, 2);
}

// While the program waits of its own accord (a lock held elsewhere) the
// picture stays on screen, drawn again when lost, and the window's events
// are handled: a key waits in the queue, a close would end the run.
TEST_F(KeyWaitTest, ABusyProgramKeepsItsPictureAndHandlesTheWindowsEvents) {
    open_graphics();
    window.on_poll = [this] {
        window.on_poll = nullptr;
        const std::uint8_t code = 'z';
        wait.key(&code, 1);
    };
    wait.busy();
    EXPECT_EQ(window.shown, (std::vector{Change::whole}));
    EXPECT_EQ(window.polls, 1);
    wait.picture_lost();
    wait.busy();
    EXPECT_EQ(window.shown, (std::vector{Change::whole, Change::whole}));
    EXPECT_TRUE(window.timeouts.empty()) << "a busy program never sleeps in the window's wait";
    EXPECT_EQ(getch(), 'z');
}

TEST_F(KeyWaitTest, ADropAwayFromTheCountPromptChangesNothingButABeep) {
    std::string reason;
    EXPECT_FALSE(wait.drop("data\x01.csv", reason));
    EXPECT_EQ(reason, "a data file is taken only at the count prompt of data entry");
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(keys_pending(), 0u);
    EXPECT_EQ(trace_lines().back(),
              "drop refused data?.csv: a data file is taken only at the count prompt of data entry");
    EXPECT_EQ(
        window.messages,
        (std::vector<std::string>{"dropped data?.csv: a data file is taken only at the count prompt of data entry"}));
}

// A table is typed whole or not at all: at the count prompt a table that
// the reader refuses (a spreadsheet's empty cell, more pairs than a pass
// takes) types nothing; the window beeps and shows the reason. A column of
// numbers is no table and still fills one reply a line.
TEST_F(KeyWaitTest, ARefusedTableTypesNothingAndTheWindowShowsWhy) {
    const TableInputScope tables(count_prompt_tables());
    std::string too_long;
    for (int i = 0; i <= 32767; ++i) too_long += std::to_string(i) + "\t1\n";
    struct Case {
        const char* name;
        std::string paste;
        std::string reason;
    };
    const Case cases[] = {
        {"an empty cell", "1\t2\n2\t4\n3\t5\n4\t5\n5\t7\n6\tn/a\n", "line 6, column 3: \"n/a\" is not a number"},
        {"a header and an empty cell", "x\ty\n1\t2\n2\t\n",
         "line 3, column 3: a number is missing: a line holds one pair, x and y"},
        {"32768 pairs", too_long, "line 32768, column 1: more than 32767 pairs: a pass takes at most 32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.messages.clear();
        window.beeps = 0;
        window.steps = {paste(c.paste), line("3")};
        EXPECT_EQ(read_integer(), 3) << "the reply typed after the paste is the first";
        EXPECT_EQ(window.beeps, 1);
        EXPECT_EQ(window.messages, (std::vector<std::string>{"the paste is refused: " + c.reason}));
        EXPECT_EQ(trace_lines().back(), "key 51 13");
        discard_line();
    }
    window.messages.clear();
    window.steps = {paste("2\n7\n8\n")};
    EXPECT_EQ(read_integer(), 2);
    EXPECT_EQ(read_integer(), 7);
    EXPECT_TRUE(window.messages.empty()) << "a column is no table";
}

// A pass from outside goes through the program's own screens by their own
// keys: each screen shown, a blank at the welcome picture, p at the menu,
// then its table at the count prompt, typed as a dropped file's (the
// count, every x, every y, a line at a wait), to the results screen, the
// same picture as the pass typed by hand. A pass the window refused stops
// at the menu: one beep, the reason told, nothing more typed.
TEST_F(KeyWaitTest, APassFromOutsideIsTypedThroughTheProgramsOwnScreens) {
    const std::string shipped = testing::shipped_dir().string();
    wait.open("data.csv", "x;y\r\n1;2\r\n2;4\r\n3;5\r\n4;5\r\n", "");
    EXPECT_THROW(obrobka::main(shipped), testing::ScriptEnded) << "the run ends at the first sleep";
    EXPECT_TRUE(testing::matches_golden("results_screen", current_picture()));
    EXPECT_EQ(window.timeouts, (std::vector{-1})) << "no sleep before the results";
    // (The paste's picture is brought up to date at every line here.)
    std::vector<std::string> expected = {"present", "key 32", "present", "key 112", "present", "open data.csv"};
    for (const char* line : {"52", "49", "50", "51", "52", "50", "52", "53", "53"}) {
        expected.push_back("key " + std::string(line) + " 13");
        expected.push_back("present");
    }
    EXPECT_EQ(trace_lines(), expected);
    EXPECT_EQ(window.beeps, 0);
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(KeyWaitTest, APassRefusedStopsAtTheMenuWithItsReasonAndTypesNothing) {
    const std::string shipped = testing::shipped_dir().string();
    const std::string reason = "x[3] \"abc\" is not a number";
    wait.open("the link", "", reason);
    EXPECT_THROW(obrobka::main(shipped), testing::ScriptEnded);
    EXPECT_TRUE(testing::matches_golden("main_menu", current_picture()));
    EXPECT_EQ(window.beeps, 1);
    EXPECT_EQ(window.messages, (std::vector<std::string>{"the link is not opened: " + reason}));
    EXPECT_EQ(trace_lines(),
              (std::vector<std::string>{"present", "key 32", "present", "beep", "open refused the link: " + reason}));

    // A table the count prompt refuses all the same (the file changed since
    // it was read) types nothing there: the prompt waits, empty.
    testing::reset_program();
    window.messages.clear();
    wait.open("data.csv", "1;2\r\n3\r\n", "");
    EXPECT_THROW(obrobka::main(shipped), testing::ScriptEnded);
    EXPECT_EQ(window.messages,
              (std::vector<std::string>{
                  "data.csv is not opened: line 2, column 1: \"3\" stands alone: a line holds one pair, x and y"}));
    const std::vector<std::string> trace = trace_lines();
    const auto last_key =
        std::find_if(trace.rbegin(), trace.rend(), [](const std::string& line) { return line.starts_with("key "); });
    ASSERT_NE(last_key, trace.rend());
    EXPECT_EQ(*last_key, "key 112") << "nothing typed after p";
    EXPECT_EQ(trace.back(),
              "open refused data.csv: line 2, column 1: \"3\" stands alone: a line holds one pair, x and y");
    EXPECT_GE(window.timeouts.back(), 0) << "the count prompt's cursor blinks";
}

}  // namespace
}  // namespace obrobka
