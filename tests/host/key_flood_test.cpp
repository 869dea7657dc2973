// A flood of keys: 100,000 codes queued at once reach getch, and the line
// input built on it, every one of them and in the order they were queued,
// whichever way they come in.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/paste.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "support/script_host.h"
#include "support/shortcuts.h"

namespace obrobka {
namespace {

constexpr std::size_t flood_size = 100'000;

// Every code 0..255 many times over, in an order with no pattern a queue
// could get right by accident.
std::string flood_codes() {
    std::string codes(flood_size, '\0');
    std::uint32_t state = 12345;
    for (char& code : codes) {
        state = state * 1664525U + 1013904223U;
        code = static_cast<char>(state >> 24);
    }
    return codes;
}

// Takes codes with getch until a wait finds nothing more to give.
struct Drained {};

class DrainingHost final : public Host {
public:
    bool open_graphics(std::string&) override { return true; }
    void wait_for_key() override {
        ++waits;
        if (feed != nullptr && feed->active()) {
            feed->feed();
            if (waits == 10) feed->key(typed.data(), static_cast<int>(typed.size()));
            return;
        }
        throw Drained{};
    }
    [[noreturn]] void end_program(int) override { throw Drained{}; }

    PasteFeed* feed = nullptr;
    std::vector<std::uint8_t> typed;  // keys pressed while the paste is typed
    int waits = 0;
};

std::string drain(DrainingHost& host) {
    set_host(&host);
    std::string received;
    try {
        for (;;) received.push_back(static_cast<char>(getch()));
    } catch (const Drained&) {
    }
    set_host(nullptr);
    return received;
}

class KeyFloodTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override {
        set_host(nullptr);
        testing::reset_program();
    }
};

TEST_F(KeyFloodTest, QueuedAtOnceAllComeInOrder) {
    const std::string codes = flood_codes();
    testing::push_keys(codes);
    EXPECT_EQ(keys_pending(), flood_size);
    DrainingHost host;
    const std::string received = drain(host);
    EXPECT_EQ(received.size(), flood_size);
    EXPECT_TRUE(received == codes) << "the codes came out of order";
    EXPECT_EQ(host.waits, 1) << "only the wait after the last code finds the queue empty";
}

TEST_F(KeyFloodTest, DeliveredAtOneWaitAllComeInOrder) {
    const std::string codes = flood_codes();
    testing::ScriptHost script;
    script.text(codes);
    std::string received;
    EXPECT_EQ(testing::run_with(script,
                                [&] {
                                    for (;;) received.push_back(static_cast<char>(getch()));
                                }),
              -1);
    EXPECT_EQ(received.size(), flood_size);
    EXPECT_TRUE(received == codes) << "the codes came out of order";
    EXPECT_EQ(script.snapshots.size(), 2u) << "one wait delivers them all, the next finds the script ended";
}

// A paste of 100,000 codes is typed a line at each wait; keys pressed during
// it come after the whole paste, not in the middle of it.
TEST_F(KeyFloodTest, PastedAllComeInOrderWithTypedKeysBehind) {
    const std::string codes = flood_codes();
    PasteFeed feed;
    feed.add(codes);
    DrainingHost host;
    host.feed = &feed;
    host.typed = {'p', 0, 72, 13};
    const std::string received = drain(host);
    const std::string expected = codes + std::string(host.typed.begin(), host.typed.end());
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the codes came out of order";
    EXPECT_GT(host.waits, 10);
}

// 100,000 codes of numbers and Enters, queued at once, answer as many reads,
// in order; no line is lost or read twice.
TEST_F(KeyFloodTest, NumbersQueuedAtOnceAnswerEveryReadInOrder) {
    std::string codes;
    std::vector<float> typed;
    for (int i = 0; codes.size() < flood_size; ++i) {
        const std::string number = std::to_string(i % 1000) + "." + std::to_string(i % 7);
        typed.push_back(std::stof(number));
        codes += number;
        codes += i % 10 == 9 ? '\r' : ' ';
    }
    codes.back() = '\r';
    testing::push_keys(codes);
    DrainingHost host;
    set_host(&host);
    std::vector<float> read;
    try {
        for (;;) {
            float value = 0;
            ASSERT_EQ(obrobka::scanf("%f", &value), 1) << "after " << read.size() << " numbers";
            read.push_back(value);
        }
    } catch (const Drained&) {
    }
    set_host(nullptr);
    EXPECT_EQ(read.size(), typed.size());
    EXPECT_TRUE(read == typed) << "the numbers came out of order";
    EXPECT_EQ(host.waits, 1);
}

}  // namespace
}  // namespace obrobka
