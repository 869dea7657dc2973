/*
 * Runs the program against a queue of scripted steps in place of a user, and checks the pictures
 * it shows against stored PNG files. The builder methods append steps; run_with installs the host
 * and calls the program, whose key waits come back to wait_for_key, which records the screen and
 * then feeds the next step. Two exceptions carry control out of the program's nested loops, and
 * run_with turns them into a return value. The script must therefore be queued before the run, or
 * by an action during it.
 */
#include "support/script_host.h"

#include <cstdlib>
#include <filesystem>

#include "host/png/png_image.h"
#include "processing/processing.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/keyboard.h"
#include "shell/shell.h"
#include "support/shortcuts.h"
#include "widgets/arrow.h"

#ifndef OBROBKA_SOURCE_DIR
#error "OBROBKA_SOURCE_DIR must name the source tree"
#endif

namespace obrobka::testing {

ScriptHost::ScriptHost() { set_host(this); }

ScriptHost::~ScriptHost() { set_host(nullptr); }

ScriptHost& ScriptHost::key(std::uint8_t code) {
    steps_.push_back({{code}, {}});
    return *this;
}

// Both bytes stay in one step flagged as a scan, so wait_for_key hands them to push_press together
// and not one by one to push_key.
ScriptHost& ScriptHost::scan(std::uint8_t scan_code) {
    steps_.push_back({{0, scan_code}, {}, true});
    return *this;
}

ScriptHost& ScriptHost::text(std::string_view codes) {
    steps_.push_back({std::vector<std::uint8_t>(codes.begin(), codes.end()), {}});
    return *this;
}

ScriptHost& ScriptHost::press(std::string_view codes) {
    steps_.push_back({std::vector<std::uint8_t>(codes.begin(), codes.end()), {}, true});
    return *this;
}

ScriptHost& ScriptHost::line(std::string_view codes) {
    Step step{std::vector<std::uint8_t>(codes.begin(), codes.end()), {}};
    step.codes.push_back(13);
    steps_.push_back(std::move(step));
    return *this;
}

ScriptHost& ScriptHost::keys(std::string_view codes) {
    for (const char c : codes) key(static_cast<std::uint8_t>(c));
    return *this;
}

ScriptHost& ScriptHost::call(std::function<void()> action) {
    steps_.push_back({{}, std::move(action)});
    return *this;
}

bool ScriptHost::open_graphics(std::string& reason) {
    ++opened;
    if (fail_graphics) {
        reason = failure_reason;
        return false;
    }
    return true;
}

void ScriptHost::close_graphics() { ++closed; }

// The snapshot comes before any step is taken, so inside an action snapshots.size() is already the
// index the next wait's snapshot will get.
void ScriptHost::wait_for_key() {
    Snapshot shot;
    shot.graphics = canvas().open;
    shot.canvas = canvas();
    shot.console = console();
    shot.picture = current_picture();
    shot.sprite_images = testing::sprite_images();
    snapshots.push_back(std::move(shot));
    while (!steps_.empty()) {
        // The step leaves the queue before it runs, so an action may append further steps to the
        // script.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        if (step.action) {
            step.action();
            // An action that queued keys has delivered them.
            if (keys_pending() > 0) return;
            continue;
        }
        if (step.scan) {
            push_press(step.codes.data(), step.codes.size());
        } else {
            for (const std::uint8_t code : step.codes) push_key(code);
        }
        // A step without codes, such as text(""), does not end the wait; the next step is tried.
        if (!step.codes.empty()) return;
    }
    // The unanswered wait already has its snapshot, so last() shows the screen on which the script
    // ran out.
    throw ScriptEnded{};
}

void ScriptHost::end_program(int status) { throw ProgramEnded{status}; }

void reset_program() {
    reset_processing();
    reset_sprite();
    reset_canvas();
    reset_graph_mode();
    reset_console();
    clear_keys();
}

int run_with(ScriptHost& script, const std::function<void()>& fn) {
    // Set again here because a ScriptHost constructed after this one would have taken its place.
    set_host(&script);
    try {
        fn();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    } catch (const ScriptEnded&) {
        return -1;
    }
    return 0;
}

::testing::AssertionResult matches_golden(const std::string& name, const Picture& picture) {
    const std::filesystem::path golden =
        std::filesystem::path(OBROBKA_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
    std::string error;
    const char* update = std::getenv("OBROBKA_UPDATE_GOLDENS");
    // Only the exact value 1 rewrites the golden, and this returns before the read, so a missing
    // file can be created.
    if (update != nullptr && std::string(update) == "1") {
        if (!write_png(golden.string(), picture, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "golden written";
    }
    Picture expected;
    if (!read_png(golden.string(), expected, error)) {
        return ::testing::AssertionFailure() << error << " (run with OBROBKA_UPDATE_GOLDENS=1 to create it)";
    }
    if (expected.width == picture.width && expected.height == picture.height && expected.pixels == picture.pixels) {
        return ::testing::AssertionSuccess();
    }
    const std::string actual = name + ".actual.png";
    write_png(actual, picture, error);
    if (expected.width != picture.width || expected.height != picture.height) {
        return ::testing::AssertionFailure()
               << name << ": size " << picture.width << "x" << picture.height << " differs from the golden's "
               << expected.width << "x" << expected.height << "; actual written to " << actual;
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (picture.pixels[i] != expected.pixels[i]) {
            if (differing == 0) first = i;
            ++differing;
        }
    }
    // Pixels are indexed row by row: with a width of 640, a first difference at index 1290 is
    // reported as (10, 2).
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at ("
                                         << first % static_cast<std::size_t>(picture.width) << ", "
                                         << first / static_cast<std::size_t>(picture.width) << "); actual written to "
                                         << actual;
}

}  // namespace obrobka::testing
