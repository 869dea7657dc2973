#include "files/files.h"

namespace obrobka {

void bmp(const char*, std::int16_t, std::int16_t) {}

}  // namespace obrobka
