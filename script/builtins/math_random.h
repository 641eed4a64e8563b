// Math.random's generator: the 48-bit linear congruential generator
// X = (0x5DEECE66D * X + 0xB) mod 2^48, one state for the whole process.
#pragma once

#include <cstdint>

namespace zelph {

// X = t * 65536 + 0x330E (t: seconds, as a 32-bit number).
void SeedMathRandom(std::uint32_t t);
// The next X / 2^48, in [0, 1).
double NextMathRandom();

} // namespace zelph
