#pragma once
// The processing pass: data entry of the two arrays, the statistics and the
// results screen with its cursor menu.

#include <cstdint>

namespace obrobka {

// The data arrays of the pass and their common count.
extern float* x;
extern float* y;
extern std::int16_t q;

// The pass, started from the main menu with the menu's sprite built. It
// returns with graphics restarted, the sprite rebuilt and the menu drawn.
void working();

}  // namespace obrobka
