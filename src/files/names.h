#pragma once
// File names are matched without regard to letter case, as on the old
// system: "obrob.txt" and "Obrob.txt" name one file.

#include <string>

namespace obrobka {

// The name of the entry of the current directory that matches name without
// regard to ASCII letter case, preferring an exact match, then the first in
// byte order of names; name itself when no entry matches (so that a new
// file gets the name as given).
std::string resolve_name(const std::string& name);

}  // namespace obrobka
