#include "platform/services/PushKey.h"

#include <chrono>
#include <random>

namespace engine {

namespace {

constexpr char KEY_ALPHABET[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
static_assert(sizeof KEY_ALPHABET == 65);

} // namespace

PushKeyGenerator::PushKeyGenerator(std::optional<uint64_t> seed) {
    if (seed) {
        m_state = *seed;
    } else {
        std::random_device device;
        m_state = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
}

// SplitMix64: a small generator with a full period, enough for the 72 random bits of a key.
uint64_t PushKeyGenerator::random_u64() {
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string PushKeyGenerator::next(int64_t now_ms) {
    if (now_ms < 0) {
        now_ms = 0;
    }
    if (now_ms <= m_last_ms) {
        // Same (or an earlier) millisecond: keep the last time and count the random part up by one.
        now_ms = m_last_ms;
        int digit = 11;
        while (digit >= 0 && m_last_random[digit] == 63) {
            m_last_random[digit] = 0;
            --digit;
        }
        if (digit >= 0) {
            ++m_last_random[digit];
        }
    } else {
        m_last_ms = now_ms;
        for (uint8_t& value : m_last_random) {
            value = static_cast<uint8_t>(random_u64() & 63);
        }
    }
    std::string key(KEY_LENGTH, '-');
    int64_t time = now_ms;
    for (int i = 7; i >= 0; --i) {
        key[i] = KEY_ALPHABET[time & 63];
        time >>= 6;
    }
    for (size_t i = 0; i < m_last_random.size(); ++i) {
        key[8 + i] = KEY_ALPHABET[m_last_random[i]];
    }
    return key;
}

std::string PushKeyGenerator::next() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return next(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace engine
