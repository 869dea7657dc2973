#pragma once
// The double-line frame of every text page: columns 1 and 79, rows 1 and 25,
// in the current text colours. Column 80 is left as the clearing left it, so
// the frame never wraps or scrolls.

namespace obrobka {

void ramka();

}  // namespace obrobka
