#include "files/files.h"

namespace obrobka {

void pd() {}
void pc() {}

}  // namespace obrobka
