#pragma once
// A scripted keyboard and display for running the program's real functions
// without a window. Each key wait takes a snapshot of the screen and then
// delivers the next step of the script; when the script is used up, the run
// is unwound back to the test.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/picture.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/host.h"

namespace obrobka::testing {

// One key wait: what the user saw while the program waited.
struct Snapshot {
    bool graphics = false;
    Canvas canvas;
    Console console;
    Picture picture;  // as shown
    int sprite_images = 0;
};

// Thrown when the script has no more keys at a wait.
struct ScriptEnded {};
// Thrown by end_program.
struct ProgramEnded {
    int status;
};

class ScriptHost final : public Host {
public:
    ScriptHost();
    ~ScriptHost() override;
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Script steps; each is delivered at one key wait.
    ScriptHost& key(std::uint8_t code);
    ScriptHost& scan(std::uint8_t scan_code);   // a key of 0 and its scan code (push_scan)
    ScriptHost& text(std::string_view codes);   // all at one wait, each byte a code
    ScriptHost& press(std::string_view codes);  // key presses at one wait: each 0 with its scan code
    ScriptHost& line(std::string_view codes);   // the codes and Enter, at one wait
    ScriptHost& keys(std::string_view codes);   // one code per wait
    // A step that runs code at the wait instead of delivering keys; the wait
    // goes on to the next step unless the code queued keys itself.
    ScriptHost& call(std::function<void()> action);

    bool fail_graphics = false;
    std::string failure_reason = "no display";

    std::vector<Snapshot> snapshots;
    int opened = 0;  // open_graphics calls
    int closed = 0;  // close_graphics calls
    int beeps = 0;
    int busy_calls = 0;             // Host::busy, while the program waited of its own accord
    std::vector<std::string> told;  // Host::tell's messages
    std::function<void()> on_busy;  // what each Host::busy does besides

    bool open_graphics(std::string& reason) override;
    void close_graphics() override;
    void wait_for_key() override;
    [[noreturn]] void end_program(int status) override;
    void beep() override { ++beeps; }
    void busy() override {
        ++busy_calls;
        if (on_busy) on_busy();
    }
    void tell(const std::string& message) override { told.push_back(message); }

    const Snapshot& last() const { return snapshots.back(); }

private:
    struct Step {
        std::vector<std::uint8_t> codes;
        std::function<void()> action;
        bool scan = false;  // a function or cursor key, as the window gives it
    };
    std::deque<Step> steps_;
};

// Puts every layer back to its start through the layers' own resets: a
// fresh console, a closed and cleared canvas, an empty key queue, no
// sprite, no arrays, data entry on its first page.
void reset_program();

// Runs fn with the host set; returns the exit status when the program ended
// through end_program, -1 when the script ran out, and 0 when fn returned.
int run_with(ScriptHost& host, const std::function<void()>& fn);

// Compares a picture with tests/golden/NAME.png. With OBROBKA_UPDATE_GOLDENS=1
// in the environment the golden is written instead. On a mismatch the actual
// picture is written next to the test binary as NAME.actual.png.
::testing::AssertionResult matches_golden(const std::string& name, const Picture& picture);

}  // namespace obrobka::testing
