#pragma once
// The colours a user sees at points of a snapshot of the canvas, for tables
// of points taken from a screen's coordinates.

#include <span>

#include <gtest/gtest.h>

#include "screen/canvas.h"

namespace obrobka::testing {

// The colour a pixel shows: a pixel of colour 0 shows the background.
int shown(const Canvas& board, int px, int py);

// A point of a screen, the colour it shows, and what stands there.
struct Point {
    int x, y, color;
    const char* what;
};

// Whether every point shows its colour; a failure names each point that
// does not, with the colour it shows.
::testing::AssertionResult shows_points(const Canvas& board, std::span<const Point> points);

}  // namespace obrobka::testing
