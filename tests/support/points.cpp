/*
 * Compares what chosen pixels of a canvas display with a table of expected colours and gathers the
 * mismatches into one assertion message.
 */
#include "support/points.h"

namespace obrobka::testing {

int shown(const Canvas& board, int px, int py) {
    const int color = board.at(px, py);
    return color == 0 ? board.settings.background : color;
}

::testing::AssertionResult shows_points(const Canvas& board, std::span<const Point> points) {
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    // The failure text builds up during the loop, and this flag decides whether it is returned; an
    // empty table succeeds.
    bool all_shown = true;
    for (const Point& p : points) {
        const int color = shown(board, p.x, p.y);
        if (color == p.color) continue;
        all_shown = false;
        result << "\n" << p.what << " at (" << p.x << ", " << p.y << ") shows " << color << ", not " << p.color;
    }
    return all_shown ? ::testing::AssertionSuccess() : result;
}

}  // namespace obrobka::testing
