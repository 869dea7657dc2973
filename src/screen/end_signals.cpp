/*
 * Ends the run on SIGINT or SIGTERM through two flags shared by the handler and the scope objects,
 * which decide between exiting at once and noting the signal.
 */
#include "screen/end_signals.h"

#include <csignal>

#include <signal.h>
#include <unistd.h>

#include "screen/terminal.h"

namespace obrobka {

namespace {

volatile std::sig_atomic_t in_key_wait = 0;
volatile std::sig_atomic_t end_noted = 0;

extern "C" void on_end_signal(int) {
    if (in_key_wait != 0) {
        restore_terminal();
        // _exit skips exit handlers and static destructors, which must not run inside a signal
        // handler.
        _exit(0);
    }
    end_noted = 1;
}

}  // namespace

void catch_end_signals() {
    struct sigaction action{};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool end_requested() { return end_noted != 0; }

KeyWait::KeyWait() { in_key_wait = 1; }
KeyWait::~KeyWait() { in_key_wait = 0; }

WritingInKeyWait::WritingInKeyWait() { in_key_wait = 0; }
WritingInKeyWait::~WritingInKeyWait() { in_key_wait = 1; }

}  // namespace obrobka
