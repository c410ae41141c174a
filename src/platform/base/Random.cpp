/*
 * Advances a 64-bit linear congruential state and scrambles each old state into 32 output bits.
 * Every other draw is built on that step, so the number and order of calls decide what a seed
 * replays. Integer ranges go through bounded, which may draw more than once; empty ones return
 * early and leave the sequence where it was.
 */
#include "platform/base/Random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
    m_state = 0;
    // The increment must be odd for the state to run through all 2^64 values before repeating.
    m_increment = (seed << 1u) | 1u;
    next_u32();
    m_state += seed;
    next_u32();
}

uint32_t Random::next_u32() {
    const uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rotation is 0.
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

// Lemire's multiply-and-reject: uniform without modulo bias.
uint32_t Random::bounded(uint32_t bound) {
    uint64_t product = static_cast<uint64_t>(next_u32()) * bound;
    auto low = static_cast<uint32_t>(product);
    if (low < bound) {
        // This is 2^32 mod bound: for bound 6 it is 4, so low parts 0 to 3 are redrawn.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = static_cast<uint64_t>(next_u32()) * bound;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32u);
}

int Random::range(int low, int high) {
    if (high <= low) {
        return low;
    }
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(high) - low);
    return static_cast<int>(static_cast<int64_t>(low) + bounded(span));
}

int Random::range_inclusive(int low, int high) {
    if (high < low) {
        return low;
    }
    const int64_t span = static_cast<int64_t>(high) - low + 1;
    // The full int range holds 2^32 values, one too many for a uint32_t bound, so a raw draw
    // covers it.
    if (span > static_cast<int64_t>(UINT32_MAX)) {
        return static_cast<int>(static_cast<int64_t>(low) + next_u32());
    }
    return static_cast<int>(static_cast<int64_t>(low) + bounded(static_cast<uint32_t>(span)));
}

float Random::value() {
    return static_cast<float>(static_cast<double>(next_u32()) / 4294967295.0);
}

float Random::range(float low, float high) {
    const float t = value();
    const float result = low + (high - low) * t;
    // Rounding must never step outside the closed range.
    if (low <= high) {
        return result < low ? low : (result > high ? high : result);
    }
    return result;
}

size_t Random::index(size_t count) {
    if (count == 0) {
        return 0;
    }
    return bounded(static_cast<uint32_t>(count));
}

} // namespace engine
