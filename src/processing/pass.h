#pragma once
// The two halves of a processing pass, for working and the tests.

namespace obrobka {

// Data entry in text mode: the count, then the elements of x and y, twenty
// prompts to a page. A refused reply is erased and its prompt waits again.
// Returns false, with nothing allocated, when the count is 0; otherwise the
// arrays hold q elements each.
bool enter_data();

// Frees the arrays of the pass; q becomes 0.
void release_arrays();

// How the results screen was left.
enum class PassEnd { next_pass, main_menu };

// Starts graphics, draws the results of x and y and runs the screen's
// cursor menu until the next pass or the way back to the menu is chosen.
// The sprite it builds is still alive when it returns.
PassEnd results_screen();

}  // namespace obrobka
