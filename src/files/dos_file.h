#pragma once
// Opening the files the program reads: the name is matched without regard
// to letter case in the current directory, and a directory is not a file
// (on the old system it could not be opened at all). A pipe or device is
// read without waiting: what it holds at the moment is what it gives.

#include <cstdio>

namespace obrobka {

// The open file, or null when there is none to read.
std::FILE* open_for_reading(const char* name);

}  // namespace obrobka
