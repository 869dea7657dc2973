#pragma once
// The host is what stands behind the in-memory screen and keyboard: the real
// window, or a script in the tests. The program itself never sees it; the
// graphics mode switch, the console, the keyboard and graphics start-up call
// it at the few moments below.

#include <string>

namespace obrobka {

class Host {
public:
    virtual ~Host() = default;

    // Called by initgraph. Returns false, with a one-line reason, when no
    // display can be had; graphresult then reports the failure.
    virtual bool open_graphics(std::string& reason) = 0;

    // Called by closegraph, after the canvas has been closed.
    virtual void close_graphics() {}

    // Called by getch when the key queue is empty. Shows the current picture
    // (canvas while graphics is open, else the console) and blocks until at
    // least one key code has been queued. May end the program instead (the
    // window was closed), through end_program.
    virtual void wait_for_key() = 0;

    // Ends the run with this exit status. The window host exits the process;
    // the test host unwinds to the test.
    [[noreturn]] virtual void end_program(int status) = 0;

    // Console output of code 7.
    virtual void beep() {}

    // Called again and again while the program waits of its own accord (for
    // a lock another program holds): a window keeps its picture and answers
    // its close button. Keys pressed meanwhile wait in the keyboard queue.
    virtual void busy() {}

    // A message for the user beside the screen the program draws (why a
    // copy failed): on standard error, and where the window tells its
    // messages (the desktop window's title for a few seconds, the page's
    // status line).
    virtual void tell(const std::string& message);
};

// The host in use. Without one set, a headless host is used: graphics always
// opens, and a key wait with an empty queue ends the program with status 0.
Host& host();
void set_host(Host* host);

}  // namespace obrobka
