#pragma once
// A call the program's own code must never make (a cell or pixel off the
// screen, a format line input does not take): the message on standard error
// and an abort, in every build.

#include <cstdio>
#include <cstdlib>

namespace obrobka {

[[noreturn]] inline void programming_error(const char* what) {
    std::fprintf(stderr, "obrobka: %s\n", what);
    std::abort();
}

}  // namespace obrobka
