/*
 * Draws buttons in two passes, bars and labels, each in whatever colour the caller has set
 * beforehand.
 */
#include "widgets/buttons.h"

#include "screen/canvas.h"

namespace obrobka {

void draw_button_bars(std::span<const Button> buttons) {
    for (const Button& button : buttons) {
        bar3d(button.drawn.left, button.drawn.top, button.drawn.right, button.drawn.bottom, 7, 1);
    }
}

void draw_button_labels(std::span<const Button> buttons) {
    for (const Button& button : buttons) {
        for (const TextAt& line : button.label) {
            // "Exit" fills one slot and leaves the second null; "To look" / "the file" fills both.
            if (line.text != nullptr) outtextxy(line.x, line.y, line.text);
        }
    }
}

}  // namespace obrobka
