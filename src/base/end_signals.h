#pragma once
// The run's ending by signal.
//
// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM all end the
// run at once with status 0, wherever it is: at a key wait, in start-up, in
// a connect to a display that never answers, in a long paste. The one
// exception is a file being written: while a FileWriting guard stands, the
// signals are held, and the first of them ends the run only when the guard
// goes, with the file whole or as it was. SIGPIPE is ignored, so that a
// closed pipe is a write error, not an ending. Every ending first runs the
// cleanup set with at_ending (the text screen's terminal, held raw for a
// key, put back).

namespace obrobka {

// Installs the handlers. Called once, before anything is opened.
void catch_end_signals();

// The batch's way, for a run that must tell how it ended: from now on an
// ending signal ends nothing by itself and only interrupts a wait (a read of
// a pipe, say). The run asks ending_signal at its own points, finishes what
// it must (the lines of the reports that landed) and ends with 128 and the
// signal's number, as a shell reports a run a signal ended.
void defer_endings();

// The first ending signal that has come, or 0.
int ending_signal();

// What every ending does before the process exits, from a signal handler
// too, so it must be safe there; null for nothing. One at a time: a second
// call replaces the first.
void at_ending(void (*cleanup)());

// While one stands, the ending signals wait, and the file-size signal is
// ignored, so that a size limit fails the write instead of ending the run.
// Guards nest.
class FileWriting {
public:
    FileWriting();
    ~FileWriting();
    FileWriting(const FileWriting&) = delete;
    FileWriting& operator=(const FileWriting&) = delete;

    // True when an ending signal has come and waits for the guard to go.
    static bool ending_waits();
};

}  // namespace obrobka
