/*
 * Raises real signals against catch_end_signals and reads the result from the child's exit status
 * alone, so each way out has its own number.
 */
#include "screen/end_signals.h"

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

// Each case runs in a child process of its own: the handlers are the
// process's.

TEST(EndSignals, AtAKeyWaitTheRunEndsAtOnceWithZero) {
    // Exit 3 is reached only if the raise returns.
    EXPECT_EXIT(
        {
            catch_end_signals();
            const KeyWait waiting;
            std::raise(SIGTERM);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Here 4 would mean an end noted before any signal, 5 a SIGINT that left no note.
TEST(EndSignals, ElsewhereTheEndIsOnlyNoted) {
    EXPECT_EXIT(
        {
            catch_end_signals();
            if (end_requested()) std::exit(4);
            std::raise(SIGINT);
            std::exit(end_requested() ? 7 : 5);
        },
        ::testing::ExitedWithCode(7), "");
}

// The inner scope closes before the exit.
TEST(EndSignals, WritingAFileInAKeyWaitHoldsTheEndBack) {
    EXPECT_EXIT(
        {
            catch_end_signals();
            const KeyWait waiting;
            {
                const WritingInKeyWait writing;
                std::raise(SIGTERM);
            }
            std::exit(end_requested() ? 7 : 5);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace obrobka
