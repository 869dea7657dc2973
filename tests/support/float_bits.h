#pragma once
// A float's bits and back, for the tests that compare floats bit for bit.

#include <cstdint>
#include <cstring>

namespace obrobka::testing {

inline std::uint32_t float_bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float float_from_bits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace obrobka::testing
