/*
 * Puts the screen layer back to its starting state through its modules' resets, sprite first and
 * key queue last.
 */
#include "screen/screen.h"

#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/graphics.h"
#include "screen/keyboard.h"

namespace obrobka {

void reset_screen() {
    reset_sprite();
    reset_canvas();
    reset_graph_mode();
    reset_console();
    clear_keys();
}

}  // namespace obrobka
