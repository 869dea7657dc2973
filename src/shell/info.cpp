#include "shell/shell.h"

namespace obrobka {

void info() {}

}  // namespace obrobka
