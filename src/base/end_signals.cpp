#include "base/end_signals.h"

#include <atomic>
#include <csignal>

#include <pthread.h>
#include <unistd.h>

namespace obrobka {

namespace {

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// The guards' state, all in one place: how many stand, whether a file is
// being written, whether an ending came meanwhile, the file-size action
// and signal mask they replaced, and the ending's cleanup. The guard holds the signals in its own
// thread; one that reaches another thread (a library's helper thread) finds
// writing set and leaves the ending to the guard. It lasts as long as the
// process's signal actions do and has no reset: the last guard to go puts
// everything back.
struct EndSignalsState {
    int standing = 0;
    std::atomic<int> writing{0};
    std::atomic<int> ending_came{0};  // the first ending signal's number
    std::atomic<int> deferred{0};
    struct sigaction size_action_before {};
    sigset_t mask_before{};
    std::atomic<void (*)()> cleanup{nullptr};
};
EndSignalsState state;

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signals) sigaddset(&set, signal);
    return set;
}

void end_now() {
    if (void (*const cleanup)() = state.cleanup.load()) cleanup();
    _exit(0);
}

extern "C" void on_ending_signal(int signal) {
    int none = 0;
    state.ending_came.compare_exchange_strong(none, signal);
    if (state.writing.load() == 0 && state.deferred.load() == 0) end_now();
}

}  // namespace

void catch_end_signals() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    // One ending at a time: a second signal waits for the first's exit.
    action.sa_mask = ending_set();
    for (const int signal : ending_signals) sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // A mask inherited from the parent must not hold the endings for good.
    const sigset_t set = ending_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void at_ending(void (*cleanup)()) { state.cleanup.store(cleanup); }

void defer_endings() { state.deferred.store(1); }

int ending_signal() { return state.ending_came.load(); }

FileWriting::FileWriting() {
    if (state.standing++ > 0) return;
    const sigset_t set = ending_set();
    pthread_sigmask(SIG_BLOCK, &set, &state.mask_before);
    state.writing.store(1);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &state.size_action_before);
}

FileWriting::~FileWriting() {
    if (--state.standing > 0) return;
    sigaction(SIGXFSZ, &state.size_action_before, nullptr);
    state.writing.store(0);
    if (state.ending_came.load() != 0 && state.deferred.load() == 0) end_now();
    // A signal that came meanwhile is delivered here.
    pthread_sigmask(SIG_SETMASK, &state.mask_before, nullptr);
}

bool FileWriting::ending_waits() {
    if (state.ending_came.load() != 0) return true;
    sigset_t pending;
    sigemptyset(&pending);
    if (sigpending(&pending) != 0) return false;
    for (const int signal : ending_signals) {
        if (sigismember(&pending, signal) == 1) return true;
    }
    return false;
}

}  // namespace obrobka
