#pragma once
// Pushes overlapping agents apart on the ground plane, whether they walk or stand.
//
// DetourCrowd resolves overlaps only between walking agents, and two on exactly the same spot only when
// they already move; agents created on one spot and arrived stay a pile. This pass takes every agent as a
// disc and gives each one that may move a push out of the discs it overlaps: half of each overlap (the
// other disc takes the other half), summed, and at most MAX_PUSH_SHARE of its radius per frame. Discs on
// exactly the same spot part along directions drawn from their ids. A grid on the ground plane finds
// neighbours; each disc looks at no more than NEIGHBOURS_PER_CELL entries of each cell within its reach,
// so a pile of thousands costs what a crowd does and spreads from its edge outwards.
// Plain data in, plain data out; no Detour types. Buffers keep their capacity from call to call.

#include "platform/base/Math.h"

#include <cstdint>
#include <vector>

namespace engine::detail {

/// Overlaps smaller than this share of the radii summed are left alone, so packed agents can rest.
constexpr float OVERLAP_SLOP = 0.02f;
/// A disc moves at most this share of its radius per call.
constexpr float MAX_PUSH_SHARE = 0.5f;
/// Entries of one grid cell a disc looks at.
constexpr uint32_t NEIGHBOURS_PER_CELL = 8;

/// One agent as the pass sees it.
struct Disc {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
    uint32_t id = 0;      ///< steady from frame to frame: picks the parting direction on a shared spot
    bool movable = false; ///< gets a push; others only push (resting agents)
};

/// What one call found.
struct SeparationResult {
    std::vector<Vec2> pushes;    ///< per disc (x, z); zero for discs that are not movable or free
    std::vector<uint32_t> woken; ///< discs not movable that a movable one overlaps, each once
};

class OverlapSeparation {
  public:
    /// Fills OUT for DISCS. CELL_SIZE [> 0]: larger cells mean fewer of them to visit, each fuller.
    void run(const std::vector<Disc>& discs, float cell_size, SeparationResult& out);

  private:
    void fill_grid(const std::vector<Disc>& discs);
    [[nodiscard]] Vec2 push_of(const std::vector<Disc>& discs, uint32_t index, SeparationResult& out);

    /// A disc in the grid, copied so that a cell is scanned without reaching back into the discs.
    struct Entry {
        float x, z, radius;
        uint32_t index;
        int32_t cell_x, cell_z;
    };

    float m_inverse_cell = 1.0f;
    float m_largest_radius = 0.0f;
    std::vector<uint32_t> m_bucket_start; // per bucket, where its entries begin (one extra at the end)
    std::vector<uint32_t> m_cursor;
    std::vector<Entry> m_entries;      // grouped by bucket
    std::vector<uint32_t> m_bucket_of; // per disc
    std::vector<uint8_t> m_woken;      // per disc, already listed in woken
    uint32_t m_bucket_mask = 0;
};

} // namespace engine::detail
