#include "shell/shell.h"

namespace obrobka {

void help() {}

}  // namespace obrobka
