#pragma once
// The switch between the text screen and the graphics screen: initgraph
// asks the host for the graphics screen and opens a fresh canvas on it, with
// the console's cursor home; closegraph closes the canvas and goes back to a
// blank text screen. The canvas and the console stay apart from each other
// and from the host: only this switch touches all three.

#include <cstdint>

namespace obrobka {

// Result codes of graphresult.
inline constexpr int gr_ok = 0;
inline constexpr int gr_not_detected = -2;

void initgraph(std::int16_t* driver, std::int16_t* mode, const char* path);
int graphresult();
const char* grapherrormsg(int code);
void closegraph();

// Back to the start of a run: no failure to report.
void reset_graph_mode();

}  // namespace obrobka
