#pragma once
// The processing pass. working leaves graphics for the text console, reads
// the count and the two arrays (entry.cpp), then starts graphics again and
// shows the seven results with the correlation words on the results screen,
// whose cursor menu copies the report, starts the next pass or returns to
// the main menu (results.cpp). Passes follow one another in a loop, each
// with fresh arrays that it frees when it ends.

#include <cstdint>

namespace obrobka {

// The data arrays of the pass and their common count.
extern float* x;
extern float* y;
extern std::int16_t q;

// The largest count a pass takes.
inline constexpr std::int16_t largest_count = 32767;

// The pass, started from the main menu with the menu's sprite built. It
// returns with the sprite released, in text mode or over the results
// screen; the menu then starts graphics afresh and draws itself.
void working();

// The fixed part of the results screen, on a freshly started canvas.
void graf2();

}  // namespace obrobka
