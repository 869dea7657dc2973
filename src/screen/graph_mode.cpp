#include "screen/graph_mode.h"

#include <algorithm>
#include <new>
#include <string>

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/host.h"

namespace obrobka {

namespace {

// The switch's state: the text grapherrormsg hands out for a failed opening.
struct GraphModeState {
    std::string failure_message;
};
GraphModeState state;

// The driver and mode initgraph reports after detection: VGA, 640x480 in 16
// colours.
constexpr std::int16_t detected_driver = 9;
constexpr std::int16_t detected_mode = 2;

}  // namespace

void initgraph(std::int16_t* driver, std::int16_t* mode, const char*) {
    std::string reason;
    bool opened = false;
    try {
        opened = host().open_graphics(reason);
    } catch (const std::bad_alloc& error) {
        // Too little memory for the window: the allocator's reason.
        reason = std::string("out of memory (") + error.what() + ")";
    }
    canvas() = Canvas{.open = opened,
                      .result = opened ? gr_ok : gr_not_detected,
                      .settings = CanvasSettings{},
                      .pixels = {},
                      .texts = {}};
    if (!opened) {
        // The message is printed on one line, so the host's reason may not
        // break it.
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        std::replace(reason.begin(), reason.end(), '\r', ' ');
        state.failure_message =
            "Graphics hardware not detected: " + (reason.empty() ? std::string("no display") : reason);
        return;
    }
    if (driver != nullptr) *driver = detected_driver;
    if (mode != nullptr) *mode = detected_mode;
    console().cursor_x = 1;
    console().cursor_y = 1;
}

int graphresult() { return canvas().result; }

const char* grapherrormsg(int code) {
    if (code == gr_ok) return "No error";
    if (code == gr_not_detected && !state.failure_message.empty()) return state.failure_message.c_str();
    return "Graphics error";
}

void closegraph() {
    canvas().open = false;
    Console& con = console();
    // Blank cells in light grey on black; the current text colours stay.
    con.cells.fill(Cell{});
    con.cursor_x = 1;
    con.cursor_y = 1;
    host().close_graphics();
}

void reset_graph_mode() { state = GraphModeState{}; }

}  // namespace obrobka
