/*
 * Finds which colliders touch in a step and turns the change since the step before into enter and
 * exit events. A step calls refresh_shapes, find_pairs, diff and finish in that order: the first
 * brings shapes and cells up to date, the second fills current with sorted pair keys, the third
 * compares it with previous, and the last makes it the new previous and releases emptied slots.
 * Solids that stay still are settled into a grid of their own, and epochs, versions and stale
 * flags tell when results kept from earlier can be used again.
 */
#include "platform/physics/internal/Contacts.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace engine::physics_detail {
namespace {

// Stays inside int32_t, whose largest value is about 2.147e9, so cell_of gets a cell number that
// fits; places farther out share the outermost cell.
constexpr float CELL_LIMIT = 1.0e9f;
/// Fewer pair keys than this are sorted by comparison, more by radix.
constexpr size_t SMALL_SORT = 512;

// The casts make the products wrap instead of overflowing a signed type. MASK is a power of two
// less one, so cell (1, 0) with mask 63 lands in bucket 73856093 & 63 = 29. Different cells may
// share a bucket, which test_entries sorts out.
uint32_t hash_cell(int32_t x, int32_t z, uint32_t mask) {
    return ((static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u)) & mask;
}

// Widened before subtracting: with cells up to 1.0e9 either way a side can be about 2.0e9 cells
// and the product about 4.0e18, which int64_t holds. Cells 2..4 by 0..1 give 3 * 2 = 6.
int64_t cell_count(const Slot& slot) {
    return (int64_t{slot.cell_max_x} - slot.cell_min_x + 1) * (int64_t{slot.cell_max_z} - slot.cell_min_z + 1);
}

// Compares bits, not values, so an unchanged NaN equals itself and does not force a remake every
// time; a change from 0.0 to -0.0 costs one needless remake.
template <class T> bool same_bits(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(float) == 0, "floats only, no padding");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The sizes a shape is made from, read where they live (no call through the collider's table).
Vec3 sizes_of(const ShapeSource& source) {
    const ShapeSizeFields& fields = source.fields;
    if (fields.size != nullptr) {
        return *fields.size;
    }
    return {fields.radius != nullptr ? *fields.radius : 0.0f, fields.height != nullptr ? *fields.height : 0.0f, 0.0f};
}

void warn_bad_shape(const Collider& collider) {
    log_item(LogItem::PHYSICS_BAD_COLLIDER,
             "physics: " + std::string(collider.type_name()) + " on '" + collider.object().name +
                 "' has a negative or non-finite size or position; it is left out of contacts and queries");
}

} // namespace

uint32_t Contacts::add(Collider& collider, Object* body_object, bool moving, bool controller) {
    uint32_t index;
    if (!free_slots.empty()) {
        index = free_slots.back();
        free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        sources.emplace_back();
        probe_memos.emplace_back();
    }
    // Clears what the slot's former collider touched, so probe_settled cannot reuse it.
    probe_memos[index] = ProbeMemo{};
    Slot& slot = slots[index];
    slot = Slot{};
    slot.collider = &collider;
    slot.object = &collider.object();
    slot.body_object = body_object;
    slot.moving = moving;
    slot.controller = controller;
    sources[index] = ShapeSource{};
    // Holds pointers to the collider's own size fields, so the collider must stay where it is in
    // memory while registered.
    sources[index].fields = collider.shape_size_fields();
    index_stale = true;
    loose_stale = true;
    return index;
}

const std::vector<uint32_t>* Contacts::query_candidates(uint32_t layer_mask, uint64_t layer_writes) {
    if (layer_mask == 0xffffffffu) {
        return nullptr;
    }
    // Removal does not mark the index stale: an emptied slot stays listed, passes_filter drops it,
    // and add marks the index before the number serves again.
    if (index_stale || indexed_layer_writes != layer_writes) {
        for (std::vector<uint32_t>& list : layer_slots) {
            list.clear();
        }
        for (uint32_t index = 0; index < slots.size(); ++index) {
            const Slot& slot = slots[index];
            const int layer = slot.collider != nullptr ? static_cast<int>(slot.object->layer) : -1;
            if (layer >= 0 && layer < 32) {
                layer_slots[static_cast<size_t>(layer)].push_back(index);
            }
        }
        index_stale = false;
        indexed_layer_writes = layer_writes;
    }
    if (std::has_single_bit(layer_mask)) {
        return &layer_slots[static_cast<size_t>(std::countr_zero(layer_mask))];
    }
    size_t total = 0;
    for (uint32_t rest = layer_mask; rest != 0; rest &= rest - 1) {
        total += layer_slots[static_cast<size_t>(std::countr_zero(rest))].size();
    }
    if (2 * total > slots.size()) {
        return nullptr; // most of them: a walk in order is cheaper than merging
    }
    query_slots.clear();
    for (uint32_t rest = layer_mask; rest != 0; rest &= rest - 1) {
        const std::vector<uint32_t>& list = layer_slots[static_cast<size_t>(std::countr_zero(rest))];
        query_slots.insert(query_slots.end(), list.begin(), list.end());
    }
    // A slot is on one layer, so the joined lists hold no number twice and need sorting alone. The
    // buffer is shared and is overwritten by the next merge.
    std::sort(query_slots.begin(), query_slots.end());
    return &query_slots;
}

void Contacts::remove(uint32_t index) {
    if (index < slots.size() && slots[index].collider != nullptr) {
        // The other fields mostly stay, since diff still reads trigger for pairs in previous that
        // name this slot.
        slots[index].collider = nullptr;
        slots[index].valid = false;
        if (slots[index].settled) {
            ++settled_epoch;
        }
        slots[index].settled = false;
        loose_stale = true;
        // Not free yet: events and previous may name this number until finish has dropped its
        // pairs.
        released_slots.push_back(index);
    }
}

// Floors instead of truncating, so with a cell size of 3 the coordinate 7.5 falls in cell 2 and
// -0.5 in cell -1, not in 0 with its positive neighbours.
int32_t Contacts::cell_of(float coordinate) const {
    return floor_to_int(clamp(coordinate / cell_size, -CELL_LIMIT, CELL_LIMIT));
}

// Remakes the shape when the pose, centre or sizes differ from those it was last made from, and
// returns whether it did. A remake restarts the count of still steps and unsettles the slot.
bool Contacts::remake_shape(Slot& slot) {
    ShapeSource& source = sources[static_cast<size_t>(&slot - slots.data())];
    const Pose pose = slot.object->world_pose();
    const Vec3 sizes = sizes_of(source);
    if (source.made && same_bits(pose, source.pose) && same_bits(slot.collider->centre, source.centre) &&
        same_bits(sizes, source.sizes)) {
        return false;
    }
    source.pose = pose;
    source.centre = slot.collider->centre;
    source.sizes = sizes;
    source.made = true;
    // Tells probe_still_holds that pairs remembered for the old shape no longer count.
    ++source.version;
    slot.shape = slot.collider->shape_at(pose);
    slot.shape_ok = slot.shape.is_valid();
    if (slot.shape_ok) {
        slot.bounds = bounds_of(slot.shape);
    }
    slot.still_steps = 0;
    if (slot.settled) {
        unsettle(slot);
    }
    return true;
}

void Contacts::settle(Slot& slot) {
    slot.object->watch_pose(); // so a lookup learns of its moves without reading every settled pose
    slot.settled = true;
    ++settled_epoch;
    // Marks the grid instead of inserting now, so any number of slots settling in one step cost a
    // single rebuild after the loop in refresh_shapes.
    grid_stale = true;
    loose_stale = true;
}

void Contacts::unsettle(Slot& slot) {
    // Its cells stay in the grid until the next rebuild; lookups skip a slot that is not settled.
    slot.settled = false;
    ++settled_epoch;
    loose_stale = true;
}

// Brings one slot up to date for this step and returns whether it takes part. valid drops to false
// first, so each early return leaves the slot out.
bool Contacts::refresh_slot(Slot& slot) {
    Collider& collider = *slot.collider;
    slot.valid = false;
    // Left out, the slot makes no pairs this step, so diff sees its touches as ended.
    if (collider.object().removal_pending()) {
        if (slot.settled) {
            unsettle(slot);
        }
        return false;
    }
    // remake_shape has to run first, because it resets the count. The count stops at SETTLE_STEPS
    // and so cannot overflow.
    if (!remake_shape(slot) && slot.still_steps < SETTLE_STEPS) {
        ++slot.still_steps;
    }
    if (!slot.shape_ok) {
        if (!collider.m_warned) {
            collider.m_warned = true;
            warn_bad_shape(collider);
        }
        return false;
    }
    slot.trigger = collider.is_trigger && !slot.controller;
    const int layer = collider.object().layer;
    // Contacts treat a layer outside 0..31 as 0, which keeps the shifts and the layer_masks index
    // in range.
    const auto new_layer = static_cast<uint8_t>(layer >= 0 && layer < 32 ? layer : 0);
    if (slot.settled && new_layer != slot.layer) {
        ++settled_epoch; // the pairs others make with it may differ
    }
    slot.layer = new_layer;
    // Cells cover the bounds grown by the contact offset, so pairs within it always share a cell.
    slot.cell_min_x = cell_of(slot.bounds.min.x - CONTACT_OFFSET);
    slot.cell_min_z = cell_of(slot.bounds.min.z - CONTACT_OFFSET);
    slot.cell_max_x = cell_of(slot.bounds.max.x + CONTACT_OFFSET);
    slot.cell_max_z = cell_of(slot.bounds.max.z + CONTACT_OFFSET);
    slot.valid = true;
    const bool may_settle = !slot.trigger && !slot.moving;
    if (slot.settled && !may_settle) {
        unsettle(slot);
    } else if (!slot.settled && may_settle && slot.still_steps >= SETTLE_STEPS) {
        settle(slot);
    }
    return true;
}

void Contacts::refresh_shapes(uint64_t pose_writes) {
    for (Slot& slot : slots) {
        if (slot.collider != nullptr) {
            refresh_slot(slot);
        }
    }
    // Every settled pose was just compared: a lookup before the next write need not compare them again.
    checked_pose_writes = pose_writes;
    if (grid_stale) {
        rebuild_settled();
    }
}

// Also sheds cells left behind by slots that unsettled, and the new epoch makes remembered probes
// be tested again.
void Contacts::rebuild_settled() {
    settled_grid.clear();
    settled_slots.clear();
    for (uint32_t index = 0; index < slots.size(); ++index) {
        if (slots[index].settled) {
            settled_slots.push_back(index);
            settled_grid.insert(index, slots[index].bounds);
        }
    }
    settled_grid.finish();
    grid_stale = false;
    ++settled_epoch;
}

// Makes settled shapes current for a lookup between steps. When no watched pose was written since
// the last check, the poses are not read and just centres and sizes are compared.
void Contacts::check_settled(uint64_t pose_writes) {
    if (grid_stale) {
        rebuild_settled();
    }
    const bool poses_written = pose_writes != checked_pose_writes;
    for (const uint32_t index : settled_slots) {
        Slot& slot = slots[index];
        if (!slot.settled) {
            continue;
        }
        if (poses_written) {
            remake_shape(slot);
        } else if (!same_bits(slot.collider->centre, sources[index].centre) ||
                   !same_bits(sizes_of(sources[index]), sources[index].sizes)) {
            // Sizes are plain fields, written without a count: compared by every lookup.
            remake_shape(slot);
        }
    }
    checked_pose_writes = pose_writes;
    // Follows the loop above, since remake_shape may unsettle a slot, which then belongs among the
    // loose ones.
    if (loose_stale || loose_trigger_writes != trigger_flag_writes()) {
        loose_slots.clear();
        loose_solids.clear();
        for (uint32_t index = 0; index < slots.size(); ++index) {
            const Slot& slot = slots[index];
            if (slot.collider != nullptr && !slot.settled) {
                loose_slots.push_back(index);
                if (!slot.collider->is_trigger || slot.controller) {
                    loose_solids.push_back(index);
                }
            }
        }
        loose_stale = false;
        loose_trigger_writes = trigger_flag_writes();
    }
}

void Contacts::next_stamp() {
    // When the counter wraps to 0, old stamps are wiped and counting restarts at 1; otherwise a
    // stamp left from long ago could match and hide a slot from a probe.
    if (++stamp_now == 0) {
        for (Slot& slot : slots) {
            slot.stamp = 0;
        }
        stamp_now = 1;
    }
}

void Contacts::find_pairs() {
    current.clear();
    fill_grid();
    const uint32_t buckets = static_cast<uint32_t>(bucket_start.size()) - 1;
    for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
        if (bucket_start[bucket + 1] - bucket_start[bucket] > 1) {
            test_bucket(bucket_start[bucket], bucket_start[bucket + 1]);
        }
    }
    test_oversized();
    probe_settled();
    merge_controller_hits();
    // Comes last, because a controller hit may repeat a pair the tests found, and diff needs the
    // keys sorted and without repeats.
    sort_current();
}

void Contacts::fill_grid() {
    oversized.clear();
    size_t total = 0;
    for (uint32_t index = 0; index < slots.size(); ++index) {
        const Slot& slot = slots[index];
        if (!slot.valid || slot.settled) {
            continue; // settled slots meet the others in probe_settled
        }
        const int64_t cells = cell_count(slot);
        // A very large collider would fill too many cells; it is set aside and tested against the
        // valid slots one by one in test_oversized.
        if (cells > MAX_CELLS_PER_COLLIDER) {
            oversized.push_back(index);
        } else {
            total += static_cast<size_t>(cells);
        }
    }
    // A power of two, as hash_cell masks instead of dividing: 100 entries give 128 buckets, and 64
    // is the least.
    const uint32_t buckets = std::bit_ceil(static_cast<uint32_t>(std::max<size_t>(total, 64)));
    const uint32_t mask = buckets - 1;
    bucket_start.assign(buckets + 1, 0);
    entries.resize(total);
    // A counting sort in two passes: the first counts the entries per bucket, the second writes
    // them. Both must skip the same slots, or the entries would not fit the places counted.
    for (const uint32_t pass : {0u, 1u}) {
        for (uint32_t index = 0; index < slots.size(); ++index) {
            const Slot& slot = slots[index];
            if (!slot.valid || slot.settled || cell_count(slot) > MAX_CELLS_PER_COLLIDER) {
                continue;
            }
            for (int32_t x = slot.cell_min_x; x <= slot.cell_max_x; ++x) {
                for (int32_t z = slot.cell_min_z; z <= slot.cell_max_z; ++z) {
                    const uint32_t bucket = hash_cell(x, z, mask);
                    if (pass == 0) {
                        ++bucket_start[bucket + 1];
                    } else {
                        entries[bucket_cursor[bucket]++] = {slot.bounds,
                                                            index,
                                                            x,
                                                            z,
                                                            slot.cell_min_x,
                                                            slot.cell_min_z,
                                                            1u << slot.layer,
                                                            layer_masks[slot.layer]};
                    }
                }
            }
        }
        if (pass == 0) {
            // Running sums turn counts into starts: 2, 0 and 3 entries become 0, 2, 2, 5. The
            // cursor is a copy, because find_pairs still needs the starts.
            for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
                bucket_start[bucket + 1] += bucket_start[bucket];
            }
            bucket_cursor.assign(bucket_start.begin(), bucket_start.end() - 1);
        }
    }
}

void Contacts::test_bucket(uint32_t begin, uint32_t end) {
    if (end - begin > SMALL_BUCKET) {
        test_bucket_by_layer(begin, end);
        return;
    }
    for (uint32_t i = begin; i < end; ++i) {
        const CellEntry& a = entries[i];
        for (uint32_t j = i + 1; j < end; ++j) {
            const CellEntry& b = entries[j];
            if ((a.layer_mask & b.layer_bit) != 0) { // layers set apart: the cheapest reject first
                test_entries(a, b);
            }
        }
    }
}

void Contacts::test_bucket_by_layer(uint32_t begin, uint32_t end) {
    // A crowd bunched in one cell shares one layer: grouped, a group of layers set apart is skipped whole
    // instead of pair by pair, and the bucket costs its size plus the pairs that may touch.
    std::array<uint32_t, 33> start{};
    for (uint32_t i = begin; i < end; ++i) {
        ++start[static_cast<size_t>(std::countr_zero(entries[i].layer_bit)) + 1];
    }
    for (size_t layer = 0; layer < 32; ++layer) {
        start[layer + 1] += start[layer];
    }
    layer_scratch.resize(end - begin);
    std::array<uint32_t, 32> cursor{};
    std::copy(start.begin(), start.end() - 1, cursor.begin());
    for (uint32_t i = begin; i < end; ++i) {
        layer_scratch[cursor[static_cast<size_t>(std::countr_zero(entries[i].layer_bit))]++] = entries[i];
    }
    for (size_t first = 0; first < 32; ++first) {
        if (start[first] == start[first + 1]) {
            continue;
        }
        const uint32_t mask = layer_scratch[start[first]].layer_mask;
        for (size_t second = first; second < 32; ++second) {
            if (start[second] == start[second + 1] || (mask & (1u << second)) == 0) {
                continue;
            }
            for (uint32_t i = start[first]; i < start[first + 1]; ++i) {
                // Within one layer the partner starts after i, so no entry meets itself and no two
                // entries meet twice.
                for (uint32_t j = second == first ? i + 1 : start[second]; j < start[second + 1]; ++j) {
                    test_entries(layer_scratch[i], layer_scratch[j]);
                }
            }
        }
    }
}

// Slots over cells 1..3 and 2..5 along x, in the same row, share cells 2 and 3. The larger first
// cell is 2, so the pair is tested in cell 2 and passed over in cell 3.
void Contacts::test_entries(const CellEntry& a, const CellEntry& b) {
    // Same cell (buckets may mix cells), near enough, and this cell holds the corner of their overlap, so a
    // pair sharing several cells is tested once.
    if (a.cell_x == b.cell_x && a.cell_z == b.cell_z && bounds_overlap(a.bounds, b.bounds, CONTACT_OFFSET) &&
        std::max(a.first_cell_x, b.first_cell_x) == a.cell_x && std::max(a.first_cell_z, b.first_cell_z) == a.cell_z) {
        test_pair(a.slot, b.slot);
    }
}

void Contacts::test_oversized() {
    if (oversized.empty()) {
        return;
    }
    // Each slot is read once for all the large ones (the pairs are sorted afterwards).
    for (uint32_t other = 0; other < slots.size(); ++other) {
        if (!slots[other].valid) {
            continue;
        }
        const bool also_big = !slots[other].settled && cell_count(slots[other]) > MAX_CELLS_PER_COLLIDER;
        for (const uint32_t big : oversized) {
            // Two large ones meet in both roles, so slots 4 and 9 are tested when OTHER is 9 and
            // BIG is 4, not the other way round. Settled slots are never in oversized and are
            // tested whatever their size.
            if (other != big && (!also_big || other > big)) {
                test_pair(big, other);
            }
        }
    }
}

bool Contacts::probe_still_holds(uint32_t index) const {
    // A pair's test reads both shapes, trigger flags and layers, and the prober's layer mask; the settled
    // side cannot change without a new epoch.
    const Slot& slot = slots[index];
    const ProbeMemo& memo = probe_memos[index];
    // The memo must come from the round just before, because its begin and count point into
    // last_probe_pairs, which holds that round alone.
    return memo.round != 0 && memo.round + 1 == probe_round && memo.settled_epoch == settled_epoch &&
           memo.shape_version == sources[index].version && memo.layer == slot.layer && memo.trigger == slot.trigger &&
           memo.layer_mask == layer_masks[slot.layer];
}

void Contacts::probe_settled() {
    ++probe_round;
    last_probe_pairs.swap(probe_pairs);
    probe_pairs.clear();
    // Only a trigger or a moving collider can touch a static solid; large ones met every slot already.
    for (uint32_t index = 0; index < slots.size(); ++index) {
        const Slot& slot = slots[index];
        if (!slot.valid || slot.settled || (!slot.trigger && !slot.moving) ||
            cell_count(slot) > MAX_CELLS_PER_COLLIDER) {
            continue;
        }
        ProbeMemo& memo = probe_memos[index];
        const size_t first_pair = current.size();
        if (probe_still_holds(index)) {
            const auto kept = last_probe_pairs.begin() + memo.begin;
            current.insert(current.end(), kept, kept + memo.count);
        } else {
            const Bounds area{slot.bounds.min - Vec3{CONTACT_OFFSET, CONTACT_OFFSET, CONTACT_OFFSET},
                              slot.bounds.max + Vec3{CONTACT_OFFSET, CONTACT_OFFSET, CONTACT_OFFSET}};
            // The visit may offer a solid that lies in several grid cells more than once; the
            // stamp lets it through once per prober.
            next_stamp();
            settled_grid.visit(area, [&](uint32_t other) {
                Slot& settled = slots[other];
                if (settled.valid && settled.settled && settled.stamp != stamp_now) {
                    settled.stamp = stamp_now;
                    test_pair(index, other);
                }
            });
        }
        memo = {.round = probe_round,
                .settled_epoch = settled_epoch,
                .shape_version = sources[index].version,
                .layer_mask = layer_masks[slot.layer],
                .layer = slot.layer,
                .trigger = slot.trigger,
                .begin = static_cast<uint32_t>(probe_pairs.size()),
                .count = static_cast<uint32_t>(current.size() - first_pair)};
        probe_pairs.insert(probe_pairs.end(), current.begin() + static_cast<std::ptrdiff_t>(first_pair), current.end());
    }
}

void Contacts::test_pair(uint32_t a, uint32_t b) {
    const Slot& first = slots[a];
    const Slot& second = slots[b];
    const bool trigger = first.trigger || second.trigger;
    if ((!trigger && !first.moving && !second.moving) || first.body_object == second.body_object ||
        (layer_masks[first.layer] & (1u << second.layer)) == 0) {
        return;
    }
    // Triggers must truly touch, while two solids already count as touching within CONTACT_OFFSET.
    const float margin = trigger ? 0.0f : CONTACT_OFFSET;
    if (bounds_overlap(first.bounds, second.bounds, margin) && shapes_touch(first.shape, second.shape, margin)) {
        current.push_back(pair_key(a, b));
    }
}

void Contacts::merge_controller_hits() {
    for (const uint64_t key : controller_hits) {
        const auto a = static_cast<uint32_t>(key >> 32);
        const auto b = static_cast<uint32_t>(key & 0xffffffffu);
        if (a < slots.size() && b < slots.size() && slots[a].valid && slots[b].valid) {
            current.push_back(key);
        }
    }
    controller_hits.clear();
}

void Contacts::sort_current() {
    // A few hundred keys sort faster by comparison than by four passes over 256 counters each.
    if (slots.size() > 0xffff || current.size() < SMALL_SORT) {
        std::sort(current.begin(), current.end());
    } else {
        // Both slots fit in 16 bits: a radix sort of 32-bit keys, four passes of one byte.
        sort_keys.resize(current.size());
        sort_scratch.resize(current.size());
        for (size_t i = 0; i < current.size(); ++i) {
            // Slots 3 and 7 pack into 3 * 65536 + 7 = 196615, and packed keys sort in the same
            // order as the wide ones.
            sort_keys[i] =
                (static_cast<uint32_t>(current[i] >> 32) << 16) | static_cast<uint32_t>(current[i] & 0xffffu);
        }
        // Lowest byte first. Each pass keeps the order of equal digits, so the order by lower
        // bytes survives the later passes.
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t counts[257] = {};
            for (const uint32_t key : sort_keys) {
                ++counts[((key >> shift) & 0xffu) + 1];
            }
            for (int digit = 0; digit < 256; ++digit) {
                counts[digit + 1] += counts[digit];
            }
            for (const uint32_t key : sort_keys) {
                sort_scratch[counts[(key >> shift) & 0xffu]++] = key;
            }
            sort_keys.swap(sort_scratch);
        }
        for (size_t i = 0; i < current.size(); ++i) {
            current[i] = (uint64_t{sort_keys[i] >> 16} << 32) | (sort_keys[i] & 0xffffu);
        }
    }
    current.erase(std::unique(current.begin(), current.end()), current.end());
}

bool Contacts::both_present(uint64_t key) const {
    return slots[key >> 32].collider != nullptr && slots[key & 0xffffffffu].collider != nullptr;
}

// Walks both sorted lists together. With previous 3-7, 4-9 and current 4-9, 5-6, the pair 3-7 has
// ended, 4-9 goes on without an event and 5-6 is an enter.
void Contacts::diff() {
    events.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < current.size() || j < previous.size()) {
        const bool take_current = j == previous.size() || (i < current.size() && current[i] < previous[j]);
        const bool take_previous = i == current.size() || (j < previous.size() && previous[j] < current[i]);
        const uint64_t key = take_current ? current[i] : previous[j];
        const auto a = static_cast<uint32_t>(key >> 32);
        const auto b = static_cast<uint32_t>(key & 0xffffffffu);
        // Judged by the flags as they stand now, also for a touch that ended. A pair whose flag
        // flips while it touches is in both lists and gives no event.
        const bool trigger = slots[a].trigger || slots[b].trigger;
        if (take_current) {
            events.push_back({trigger ? EventKind::TRIGGER_ENTER : EventKind::COLLISION_ENTER, a, b, slots[a].collider,
                              slots[b].collider});
            ++i;
        } else if (take_previous) {
            // An object waiting for removal still exists this frame: the touches it leaves end with an exit.
            if (trigger && both_present(key)) {
                events.push_back({EventKind::TRIGGER_EXIT, a, b, slots[a].collider, slots[b].collider});
            }
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
}

void Contacts::finish() {
    previous.swap(current);
    current.clear();
    if (!released_slots.empty()) {
        // Forget pairs of colliders that left, before their slots can be handed out again.
        std::erase_if(previous, [this](uint64_t key) {
            return slots[key >> 32].collider == nullptr || slots[key & 0xffffffffu].collider == nullptr;
        });
        // Comes after the erase: otherwise a new collider in a reused slot would inherit old pairs
        // and get no enter for a touch it begins.
        free_slots.insert(free_slots.end(), released_slots.begin(), released_slots.end());
        released_slots.clear();
    }
}

} // namespace engine::physics_detail
