#include <gtest/gtest.h>

#include <vector>

#include "screen/keyboard.h"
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
    testing::push_scan(scan::up);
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
