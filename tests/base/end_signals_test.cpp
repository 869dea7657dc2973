#include "base/end_signals.h"

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

// Each case runs in a child process of its own: the handlers are the
// process's.

const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

TEST(EndSignals, EveryEndingSignalEndsTheRunAtOnceWithZero) {
    for (const int signal : ending_signals) {
        EXPECT_EXIT(
            {
                catch_end_signals();
                std::raise(signal);
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << strsignal(signal);
    }
}

TEST(EndSignals, WritingAFileHoldsTheEndUntilTheGuardGoes) {
    for (const int signal : ending_signals) {
        EXPECT_EXIT(
            {
                catch_end_signals();
                {
                    const FileWriting writing;
                    std::raise(signal);
                    if (!FileWriting::ending_waits()) std::exit(4);
                    { const FileWriting nested; }
                    std::raise(SIGXFSZ);  // ignored while the file is written
                }
                std::exit(5);
            },
            ::testing::ExitedWithCode(0), "")
            << strsignal(signal);
    }
}

// A run that tells how it ended: the signal ends nothing by itself, is
// there to be asked for, and cuts a wait short.
TEST(EndSignals, DeferredEndingsAreLeftToTheRun) {
    for (const int signal : ending_signals) {
        EXPECT_EXIT(
            {
                catch_end_signals();
                defer_endings();
                if (ending_signal() != 0) std::exit(3);
                std::raise(signal);
                { const FileWriting writing; }
                std::exit(ending_signal() == signal ? 128 + signal : 4);
            },
            ::testing::ExitedWithCode(128 + signal), "")
            << strsignal(signal);
    }
}

TEST(EndSignals, APipeWithoutReaderIsNoEnding) {
    EXPECT_EXIT(
        {
            catch_end_signals();
            std::raise(SIGPIPE);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace obrobka
