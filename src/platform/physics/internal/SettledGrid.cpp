#include "platform/physics/internal/SettledGrid.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {
constexpr float CELL_LIMIT = 1.0e9f;
}

void SettledGrid::clear() {
    m_entries.clear();
    m_large.clear();
    m_all.clear();
}

int32_t SettledGrid::cell_of(float coordinate) {
    return floor_to_int(clamp(coordinate / CELL_SIZE, -CELL_LIMIT, CELL_LIMIT));
}

uint64_t SettledGrid::key_of(int32_t x, int32_t z) {
    return (uint64_t{static_cast<uint32_t>(x)} << 32) | static_cast<uint32_t>(z);
}

void SettledGrid::insert(uint32_t slot, const Bounds& bounds) {
    m_all.push_back(slot);
    const int32_t min_x = cell_of(bounds.min.x);
    const int32_t max_x = cell_of(bounds.max.x);
    const int32_t min_z = cell_of(bounds.min.z);
    const int32_t max_z = cell_of(bounds.max.z);
    if ((int64_t{max_x} - min_x + 1) * (int64_t{max_z} - min_z + 1) > MAX_CELLS) {
        m_large.push_back(slot);
        return;
    }
    for (int32_t x = min_x; x <= max_x; ++x) {
        for (int32_t z = min_z; z <= max_z; ++z) {
            m_entries.push_back({key_of(x, z), slot});
        }
    }
}

void SettledGrid::finish() {
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.slot < b.slot;
    });
}

size_t SettledGrid::lower_bound(uint64_t cell) const {
    return static_cast<size_t>(
        std::lower_bound(m_entries.begin(), m_entries.end(), cell,
                         [](const Entry& entry, uint64_t value) { return entry.cell < value; }) -
        m_entries.begin());
}

} // namespace engine::physics_detail
