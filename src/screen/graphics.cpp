#include "screen/graphics.h"

#include <cstdlib>

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/host.h"
#include "screen/keyboard.h"

namespace obrobka {

void* saucer = nullptr;
std::int16_t size = 0;

namespace {

int live_images = 0;

// "Ошибка открытия графики %s" in code page 866.
constexpr char graphics_failure[] =
    "\x8e\xe8\xa8\xa1\xaa\xa0 \xae\xe2\xaa\xe0\xeb\xe2\xa8\xef \xa3\xe0\xa0\xe4\xa8\xaa\xa8 %s";

// The arrowhead: tip (90, 90) to the upper left, a notch at (99, 98).
constexpr int outline[] = {90, 90, 110, 97, 99, 98, 100, 110, 90, 90};

}  // namespace

void video() {
    std::int16_t gdriver = 0;
    std::int16_t gmode = 0;
    initgraph(&gdriver, &gmode, " ");
    const auto errorcode = static_cast<std::int16_t>(graphresult());
    if (errorcode != 0) {
        printf(graphics_failure, grapherrormsg(errorcode));
        getch();
        host().end_program(1);
    }
}

void kursor() {
    setlinestyle(0, 0, 2);
    drawpoly(5, outline);
    size = static_cast<std::int16_t>(imagesize(89, 89, 111, 111));
    saucer = std::malloc(static_cast<std::size_t>(size));
    if (saucer == nullptr) {
        // Without memory for the image the menu goes on without a visible
        // cursor (the hot keys still work); the outline must not stay behind.
        const int color = getcolor();
        setcolor(0);
        drawpoly(5, outline);
        setcolor(color);
        return;
    }
    ++live_images;
    getimage(89, 89, 111, 111, saucer);
    putimage(89, 89, saucer, xor_put);
}

void release_saucer() {
    if (saucer == nullptr) return;
    std::free(saucer);
    saucer = nullptr;
    --live_images;
}

int sprite_images() { return live_images; }

void draw_saucer(std::int16_t X, std::int16_t Y) {
    if (saucer != nullptr) putimage(X, Y, saucer, xor_put);
}

}  // namespace obrobka
