#pragma once
// The push buttons of the screens with the arrow cursor (arrow.h): where
// each is drawn, where Enter fires it, and its label.

#include <array>
#include <span>

namespace obrobka {

// A box on the canvas, its corners included.
struct Box {
    int left, top, right, bottom;
    // Strictly inside: a position on the border counts as outside.
    constexpr bool contains(int px, int py) const { return px > left && px < right && py > top && py < bottom; }
};

// A text at its place on the canvas.
struct TextAt {
    int x, y;
    const char* text;
};

// A push button of a screen with the arrow: the raised bar drawn, the box in
// which Enter fires, and its label of one or two lines.
struct Button {
    Box drawn;
    Box hit;
    std::array<TextAt, 2> label;  // the second line's text null for one line
};

// A button that Enter fires where it is drawn, its label of one line or two.
constexpr Button button(Box drawn, TextAt first, TextAt second = {0, 0, nullptr}) {
    return {drawn, drawn, {first, second}};
}

// The same button firing from `pixels` above its drawn top as well.
constexpr Button reaching_above(Button button, int pixels) {
    button.hit.top -= pixels;
    return button;
}

// The raised bars of the buttons, in the current colour and fill.
void draw_button_bars(std::span<const Button> buttons);
// The buttons' labels, in the current colour and text style.
void draw_button_labels(std::span<const Button> buttons);

}  // namespace obrobka
