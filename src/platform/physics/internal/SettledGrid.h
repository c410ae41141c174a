#pragma once
// A ground-plane grid of the colliders that stay where they are (a city's storeys), built once they have
// settled and kept until another settles, so queries and contacts stop re-reading and re-gridding them.
//
// It holds slot indices and their bounds only; which slots are settled, and whether they still are, is
// the contact store's business. The cells are a dense array over the rectangle the entries cover (coarser
// cells when that rectangle is wide), so a lookup is an index, not a search. Each cell keeps its entries'
// bounds, so most are passed over without reading their slots. `visit` may name a slot more than once (one
// that covers several cells) and names slots that have since left or moved: callers check and deduplicate.

#include "platform/physics/internal/Narrow.h"

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class SettledGrid {
  public:
    /// Finest cell size on the ground plane: about a storey's width, so a short ray looks at a few cells.
    static constexpr float CELL_SIZE = 4.0f;
    /// Entries covering more cells than this are visited by every lookup instead.
    static constexpr int64_t MAX_CELLS = 64;

    /// Empties the grid (keeps the buffers).
    void clear();
    /// Adds SLOT with BOUNDS; call `finish` after the last.
    void insert(uint32_t slot, const Bounds& bounds);
    /// Lays out the cells; the grid answers `visit` from now on.
    void finish();
    /// Calls VISIT(slot) for each entry whose bounds (as inserted) overlap AREA.
    template <class Visit> void visit(const Bounds& area, Visit&& visit) const;

  private:
    struct Item {
        Bounds bounds;
        uint32_t slot;
    };
    struct CellRange {
        int32_t min_x, max_x, min_z, max_z;
    };
    /// The cells AREA meets, clipped to the grid (empty when min > max).
    [[nodiscard]] CellRange cells_of(const Bounds& area) const;
    [[nodiscard]] int32_t cell_of(float offset) const;
    [[nodiscard]] int32_t cell_x(float x) const;
    [[nodiscard]] int32_t cell_z(float z) const;

    std::vector<Item> m_pending;
    std::vector<Item> m_large;
    std::vector<Item> m_all;            ///< every entry, for an area wider than the grid is worth
    std::vector<uint32_t> m_cell_start; ///< per cell (x major), where its entries begin in m_cell_items
    std::vector<Item> m_cell_items;
    float m_origin_x = 0.0f;
    float m_origin_z = 0.0f;
    float m_inverse_size = 1.0f / CELL_SIZE;
    int32_t m_cells_x = 0;
    int32_t m_cells_z = 0;
};

template <class Visit> void SettledGrid::visit(const Bounds& area, Visit&& visit) const {
    const auto offer = [&](const Item& item) {
        if (bounds_overlap(item.bounds, area, 0.0f)) {
            visit(item.slot);
        }
    };
    for (const Item& item : m_large) {
        offer(item);
    }
    if (m_cells_x == 0) {
        return; // only large ones, or none
    }
    const CellRange range = cells_of(area);
    if (range.min_x > range.max_x || range.min_z > range.max_z) {
        return;
    }
    const int64_t cells = (int64_t{range.max_x} - range.min_x + 1) * (int64_t{range.max_z} - range.min_z + 1);
    if (cells > static_cast<int64_t>(m_all.size())) {
        for (const Item& item : m_all) { // a long ray: every entry once costs less than every cell
            offer(item);
        }
        return;
    }
    for (int32_t x = range.min_x; x <= range.max_x; ++x) {
        const size_t row = static_cast<size_t>(x) * static_cast<size_t>(m_cells_z);
        for (int32_t z = range.min_z; z <= range.max_z; ++z) {
            const size_t cell = row + static_cast<size_t>(z);
            for (uint32_t i = m_cell_start[cell]; i < m_cell_start[cell + 1]; ++i) {
                offer(m_cell_items[i]);
            }
        }
    }
}

} // namespace engine::physics_detail
