#pragma once
// What the screen says, in words, for a window that tells it to assistive
// technology (the page's live region): the program's own texts, not its
// pixels. On the graphics canvas, the texts that outtextxy drew and that
// still stand (canvas.h), in reading order: top to bottom, a line for the
// texts that stand side by side (each begins above the bottom of those
// before it in the line), left to right within it; at a wait with the
// arrow on a push button, a last line names the button. On the text
// screen, the console's rows as they stand, the frame's lines left out,
// blank rows skipped.

#include <string>
#include <vector>

namespace obrobka {

// The lines, in UTF-8.
std::vector<std::string> screen_lines();

}  // namespace obrobka
