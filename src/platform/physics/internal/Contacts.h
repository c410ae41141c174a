#pragma once
// The contact store of a PhysicsWorld: collider slots, the ground-plane grid, touching pairs and events.
//
// Each step runs, in order: refresh_shapes (poses to shapes, bad ones left out with one warning),
// find_pairs (grid, then exact tests, into a sorted list of pair keys), diff (against last step's list:
// enters and exits), dispatch (callbacks, each re-checked against what earlier callbacks changed), finish
// (the list becomes last step's; slots freed since the last finish become reusable only now, so a pair
// key never names two different colliders). Buffers keep their capacity from step to step.
//
// A slot keeps its shape with what it was made from (the object's world pose, the collider's centre and
// sizes, compared bit for bit) and makes it afresh only when one of them differs. A solid collider without
// a body that has not changed for SETTLE_STEPS steps is settled: it sits in a grid of its own, built when
// one settles, that contacts probe from the colliders that can touch it (two static solids never make a
// contact) and queries look up instead of walking it. A settled slot is checked before it is trusted: by
// every step; by a query, its sizes always and its pose when World::watched_pose_writes moved (a settled
// collider's object is watched); one that changed, became a trigger or got a body leaves the grid at once. Of the
// others, a query without triggers walks only the solid ones (a crowd's triggers are most of them), listed again once
// any trigger flag was written. A collider that stood still since the last step, with the settled set unchanged (an
// epoch counts every settle, unsettle, rebuild and layer change among them), takes its last probe's pairs instead of
// probing.

#include "platform/physics/internal/Narrow.h"
#include "platform/physics/internal/SettledGrid.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class Object;
}

namespace engine::physics_detail {

constexpr uint32_t NO_SLOT = UINT32_MAX;
/// Solid pairs within this distance count as touching, so resting contacts hold from step to step.
constexpr float CONTACT_OFFSET = 0.01f;
/// Colliders covering more grid cells than this are tested against everyone instead.
constexpr int64_t MAX_CELLS_PER_COLLIDER = 64;
/// Buckets with more entries than this are grouped by layer, so layers set apart cost nothing per pair.
constexpr uint32_t SMALL_BUCKET = 16;
/// Steps a static solid collider stays unchanged before it is settled.
constexpr uint16_t SETTLE_STEPS = 30;

struct Slot {
    Collider* collider = nullptr;  ///< null while free
    Object* object = nullptr;      ///< the collider's own object (fixed for its life): queries filter on it
    Object* body_object = nullptr; ///< the body's object (or the collider's): pairs within it are skipped
    WorldShape shape;
    Bounds bounds;
    int32_t cell_min_x = 0, cell_min_z = 0, cell_max_x = 0, cell_max_z = 0;
    bool valid = false; ///< takes part in this step
    bool trigger = false;
    bool moving = false; ///< on a body or a controller
    bool controller = false;
    uint8_t layer = 0;        ///< the object's layer (0..31) at the last refresh
    bool shape_ok = false;    ///< the shape is valid (`bounds` is set)
    bool settled = false;     ///< in the settled grid
    uint16_t still_steps = 0; ///< steps in a row its shape stayed as it was
    uint32_t stamp = 0;       ///< scratch: the last lookup that named it
};

/// What a slot's shape was made from; its `shape` and `bounds` are current while these match. Kept apart
/// from the slots, so the walks of the contact step stay short.
struct ShapeSource {
    Pose pose;
    Vec3 centre;
    Vec3 sizes;
    ShapeSizeFields fields; ///< where the collider's sizes live (read at registration)
    bool made = false;      ///< the shape has been made at least once
    uint32_t version = 0;   ///< counts the times it was made (by a step or by a query)
};

/// What a slot's last probe of the settled grid was made from, and where its pairs were kept: while all
/// of it holds, the same probe would find the same pairs (see Contacts::probe_settled).
struct ProbeMemo {
    uint64_t round = 0; ///< the probe round it was made in (0: never)
    uint64_t settled_epoch = 0;
    uint32_t shape_version = 0; ///< ShapeSource::version then
    uint32_t layer_mask = 0;    ///< the slot's layer's contact mask then
    uint8_t layer = 0;
    bool trigger = false;
    uint32_t begin = 0; ///< its pairs in that round's list
    uint32_t count = 0;
};

enum class EventKind : uint8_t { TRIGGER_ENTER, TRIGGER_EXIT, COLLISION_ENTER };

struct Event {
    EventKind kind;
    uint32_t first;
    uint32_t second;
    Collider* first_collider;
    Collider* second_collider;
};

/// One collider in one cell, with a copy of its bounds so a bucket is scanned without touching the slots.
struct CellEntry {
    Bounds bounds;
    uint32_t slot;
    int32_t cell_x;
    int32_t cell_z;
    int32_t first_cell_x; ///< the collider's lowest cell
    int32_t first_cell_z;
    uint32_t layer_bit;  ///< 1 << the collider's layer
    uint32_t layer_mask; ///< the layers it makes contacts with
};

struct Contacts {
    std::vector<Slot> slots;
    std::vector<ShapeSource> sources; ///< one per slot
    std::vector<uint32_t> free_slots;
    std::vector<uint32_t> released_slots;
    std::vector<ProbeMemo> probe_memos; ///< one per slot
    // A still collider meets the same settled ones step after step: its probe's pairs are kept and taken
    // again while neither it nor the settled set changed (any settle, unsettle, rebuild or layer change of
    // a settled slot starts a new epoch).
    uint64_t settled_epoch = 1;
    uint64_t probe_round = 0;
    std::vector<uint64_t> probe_pairs;      ///< this round's probe pairs, by slot
    std::vector<uint64_t> last_probe_pairs; ///< the last round's
    // A crowd's followers share a layer that makes no contacts with itself, so a cell may hold many of
    // them at little cost: larger cells put each collider in fewer of them (round frame, 2,000 followers:
    // the contact step about a sixth cheaper than at 2; where every pair may touch it costs more).
    float cell_size = 3.0f;
    /// Per layer, the layers it makes contacts with (bit per layer); all by default.
    std::array<uint32_t, 32> layer_masks = make_all_layers();
    static constexpr std::array<uint32_t, 32> make_all_layers() {
        std::array<uint32_t, 32> masks{};
        for (uint32_t& mask : masks) {
            mask = 0xffffffffu;
        }
        return masks;
    }

    std::vector<uint64_t> current;
    std::vector<uint64_t> previous;
    std::vector<uint64_t> controller_hits;
    std::vector<Event> events;

    // Grid scratch.
    std::vector<CellEntry> entries;
    std::vector<uint32_t> bucket_start;
    std::vector<uint32_t> bucket_cursor;
    std::vector<uint32_t> oversized;
    std::vector<uint32_t> sort_keys;
    std::vector<uint32_t> sort_scratch;
    std::vector<CellEntry> layer_scratch; ///< a large bucket's entries, grouped by layer

    // The queries' index: the registered slots of each layer, in slot order, so a query on a few layers
    // skips the colliders of the others without touching them. It is rebuilt before a query once a
    // collider came (a freed slot may hold another layer now) or any object's layer was written since.
    std::array<std::vector<uint32_t>, 32> layer_slots;
    std::vector<uint32_t> query_slots; ///< scratch: the slots of a query on several layers
    bool index_stale = true;
    uint64_t indexed_layer_writes = 0; ///< World::layer_writes when the index was built
    /// The slots (in slot order) a query on LAYER_MASK must look at, or null for all of them (the mask
    /// takes in most of them). LAYER_WRITES: World::layer_writes now.
    const std::vector<uint32_t>* query_candidates(uint32_t layer_mask, uint64_t layer_writes);

    // The settled grid and the rest (slot order), each rebuilt only when stale.
    SettledGrid settled_grid;
    std::vector<uint32_t> settled_slots;
    std::vector<uint32_t> loose_slots;
    std::vector<uint32_t> loose_solids; ///< of those, the ones a query without triggers looks at
    uint64_t loose_trigger_writes = 0;  ///< trigger_flag_writes when the lists were made
    std::vector<uint32_t> found;        ///< scratch: a lookup's settled slots
    bool grid_stale = false;
    bool loose_stale = true;
    /// World::watched_pose_writes when the settled poses were last checked
    uint64_t checked_pose_writes = UINT64_MAX;
    uint32_t stamp_now = 0;

    /// Makes SLOT's shape afresh if what it is made from changed (a settled one leaves the grid); returns
    /// whether it did.
    bool remake_shape(Slot& slot);
    /// Calls VISIT(slot, checked) in slot order for every registered slot that may meet AREA: settled ones
    /// near it (CHECKED true: their shape is current) and all the others (check with remake_shape).
    /// POSE_WRITES: World::watched_pose_writes now. Without TRIGGERS, trigger colliders that are not
    /// controllers may be left out.
    /// CHECKED: a lookup of the same batch (same area kind, triggers and layers) ran with nothing written
    /// since, so the settled slots are checked and every loose one's shape is current.
    template <class Visit>
    void visit_near(const Bounds& area, uint64_t pose_writes, bool triggers, Visit&& visit, bool checked = false);
    /// The same over LISTED only (slots in slot order, from query_candidates): its settled slots are looked
    /// up near AREA in the settled grid with their shapes kept (CHECKED true), so a query on the buildings'
    /// layer costs the buildings near it rather than remaking every building's shape; the others as above.
    template <class Visit>
    void visit_listed_near(const Bounds& area, uint64_t pose_writes, const std::vector<uint32_t>& listed, Visit&& visit,
                           bool checked = false);
    /// The settled slots whose cells meet AREA into `found`, in slot order (their poses checked first
    /// unless CHECKED).
    void find_settled_near(const Bounds& area, uint64_t pose_writes, bool checked);

    uint32_t add(Collider& collider, Object* body_object, bool moving, bool controller);
    void remove(uint32_t slot);
    /// Reads every collider's shape from its object's pose (POSE_WRITES: World::watched_pose_writes now).
    void refresh_shapes(uint64_t pose_writes);
    /// Recomputes one slot's shape, validity and cells; returns whether it is valid.
    bool refresh_slot(Slot& slot);
    void find_pairs();
    void diff();
    void finish();

  private:
    void settle(Slot& slot);
    void unsettle(Slot& slot);
    /// Checks the settled slots before a lookup trusts them, and brings the grid and the rest up to date.
    void check_settled(uint64_t pose_writes);
    void rebuild_settled();
    void next_stamp();
    void probe_settled();
    /// Whether the probe of slot INDEX in the last round holds for this one.
    [[nodiscard]] bool probe_still_holds(uint32_t index) const;
    void fill_grid();
    void test_bucket(uint32_t begin, uint32_t end);
    void test_bucket_by_layer(uint32_t begin, uint32_t end);
    void test_entries(const CellEntry& a, const CellEntry& b);
    void test_oversized();
    void test_pair(uint32_t a, uint32_t b);
    void merge_controller_hits();
    void sort_current();
    [[nodiscard]] int32_t cell_of(float coordinate) const;
    [[nodiscard]] bool both_present(uint64_t key) const;
};

inline void Contacts::find_settled_near(const Bounds& area, uint64_t pose_writes, bool checked) {
    if (!checked) {
        check_settled(pose_writes);
    }
    next_stamp();
    found.clear();
    settled_grid.visit(area, [&](uint32_t index) {
        Slot& slot = slots[index];
        if (slot.settled && slot.stamp != stamp_now) {
            slot.stamp = stamp_now;
            found.push_back(index);
        }
    });
    std::sort(found.begin(), found.end());
}

template <class Visit>
void Contacts::visit_near(const Bounds& area, uint64_t pose_writes, bool triggers, Visit&& visit, bool checked) {
    find_settled_near(area, pose_writes, checked);
    // Both lists are in slot order: merged, hits at equal distances keep the order of a walk of all slots.
    const std::vector<uint32_t>& loose = triggers ? loose_slots : loose_solids;
    size_t i = 0;
    size_t j = 0;
    while (i < found.size() || j < loose.size()) {
        if (j == loose.size() || (i < found.size() && found[i] < loose[j])) {
            visit(slots[found[i++]], true);
        } else {
            visit(slots[loose[j++]], checked); // a batch's first lookup made the loose shapes current
        }
    }
}

template <class Visit>
void Contacts::visit_listed_near(const Bounds& area, uint64_t pose_writes, const std::vector<uint32_t>& listed,
                                 Visit&& visit, bool checked) {
    find_settled_near(area, pose_writes, checked);
    // Settled slots of other layers are among those found: the query's own filter turns them away, as it
    // would any slot of another layer. Both lists are in slot order, so hits keep the order of LISTED.
    size_t i = 0;
    size_t j = 0;
    while (i < found.size() || j < listed.size()) {
        if (j < listed.size() && slots[listed[j]].settled) {
            ++j; // found through the grid, if near
        } else if (j == listed.size() || (i < found.size() && found[i] < listed[j])) {
            visit(slots[found[i++]], true);
        } else {
            visit(slots[listed[j++]], checked);
        }
    }
}

/// The key of the pair (A, B), smaller slot first.
inline uint64_t pair_key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

} // namespace engine::physics_detail
