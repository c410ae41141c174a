#pragma once
// One seedable random source (PCG32), so that a seed replays the same round on every machine.
//
// Integer ranges are half-open unless the inclusive form is asked for; float ranges are closed.
// No standard-library distribution is used: their results differ between library versions.

#include <cstdint>
#include <span>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { reseed(seed); }

    /// Restarts the sequence from SEED.
    void reseed(uint64_t seed);
    /// A uniform 32-bit value.
    uint32_t next_u32();
    /// Uniform in [low, high); returns low when high <= low.
    int range(int low, int high);
    /// Uniform in [low, high], both included; returns low when high < low.
    int range_inclusive(int low, int high);
    /// Uniform in [low, high], both ends reachable.
    float range(float low, float high);
    /// Uniform in [0, 1].
    float value();
    /// A uniform index into a list of COUNT items; 0 when COUNT is 0.
    size_t index(size_t count);
    /// A uniform pick from a non-empty list.
    template <class T> const T& pick(std::span<const T> items) { return items[index(items.size())]; }
    template <class Container> auto& pick(Container& items) { return items[index(items.size())]; }

  private:
    uint32_t bounded(uint32_t bound);
    uint64_t m_state = 0;
    uint64_t m_increment = 0;
};

} // namespace engine
