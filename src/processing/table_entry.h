#pragma once
// Tables at the count prompt: while it waits with nothing typed, a pasted
// table of two columns or a data file dropped on the window enters the pass
// as if typed, the count, then every x, then every y, through the normal
// entry with its echo, pages and refusals. A pasted text with two fields or
// more on any line is such a table, or refused whole with the table
// reader's reason; a column of numbers is typed as it is.

#include "screen/table_input.h"

namespace obrobka {

// The hooks that the count prompt sets while it reads.
const TableInput& count_prompt_tables();

}  // namespace obrobka
