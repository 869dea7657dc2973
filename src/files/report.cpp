#include "files/files.h"

namespace obrobka {

void write(const float*, const float*, std::int16_t) {}

}  // namespace obrobka
