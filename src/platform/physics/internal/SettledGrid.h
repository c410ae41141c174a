#pragma once
// A ground-plane grid of the colliders that stay where they are (a city's storeys), built once they have
// settled and kept until another settles, so queries and contacts stop re-reading and re-gridding them.
//
// It holds slot indices and their bounds only; which slots are settled, and whether they still are, is
// the contact store's business. `visit` may name a slot more than once (one that covers several cells)
// and names slots that have since left or moved: callers check and deduplicate.

#include "platform/physics/internal/Narrow.h"

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class SettledGrid {
  public:
    /// Cell size on the ground plane: about a storey's width, so a short ray looks at a few cells.
    static constexpr float CELL_SIZE = 4.0f;
    /// Entries covering more cells than this are visited by every query instead.
    static constexpr int64_t MAX_CELLS = 64;

    /// Empties the grid (keeps the buffers).
    void clear();
    /// Adds SLOT with BOUNDS; call `finish` after the last.
    void insert(uint32_t slot, const Bounds& bounds);
    /// Sorts what was inserted by cell; the grid answers `visit` from now on.
    void finish();
    /// Calls VISIT(slot) for each entry whose cells meet AREA (grown by nothing), and for every large one.
    template <class Visit> void visit(const Bounds& area, Visit&& visit) const;

  private:
    struct Entry {
        uint64_t cell;
        uint32_t slot;
    };
    [[nodiscard]] static int32_t cell_of(float coordinate);
    [[nodiscard]] static uint64_t key_of(int32_t x, int32_t z);
    [[nodiscard]] size_t lower_bound(uint64_t cell) const;

    std::vector<Entry> m_entries;  ///< sorted by cell once finished
    std::vector<uint32_t> m_large;
    std::vector<uint32_t> m_all;   ///< every slot inserted, for an area wider than the grid is worth
};

template <class Visit> void SettledGrid::visit(const Bounds& area, Visit&& visit) const {
    for (const uint32_t slot : m_large) {
        visit(slot);
    }
    const int32_t min_x = cell_of(area.min.x);
    const int32_t max_x = cell_of(area.max.x);
    const int32_t min_z = cell_of(area.min.z);
    const int32_t max_z = cell_of(area.max.z);
    const int64_t cells = (int64_t{max_x} - min_x + 1) * (int64_t{max_z} - min_z + 1);
    if (cells > static_cast<int64_t>(m_all.size())) {
        for (const uint32_t slot : m_all) {  // a long ray: every entry once costs less than every cell
            visit(slot);
        }
        return;
    }
    for (int32_t x = min_x; x <= max_x; ++x) {
        for (int32_t z = min_z; z <= max_z; ++z) {
            const uint64_t cell = key_of(x, z);
            for (size_t i = lower_bound(cell); i < m_entries.size() && m_entries[i].cell == cell; ++i) {
                visit(m_entries[i].slot);
            }
        }
    }
}

} // namespace engine::physics_detail
