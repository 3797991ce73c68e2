/*
 * Produces repeatable pseudo-random numbers with xoshiro128** over one state shared by all
 * callers. The same seed gives the same sequence, so an extra call shifts every later result.
 */
#include "engine/core/Random.h"

namespace engine::random {

namespace {
uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x6A09E667u};

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint32_t splitmix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
} // namespace

void seed(uint32_t value) {
    uint64_t s = value;
    for (auto& word : state)
        word = splitmix(s);
    // An all-zero state would produce zeros forever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t next() {
    const uint32_t result = rotl(state[1] * 5, 7) * 9;
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 11);
    return result;
}

// The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float minus1To1() { return unit() * 2.0f - 1.0f; }

int range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Computed in 64 bits so the full int range cannot overflow; both ends are included, so 1..6
    // spans 6.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

} // namespace engine::random
