#pragma once
// What the Navigation system keeps behind its header: the Detour objects, one record per agent, the
// planner and the caches. Navigation.cpp forwards to it; NavigationState.cpp holds the mesh, crowd and
// request handling, NavigationStep.cpp the frame.
//
// Agents are records in a slot array (a NavAgent keeps its slot; the generation tells a reused slot
// apart). Resting and coasting agents are crowd agents whose state is set to not-walking for the crowd
// update, so DetourCrowd keeps them in its grid (others collide with them) but does not steer them.

#include "platform/navigation/Navigation.h"
#include "platform/navigation/internal/DetourOwners.h"
#include "platform/navigation/internal/OverlapSeparation.h"
#include "platform/navigation/internal/PathPlanner.h"

#include <array>
#include <vector>

namespace engine {
namespace detail {

inline Vec3 to_vec3(const float* v) {
    return {v[0], v[1], v[2]};
}
inline void copy_to(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

/// A point put on the navmesh.
struct Projection {
    dtPolyRef ref = 0;
    Vec3 point;
};

/// One registered agent.
struct AgentRecord {
    NavAgent* agent = nullptr; ///< null: a free slot
    uint32_t generation = 0;   ///< bumped whenever the slot is reused
    int crowd_index = -1;      ///< index in the dtCrowd, -1 while not in it
    Vec3 written_position;     ///< where the agent last put its object (teleports differ from it)
    bool has_destination = false;
    bool queued = false; ///< waiting for the planner
    Vec3 destination;    ///< on the navmesh once projected
    dtPolyRef destination_ref = 0;
    float remaining = 0.0f; ///< along the corners found by the last crowd update
    bool remaining_known = false;
    bool resting = false;     ///< arrived and still: left out of the crowd's steering until woken
    int still_frames = 0;     ///< frames it has stood arrived and unmoved
    float last_motion = 0.0f; ///< how far the last crowd update moved it
    bool held = false;        ///< game code set its velocity to zero since the last step
    bool far = false;         ///< far from the focus in a big crowd: steers in the far turns (set each step)
};

/// Destinations projected lately: a crowd's followers all ask for their leader's position in a frame.
struct ProjectionCache {
    static constexpr size_t SIZE = 16;
    struct Entry {
        Vec3 asked;
        Projection result;
        bool used = false;
    };
    std::array<Entry, SIZE> entries;
    size_t next = 0;
};

} // namespace detail

struct Navigation::State {
    detail::NavMeshPtr mesh;
    detail::NavMeshQueryPtr query;
    detail::CrowdPtr crowd;
    dtQueryFilter filter;
    int polygon_count = 0;
    std::vector<detail::AgentRecord> records;
    std::vector<int> free_slots;
    std::vector<int> slot_of_crowd_index; ///< which record each crowd agent belongs to
    detail::PathPlanner planner;
    detail::ProjectionCache projections;
    NavigationStats stats;
    int crowd_count = 0;    ///< agents in the crowd
    int crowd_capacity = 0; ///< room in the crowd (it doubles when full)
    int crowd_limit = 0;    ///< the most room it may take (desc.max_agents, or less if memory ran out)
    uint64_t steps = 0;     ///< navigation steps taken (whose turn it is to steer)
    /// The steering interval of each kind of agent (usual, held, far, far and held: held adds 1 to the
    /// index, far 2), and whose turn it is in this step: the remainder of the step count by it. Set at the
    /// start of each step.
    struct Turn {
        uint32_t interval = 1;
        uint32_t current = 0;
    };
    std::array<Turn, 4> turns;
    std::optional<Vec3> focus; ///< see Navigation::set_focus
    bool far_turns = false;    ///< this step: the crowd is big enough and a focus is set
    bool warned_no_navmesh = false;
    bool warned_full = false;
    // Separation scratch: every crowd agent as a disc, and the record slot of each.
    detail::OverlapSeparation separation;
    std::vector<detail::Disc> discs;
    std::vector<int> disc_slots;
    detail::SeparationResult separation_result;

    // Navmesh and crowd (NavigationState.cpp).
    bool adopt_mesh(detail::NavMeshPtr new_mesh, const NavigationDesc& desc);
    void drop_mesh();
    bool rebuild_crowd(const NavigationDesc& desc);
    /// Doubles the crowd's room, carrying every agent over as it is; false (one warning) at the limit.
    bool grow_crowd(const NavigationDesc& desc);
    [[nodiscard]] bool project(Vec3 point, detail::Projection& out) const;
    bool project_cached(Vec3 point, detail::Projection& out);

    // Records.
    int add_record(NavAgent& agent, const NavigationDesc& desc);
    void remove_record(int slot);
    [[nodiscard]] detail::AgentRecord& record(int slot) { return records[static_cast<size_t>(slot)]; }
    [[nodiscard]] const detail::AgentRecord& record(int slot) const { return records[static_cast<size_t>(slot)]; }
    [[nodiscard]] int agent_count() const { return static_cast<int>(records.size() - free_slots.size()); }
    [[nodiscard]] int agents_in_crowd() const;
    [[nodiscard]] dtCrowdAgent* crowd_agent(const detail::AgentRecord& record) const;
    bool enter_crowd(detail::AgentRecord& record, const NavigationDesc& desc);
    /// INTERVAL: frames from one steering turn of the agent to its next.
    [[nodiscard]] dtCrowdAgentParams crowd_params(const NavAgent& agent, float top_speed, int interval,
                                                  const NavigationDesc& desc) const;

    // Requests.
    bool set_destination(detail::AgentRecord& record, Vec3 destination, const NavigationDesc& desc);
    bool slide_target(detail::AgentRecord& record, dtCrowdAgent& crowd_agent, const detail::Projection& target,
                      const NavigationDesc& desc);
    void request_path(detail::AgentRecord& record);
    void reset_path(detail::AgentRecord& record);
    bool warp(detail::AgentRecord& record, Vec3 position);
    void set_velocity(detail::AgentRecord& record, Vec3 velocity);
    void rest(detail::AgentRecord& record, dtCrowdAgent& crowd_agent);
    void wake(detail::AgentRecord& record, dtCrowdAgent& crowd_agent);
    [[nodiscard]] float remaining_estimate(const detail::AgentRecord& record) const;

    // The frame (NavigationStep.cpp).
    void step(float delta, const NavigationDesc& desc);
    void prepare_agents(const NavigationDesc& desc);
    void plan_paths(const NavigationDesc& desc);
    void apply_path(const detail::PathRequest& request, const detail::PathEnds& ends, const dtPolyRef* polys,
                    int count);
    void update_rest(detail::AgentRecord& record, dtCrowdAgent& crowd_agent, bool wants_to_move);
    [[nodiscard]] int steering_interval(const detail::AgentRecord& record, const NavigationDesc& desc) const;
    [[nodiscard]] bool is_far(const detail::AgentRecord& record, const NavigationDesc& desc) const;
    void set_turns(const NavigationDesc& desc);
    /// Whether it is RECORD's turn to steer in this step (set_turns ran; RECORD is in the crowd).
    [[nodiscard]] bool steers_now(const detail::AgentRecord& record, const NavigationDesc& desc) const;
    void coast(float delta, const NavigationDesc& desc);
    void write_back(float delta);
    /// Turns RECORD's object towards its velocity for a step of DELTA (write_back's turn).
    void turn(const detail::AgentRecord& record, float delta);
    void wake_touched(const NavigationDesc& desc);
    void push_apart(const NavigationDesc& desc);
    void move_by(dtCrowdAgent& crowd_agent, Vec2 push);
};

} // namespace engine
