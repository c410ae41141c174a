#pragma once
// Child keys made on the device: 20 characters, ordered by creation time, unique.
//
// The first 8 characters are the creation time in milliseconds, the last 12 random; both use an
// alphabet whose byte order is its value order ("-0-9A-Z_a-z"), so keys sort as they were made. Two
// keys made in the same millisecond by one generator keep their order: the second's random part is the
// first's plus one. The random part comes from the operating system's random source unless a seed is
// given (tests), so two devices do not make the same key.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class PushKeyGenerator {
  public:
    static constexpr size_t KEY_LENGTH = 20;

    /// SEED: a fixed random sequence (tests); none: the system's random source.
    explicit PushKeyGenerator(std::optional<uint64_t> seed = std::nullopt);
    /// A new key for the time NOW_MS (milliseconds since the epoch).
    std::string next(int64_t now_ms);
    /// A new key for the current system time.
    std::string next();

  private:
    uint64_t random_u64();
    int64_t m_last_ms = -1;
    std::array<uint8_t, 12> m_last_random{};
    uint64_t m_state = 0;
};

} // namespace engine
