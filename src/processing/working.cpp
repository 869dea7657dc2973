#include "processing/processing.h"

namespace obrobka {

float* x = nullptr;
float* y = nullptr;
std::int16_t q = 0;

void working() {}

}  // namespace obrobka
