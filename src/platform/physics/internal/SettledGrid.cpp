#include "platform/physics/internal/SettledGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

/// Cells in the dense array at most: enough for a city at the finest size, coarser beyond.
constexpr int64_t MAX_GRID_CELLS = 1 << 16;
constexpr float CELL_LIMIT = 1.0e9f;

int64_t span_cells(float low, float high, float size) {
    return static_cast<int64_t>(std::floor(clamp((high - low) / size, 0.0f, CELL_LIMIT))) + 1;
}

} // namespace

void SettledGrid::clear() {
    m_pending.clear();
    m_large.clear();
    m_all.clear();
    m_cell_start.clear();
    m_cell_items.clear();
    m_cells_x = 0;
    m_cells_z = 0;
}

void SettledGrid::insert(uint32_t slot, const Bounds& bounds) {
    m_all.push_back({bounds, slot});
    if (span_cells(bounds.min.x, bounds.max.x, CELL_SIZE) * span_cells(bounds.min.z, bounds.max.z, CELL_SIZE) >
        MAX_CELLS) {
        m_large.push_back({bounds, slot});
    } else {
        m_pending.push_back({bounds, slot});
    }
}

int32_t SettledGrid::cell_of(float offset) const {
    // Clamped to just outside the grid, then truncated one cell up (truncation is floor there, and cheaper):
    // monotonic, so an area that overlaps an entry's bounds meets one of its cells.
    const float cells = clamp(offset * m_inverse_size, -1.0f, static_cast<float>(std::max(m_cells_x, m_cells_z)));
    return static_cast<int32_t>(cells + 1.0f) - 1;
}

int32_t SettledGrid::cell_x(float x) const {
    return cell_of(x - m_origin_x);
}

int32_t SettledGrid::cell_z(float z) const {
    return cell_of(z - m_origin_z);
}

void SettledGrid::finish() {
    if (m_pending.empty()) {
        return;
    }
    Bounds span = m_pending.front().bounds;
    for (const Item& entry : m_pending) {
        span.min.x = std::min(span.min.x, entry.bounds.min.x);
        span.min.z = std::min(span.min.z, entry.bounds.min.z);
        span.max.x = std::max(span.max.x, entry.bounds.max.x);
        span.max.z = std::max(span.max.z, entry.bounds.max.z);
    }
    float size = CELL_SIZE;
    while (span_cells(span.min.x, span.max.x, size) * span_cells(span.min.z, span.max.z, size) > MAX_GRID_CELLS) {
        size *= 2.0f;
    }
    m_origin_x = span.min.x;
    m_origin_z = span.min.z;
    m_inverse_size = 1.0f / size;
    m_cells_x = static_cast<int32_t>(span_cells(span.min.x, span.max.x, size));
    m_cells_z = static_cast<int32_t>(span_cells(span.min.z, span.max.z, size));
    m_cell_start.assign(static_cast<size_t>(m_cells_x) * static_cast<size_t>(m_cells_z) + 1, 0);
    for (const bool fill : {false, true}) {
        for (const Item& entry : m_pending) {
            const CellRange range = cells_of(entry.bounds);
            for (int32_t x = range.min_x; x <= range.max_x; ++x) {
                for (int32_t z = range.min_z; z <= range.max_z; ++z) {
                    const size_t cell =
                        static_cast<size_t>(x) * static_cast<size_t>(m_cells_z) + static_cast<size_t>(z);
                    if (fill) {
                        m_cell_items[m_cell_start[cell]++] = entry;
                    } else {
                        ++m_cell_start[cell + 1];
                    }
                }
            }
        }
        if (!fill) {
            for (size_t cell = 0; cell + 1 < m_cell_start.size(); ++cell) {
                m_cell_start[cell + 1] += m_cell_start[cell];
            }
            m_cell_items.resize(m_cell_start.back());
        } else {
            // Filling moved each start to the next cell's: shift back.
            for (size_t cell = m_cell_start.size() - 1; cell > 0; --cell) {
                m_cell_start[cell] = m_cell_start[cell - 1];
            }
            m_cell_start[0] = 0;
        }
    }
}

SettledGrid::CellRange SettledGrid::cells_of(const Bounds& area) const {
    // Below the grid's lowest cell means left of every entry (the sign of a difference is exact); past the
    // highest one may still round onto an entry's last cell, so that end is clipped, not dropped.
    const int32_t high_x = cell_x(area.max.x);
    const int32_t high_z = cell_z(area.max.z);
    return {std::clamp(cell_x(area.min.x), 0, m_cells_x - 1), high_x < 0 ? -1 : std::min(high_x, m_cells_x - 1),
            std::clamp(cell_z(area.min.z), 0, m_cells_z - 1), high_z < 0 ? -1 : std::min(high_z, m_cells_z - 1)};
}

} // namespace engine::physics_detail
