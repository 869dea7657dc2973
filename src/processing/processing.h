#pragma once
// The processing pass. working leaves graphics for the text console, reads
// the count and the two arrays (entry.cpp), then starts graphics again and
// shows the seven results with the correlation words on the results screen,
// whose cursor menu copies the report, shows the correlation field
// (plot.cpp), starts the next pass or returns to the main menu
// (results.cpp). Passes follow one another in a loop, each
// with fresh arrays that it frees when it ends.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace obrobka {

// Where the report takes its time from; nullptr for the system clock.
using ReportClock = std::time_t (*)();

// The state of the processing layer, all in one place.
struct ProcessingState {
    // What a run changes.
    struct Run {
        // The data arrays of the pass and their common count.
        float* x = nullptr;
        float* y = nullptr;
        std::int16_t q = 0;
        // Each element's text as it was typed (a decimal comma and all), for
        // the window that gives the pass's data away (shown_pass.h); an
        // element whose text could not be kept has none.
        std::vector<std::string> x_text;
        std::vector<std::string> y_text;
        // Pages cleared so far by data entry, and the page on which the last
        // line read was echoed: an echo on an earlier page is no longer on
        // the screen.
        int page = 0;
        int echo_page = -1;
    } run;
    // Where the report takes its time from: set by the run's owner (the
    // tests fix it), like the host.
    ReportClock report_clock = nullptr;
};
extern ProcessingState processing_state;

// The arrays and the count under the names the program uses.
inline float*& x = processing_state.run.x;
inline float*& y = processing_state.run.y;
inline std::int16_t& q = processing_state.run.q;

// Back to the start of a run: the arrays freed, data entry on its first
// page. The report's clock stays as it was set.
void reset_processing();

// The largest count a pass takes.
inline constexpr std::int16_t largest_count = 32767;

// The pass, started from the main menu with the menu's sprite built. It
// returns with the sprite released, in text mode or over the results
// screen; the menu then starts graphics afresh and draws itself.
void working();

// The fixed part of the results screen, on a freshly started canvas.
void graf2();

// The results screen's light grey frames, which the correlation field
// shares: the two rectangles along the canvas's edges and the double rule
// across it at rows rule_top and rule_top + 4, three pixels wide.
void draw_results_frames(int rule_top);

// The correlation field of count pairs (count >= 1) over the whole canvas:
// each pair as a point, the least-squares line of y on x and its figures,
// in the results screen's colours (plot.cpp). The key g of the results
// screen shows it, and obrobka --plot saves it.
void draw_correlation_field(const float* xs, const float* ys, std::int16_t count);

}  // namespace obrobka
