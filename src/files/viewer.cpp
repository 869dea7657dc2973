#include "files/files.h"

namespace obrobka {

void read(const char*) {}

}  // namespace obrobka
