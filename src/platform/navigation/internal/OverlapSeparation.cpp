/*
 * Finds overlaps by hashing the discs into buckets and summing, for each movable disc, a step away
 * from the neighbours it overlaps. The grid is rebuilt on each call and must be filled first,
 * since the push calculation reads the bucket ranges, entries and largest radius left in the
 * members. Positions are only read, so a disc's push does not depend on those already found for
 * others. The caller gets pushes and woken discs by index and does the moving.
 */
#include "platform/navigation/internal/OverlapSeparation.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::detail {
namespace {

/// Turn between the parting directions of successive ids: the golden angle spreads them evenly.
constexpr float GOLDEN_ANGLE = 2.39996323f;
/// Closer than this share of the radii summed, two discs count as on the same spot.
constexpr float SAME_SPOT = 1e-4f;

// Negative cells wrap to large unsigned values, which is well defined. MASK must be a power of two
// minus one. Different cells can share a bucket, so entries also carry their cell.
uint32_t hash_cell(int32_t x, int32_t z, uint32_t mask) {
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u)) & mask;
}

// The clamp keeps the value within int32_t before conversion. Flooring keeps cells equally wide
// across zero: -0.25 falls in cell -1, not 0.
int32_t cell_of(float coordinate, float inverse_cell) {
    return floor_to_int(clamp(coordinate * inverse_cell, -1.0e9f, 1.0e9f));
}

} // namespace

void OverlapSeparation::run(const std::vector<Disc>& discs, float cell_size, SeparationResult& out) {
    out.pushes.assign(discs.size(), Vec2{});
    out.woken.clear();
    // The pushes are already sized, so the caller can index them even after this return. The
    // negated comparison also turns away a NaN cell size.
    if (discs.size() < 2 || !(cell_size > 0.0f)) {
        return;
    }
    m_inverse_cell = 1.0f / cell_size;
    fill_grid(discs);
    m_woken.assign(discs.size(), 0);
    for (uint32_t index = 0; index < discs.size(); ++index) {
        if (discs[index].movable) {
            out.pushes[index] = push_of(discs, index, out);
        }
    }
}

void OverlapSeparation::fill_grid(const std::vector<Disc>& discs) {
    // Gives two to four times as many buckets as discs, and at least 64: 100 discs ask for 200 and
    // get 256, with mask 255.
    const uint32_t buckets = std::bit_ceil(static_cast<uint32_t>(std::max<size_t>(2 * discs.size(), 64)));
    m_bucket_mask = buckets - 1;
    m_bucket_start.assign(buckets + 1, 0);
    m_bucket_of.resize(discs.size());
    m_largest_radius = 0.0f;
    for (size_t i = 0; i < discs.size(); ++i) {
        const uint32_t bucket =
            hash_cell(cell_of(discs[i].x, m_inverse_cell), cell_of(discs[i].z, m_inverse_cell), m_bucket_mask);
        m_bucket_of[i] = bucket;
        // Counted one place up, so the running sum below leaves each bucket's start in its own
        // place: counts 2, 0, 3 become starts 0, 2, 2, 5.
        ++m_bucket_start[bucket + 1];
        m_largest_radius = std::max(m_largest_radius, discs[i].radius);
    }
    for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
        m_bucket_start[bucket + 1] += m_bucket_start[bucket];
    }
    m_entries.resize(discs.size());
    // A copy to advance while placing entries; the starts themselves must stay intact for the
    // lookups.
    m_cursor.assign(m_bucket_start.begin(), m_bucket_start.end() - 1);
    for (uint32_t i = 0; i < discs.size(); ++i) {
        const Disc& disc = discs[i];
        m_entries[m_cursor[m_bucket_of[i]]++] = {
            disc.x, disc.z, disc.radius, i, cell_of(disc.x, m_inverse_cell), cell_of(disc.z, m_inverse_cell)};
    }
}

Vec2 OverlapSeparation::push_of(const std::vector<Disc>& discs, uint32_t index, SeparationResult& out) {
    const Disc& self = discs[index];
    // Only the cells a disc it overlaps can stand in.
    const float reach_out = self.radius + m_largest_radius;
    // With cells of 4, a disc at 3.5 and both radii 0.5, the span 2.5 to 4.5 covers cells 0 and 1.
    const int32_t min_x = cell_of(self.x - reach_out, m_inverse_cell),
                  max_x = cell_of(self.x + reach_out, m_inverse_cell);
    const int32_t min_z = cell_of(self.z - reach_out, m_inverse_cell),
                  max_z = cell_of(self.z + reach_out, m_inverse_cell);
    Vec2 push;
    for (int32_t cell_x = min_x; cell_x <= max_x; ++cell_x) {
        for (int32_t cell_z = min_z; cell_z <= max_z; ++cell_z) {
            const uint32_t bucket = hash_cell(cell_x, cell_z, m_bucket_mask);
            const uint32_t begin = m_bucket_start[bucket];
            const uint32_t end = m_bucket_start[bucket + 1];
            const uint32_t count = end - begin;
            // Each disc starts at a place of its own, so the discs of one pile look at different neighbours.
            uint32_t at = count > NEIGHBOURS_PER_CELL ? begin + (index * 2654435761u) % count : begin;
            // Wraps round the bucket without visiting an entry twice: with 20 entries and a start
            // at offset 15 it sees 15 to 19, then 0 to 2. Entries of other cells in the bucket use
            // up the allowance too.
            for (uint32_t k = 0; k < std::min(count, NEIGHBOURS_PER_CELL); ++k, ++at) {
                if (at == end) {
                    at = begin;
                }
                const Entry& other = m_entries[at];
                // The cell test also stops a neighbour from counting twice when two visited cells
                // hash to the same bucket.
                if (other.index == index || other.cell_x != cell_x || other.cell_z != cell_z) {
                    continue; // itself, or another cell sharing the bucket
                }
                const float away_x = self.x - other.x;
                const float away_z = self.z - other.z;
                const float reach = self.radius + other.radius;
                const float distance_squared = away_x * away_x + away_z * away_z;
                if (distance_squared >= reach * reach) {
                    continue;
                }
                const float distance = std::sqrt(distance_squared);
                const float overlap = reach - distance;
                if (overlap <= OVERLAP_SLOP * reach) {
                    continue;
                }
                Vec2 direction;
                if (distance > SAME_SPOT * reach) {
                    direction = {away_x / distance, away_z / distance};
                } else {
                    // Dividing by a distance near zero would give no usable direction. Id 0 goes
                    // along (1, 0), id 1 along about (-0.74, 0.68).
                    const float angle = static_cast<float>(self.id) * GOLDEN_ANGLE;
                    direction = {std::cos(angle), std::sin(angle)};
                }
                // Two discs of radius 0.5 standing 0.8 apart overlap by 0.2, so each is pushed
                // 0.1.
                push = push + direction * (overlap * 0.5f);
                if (!discs[other.index].movable && m_woken[other.index] == 0) {
                    m_woken[other.index] = 1;
                    out.woken.push_back(other.index);
                }
            }
        }
    }
    const float length = push.length();
    const float limit = MAX_PUSH_SHARE * self.radius;
    // Scaling keeps the direction: radius 0.4 allows 0.2, so (0.3, 0.4) becomes (0.12, 0.16).
    return length > limit ? push * (limit / length) : push;
}

} // namespace engine::detail
