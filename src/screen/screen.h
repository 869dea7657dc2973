#pragma once
// The screen layer's state lives in its modules, each with one reset: the
// canvas, the graphics mode's failure text, the console with its line
// input, the keyboard queue and the cursor sprite. The host stays whatever
// its owner set.

namespace obrobka {

// Back to the start of a run: every module of the screen layer reset.
void reset_screen();

}  // namespace obrobka
