#pragma once
// File names are matched without regard to letter case, as on the old
// system: "obrob.txt" and "Obrob.txt" name one file.

#include <string>

namespace obrobka {

// The results file: appended to, shown and deleted under this name.
inline constexpr const char* results_file_name = "Obrob.txt";

// The name of the entry of the current directory that matches name without
// regard to ASCII letter case, preferring an exact match, then the first in
// byte order of names; name itself when no entry matches (so that a new
// file gets the name as given).
//
// The results file is one file whatever spelling asks for it: any spelling
// of its name resolves as results_file_name does, so that the viewer, the
// copy and the delete always reach the same entry.
std::string resolve_name(const std::string& name);

// A file the program ships (theory.txt, Welcome.bmp): the current
// directory's entry of that name (resolve_name) when it has one, else the
// installed copy in folder when that is a file, else name. An empty folder
// is the current directory alone.
std::string shipped_file(const std::string& name, const std::string& folder);

}  // namespace obrobka
