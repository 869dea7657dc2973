#pragma once
// Where the running program itself is, for the files and the program
// installed beside it.

#include <string>

namespace obrobka {

// This program's own path, absolute: as the kernel names it
// (/proc/self/exe), else the name it was started by when that is absolute
// (a shell's search of PATH gives one), with its links resolved; empty when
// neither is there. Never a name relative to the current folder, where
// anybody may have put a program of that name.
std::string own_path();

}  // namespace obrobka
