#include "screen/keyboard.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/script_host.h"
#include "support/shortcuts.h"

namespace obrobka {
namespace {

using testing::ScriptHost;

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }
};

TEST_F(KeyboardTest, QueuedCodesComeInOrder) {
    push_key('a');
    push_scan(scan::up);
    testing::push_keys("b\xE0");
    push_key(key_enter);
    EXPECT_EQ(keys_pending(), 6u);
    const std::vector<int> expected = {'a', 0, 72, 'b', 0xE0, 13};
    for (const int code : expected) {
        ASSERT_TRUE(kbhit());
        EXPECT_EQ(getch(), code);
    }
    EXPECT_FALSE(kbhit());
}

TEST_F(KeyboardTest, ClearEmptiesTheQueue) {
    testing::push_keys("xyz");
    clear_keys();
    EXPECT_EQ(keys_pending(), 0u);
    EXPECT_FALSE(kbhit());
}

// A function key is two codes delivered at one wait: the second getch
// does not wait.
TEST_F(KeyboardTest, ScanPairSatisfiesTwoWaits) {
    ScriptHost h;
    h.scan(scan::f1).key('p').scan(scan::down);
    std::vector<int> codes;
    std::vector<std::size_t> waits;
    testing::run_with(h, [&] {
        for (int i = 0; i < 5; ++i) {
            codes.push_back(getch());
            waits.push_back(h.snapshots.size());
        }
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 59, 'p', 0, 80}));
    EXPECT_EQ(waits, (std::vector<std::size_t>{1, 1, 2, 3, 3}));
}

// After a 0 only the scan codes that a loop acts on come: F1 and the four
// cursor keys. Every other key's second code stays out of the queue, so
// that none is read as the letter of its number (Ctrl+F7 is 0, 100: d).
TEST_F(KeyboardTest, OnlyTheScanCodesOfF1AndTheCursorKeysFollowTheirZero) {
    const std::vector<int> acting = {scan::f1, scan::up, scan::left, scan::right, scan::down};
    for (int scan_code = 0; scan_code <= 255; ++scan_code) {
        clear_keys();
        const std::uint8_t press[] = {0, static_cast<std::uint8_t>(scan_code), 'z'};
        push_press(press, 3);
        std::vector<int> codes;
        while (kbhit()) codes.push_back(getch());
        const bool acts = std::find(acting.begin(), acting.end(), scan_code) != acting.end();
        EXPECT_EQ(codes, acts ? (std::vector<int>{0, scan_code, 'z'}) : (std::vector<int>{0, 'z'})) << scan_code;
    }
}

// A reading that ignores function and cursor keys takes the scan code
// behind their 0, and only that: a typed character after a lone 0 stays.
TEST_F(KeyboardTest, SkippingAScanCodeTakesOnlyAScanCode) {
    push_scan(scan::left);
    push_key(0);
    push_key('K');
    std::vector<int> codes;
    while (kbhit()) {
        const int code = getch();
        codes.push_back(code);
        if (code == 0) skip_scan_code();
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 'K'}));
}

TEST_F(KeyboardTest, CapitalsGiveTheCodesOfCursorKeys) {
    ScriptHost h;
    h.text(";HKMPC");
    std::vector<int> codes;
    testing::run_with(h, [&] {
        for (int i = 0; i < 6; ++i) codes.push_back(getch());
    });
    EXPECT_EQ(codes, (std::vector<int>{scan::f1, scan::up, scan::left, scan::right, scan::down, 67}));
}

TEST_F(KeyboardTest, QueuedKeysAreTakenWithoutWaiting) {
    ScriptHost h;
    push_key('q');
    int code = 0;
    EXPECT_EQ(testing::run_with(h, [&] { code = getch(); }), 0);
    EXPECT_EQ(code, 'q');
    EXPECT_TRUE(h.snapshots.empty());
}

}  // namespace
}  // namespace obrobka
