// Taps on the picture (the page's touches, the desktop's clicks) through the
// real loops with a scripted keyboard: on a drawn push button of the menu or
// of the results screen a tap does what the arrow keys and Enter do there;
// at a wait for any key it is a key; in data entry it types nothing.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "processing/pass_fixture.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "shell/shell.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka::testing {
namespace {

// Each test in an empty directory of its own.
class TapTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program(); }
    void TearDown() override { reset_program(); }

    ScratchDir dir_{"tap"};
};

// A tap at (x, y) at the next wait, as a window's tap or click queues it;
// `seen` gets the index of the snapshot of the wait after it.
ScriptHost& tap(ScriptHost& host, int x, int y, std::size_t* seen = nullptr) {
    return host.call([&host, x, y, seen] {
        for (const char code : tap_keys(x, y)) push_key(static_cast<std::uint8_t>(code));
        if (seen != nullptr) *seen = host.snapshots.size();
    });
}

Box drawn_box(MenuItem item) {
    for (const MenuButton& entry : menu_buttons) {
        if (entry.item == item) return entry.button.drawn;
    }
    return {};
}

// A tap in the middle of each drawn button, with the arrow moved away from
// its start first, shows what the button's own key shows.
TEST_F(TapTest, ATapOnAMenuButtonShowsWhatItsKeyShows) {
    struct Case {
        MenuItem item;
        const char* golden;
    };
    const Case cases[] = {
        {MenuItem::help, "help_screen"},
        {MenuItem::information, "information_box"},
        {MenuItem::remove, "delete_notice"},
    };
    for (const Case& c : cases) {
        reset_program();
        ScriptHost host;
        std::size_t seen = 0;
        const Box box = drawn_box(c.item);
        host.key(' ').keys("KKKHHH");
        tap(host, (box.left + box.right) / 2, (box.top + box.bottom) / 2, &seen).key(' ');
        run_with(host, [] { main(); });
        ASSERT_GT(host.snapshots.size(), seen) << c.golden;
        EXPECT_TRUE(matches_golden(c.golden, host.snapshots[seen].picture)) << c.golden;
    }
}

TEST_F(TapTest, ATapOnExitEndsTheRunAndOneBesideTheButtonsTypesNothing) {
    {
        ScriptHost host;
        const Box exit = drawn_box(MenuItem::exit);
        host.key(' ');
        tap(host, exit.left + 3, exit.bottom - 3);
        EXPECT_EQ(run_with(host, [] { main(); }), 0);
    }
    reset_program();
    {
        ScriptHost host;
        host.key(' ');
        // Between the two bottom buttons, on the logo, on a button's border.
        tap(host, 350, 440);
        tap(host, 300, 200);
        tap(host, 145, 440);
        host.key(27);
        EXPECT_EQ(run_with(host, [] { main(); }), 0);
        EXPECT_EQ(host.snapshots.size(), 2u) << "a tap beside the buttons was a key";
    }
}

TEST_F(TapTest, ATapAtTheWelcomePictureIsAKeyAndInDataEntryNothing) {
    ScriptHost host;
    std::size_t menu = 0;
    std::size_t prompt = 0;
    tap(host, 10, 10, &menu);
    host.key('p');
    tap(host, 320, 240, &prompt);
    host.line("0").key(27);
    EXPECT_EQ(run_with(host, [] { main(); }), 0);
    ASSERT_GT(host.snapshots.size(), prompt);
    EXPECT_TRUE(matches_golden("main_menu", host.snapshots[menu].picture));
    // The tap at the count prompt typed nothing: the same wait read the 0,
    // and the next is the menu's.
    EXPECT_FALSE(host.snapshots[prompt - 1].graphics);
    EXPECT_TRUE(matches_golden("main_menu", host.snapshots[prompt].picture));
    EXPECT_EQ(host.snapshots.size(), prompt + 1);
}

// The results screen's three buttons by taps: Copy appends the report and
// shows its notice, Next starts a pass at the count prompt, Exit is the menu.
TEST_F(TapTest, TapsOnTheResultsButtonsCopyStartTheNextPassAndExit) {
    ScriptHost host;
    std::size_t notice = 0;
    std::size_t next = 0;
    std::size_t menu = 0;
    host.key(' ').key('p').line("4").line("1 2 3 4").line("2 4 5 5");
    tap(host, 100, 440, &notice).key(' ');
    tap(host, 300, 440, &next);
    host.line("2").line("1 2").line("3 5");
    tap(host, 500, 440, &menu).key(27);
    EXPECT_EQ(run_with(host, [] { main(); }), 0);
    ASSERT_GT(host.snapshots.size(), menu);
    EXPECT_TRUE(matches_golden("copy_notice", host.snapshots[notice].picture));
    EXPECT_TRUE(std::filesystem::exists("Obrob.txt"));
    EXPECT_FALSE(host.snapshots[next].graphics);
    EXPECT_NE(row_text(host.snapshots[next].console, 3).find("Vvedit kilkist"), std::string::npos);
    EXPECT_TRUE(matches_golden("main_menu", host.snapshots[menu].picture));
}

}  // namespace
}  // namespace obrobka::testing
