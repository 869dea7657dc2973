#include "widgets/arrow.h"

#include <cstdlib>
#include <optional>

#include "base/cp866.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/host.h"
#include "screen/keyboard.h"
#include "widgets/buttons.h"

namespace obrobka {

Sprite sprite;

namespace {

constexpr const char* graphics_failure = cp866<"Ошибка открытия графики ">.data();

// The sprite's box on the canvas where it is built, around the arrowhead.
constexpr Box sprite_box{89, 89, 111, 111};

// The arrowhead: tip (90, 90) to the upper left, a notch at (99, 98).
constexpr int outline[] = {90, 90, 110, 97, 99, 98, 100, 110, 90, 90};

}  // namespace

void video() {
    std::int16_t gdriver = 0;
    std::int16_t gmode = 0;
    initgraph(&gdriver, &gmode, " ");
    const auto errorcode = static_cast<std::int16_t>(graphresult());
    if (errorcode != 0) {
        printf("%s%s", graphics_failure, grapherrormsg(errorcode));
        getch();
        host().end_program(1);
    }
}

void kursor() {
    setlinestyle(0, 0, 2);
    drawpoly(5, outline);
    size = static_cast<std::int16_t>(imagesize(sprite_box.left, sprite_box.top, sprite_box.right, sprite_box.bottom));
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
    ++sprite.live_images;
    getimage(sprite_box.left, sprite_box.top, sprite_box.right, sprite_box.bottom, saucer);
    putimage(sprite_box.left, sprite_box.top, saucer, xor_put);
}

void release_saucer() {
    if (saucer == nullptr) return;
    std::free(saucer);
    saucer = nullptr;
    --sprite.live_images;
}

void reset_sprite() {
    release_saucer();
    sprite = Sprite{};
}

void draw_saucer(std::int16_t X, std::int16_t Y) {
    if (saucer != nullptr) putimage(X, Y, saucer, xor_put);
}

bool move_arrow(int code, std::int16_t& X, std::int16_t& Y) {
    switch (code) {
        case scan::up:
            if (Y > kr) Y = static_cast<std::int16_t>(Y - kr);
            return true;
        case scan::left:
            if (X > kr) X = static_cast<std::int16_t>(X - kr);
            return true;
        case scan::right:
            if (getmaxx() - kr - 10 > X) X = static_cast<std::int16_t>(X + kr);
            return true;
        case scan::down:
            if (getmaxy() - kr - 10 > Y) Y = static_cast<std::int16_t>(Y + kr);
            return true;
        default:
            return false;
    }
}

std::string keys_into(const Box& hit, std::int16_t X, std::int16_t Y) {
    std::string keys;
    // One step at a time by move_arrow's own rules, first across, then up
    // or down; a step that moves nothing is an edge the box lies beyond.
    const auto step = [&](std::uint8_t code, std::int16_t& along) {
        const std::int16_t before = along;
        move_arrow(code, X, Y);
        keys += '\0';
        keys += static_cast<char>(code);
        return along != before;
    };
    while (X <= hit.left || X >= hit.right) {
        if (!step(X <= hit.left ? scan::right : scan::left, X)) return {};
    }
    while (Y <= hit.top || Y >= hit.bottom) {
        if (!step(Y <= hit.top ? scan::down : scan::up, Y)) return {};
    }
    keys += static_cast<char>(key_enter);
    return keys;
}

namespace {

// The box of the button that Enter would fire with the arrow at (X, Y).
std::optional<PointedBox> pointed_by(std::span<const Box> hits, std::int16_t X, std::int16_t Y) {
    for (const Box& hit : hits) {
        if (hit.contains(X, Y)) return PointedBox{hit.left, hit.top, hit.right, hit.bottom};
    }
    return std::nullopt;
}

}  // namespace

ArrowWait::ArrowWait(std::span<const Box> hits, std::int16_t X, std::int16_t Y)
    : tap_(
          [hits, X, Y](int x, int y) {
              for (const Box& hit : hits) {
                  if (hit.contains(x, y)) return keys_into(hit, X, Y);
              }
              return std::string();
          },
          pointed_by(hits, X, Y)) {}

}  // namespace obrobka
