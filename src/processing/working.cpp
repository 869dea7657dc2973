#include "processing/pass.h"
#include "processing/processing.h"
#include "screen/graph_mode.h"
#include "widgets/arrow.h"

namespace obrobka {

void working() {
    // Each turn is one pass; "Next processing of array" starts the next
    // turn, so any number of passes keeps the same stack.
    for (;;) {
        release_saucer();
        closegraph();
        if (!enter_data()) break;
        const PassEnd end = results_screen();
        release_arrays();
        if (end == PassEnd::main_menu) {
            // Graphics starts afresh over the results screen.
            release_saucer();
            break;
        }
    }
}

}  // namespace obrobka
