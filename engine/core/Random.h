#pragma once
#include <cstdint>

namespace engine {

// The one source of randomness: a uniform 32-bit generator (xoshiro128**), seedable.
namespace random {
void seed(uint32_t value);
uint32_t next();
// Uniform in [0, 1).
float unit();
// Uniform in [-1, 1).
float minus1To1();
// Uniform integer in [lo, hi], both included; lo when hi < lo.
int range(int lo, int hi);
} // namespace random

} // namespace engine
