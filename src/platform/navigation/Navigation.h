#pragma once
// The navigation system: one navmesh per world, and the crowd of NavAgents that walk on it.
//
// Bake explicitly once the arena stands: `world.system<Navigation>().bake_from_scene()` (from the static
// solid colliders) or `bake(NavBakeInput)` (from plain boxes). Until a navmesh exists agents stand still and
// one warning is written. Agents (see NavAgent.h) join the crowd on enable and leave it on disable.
// With a cache folder (WorldDesc::cache_folder) a bake first looks there for the navmesh of exactly the
// same input and keeps what it bakes for the next time (internal/NavMeshCache.h).
//
// Each frame, in the NAVIGATION phase: agents moved by game code are warped to the navmesh, paths are
// planned within a per-frame budget (queued requests wait, `path_pending` is true meanwhile), DetourCrowd
// steers and moves the agents, overlapping agents are pushed apart, and agents write their positions and
// turn their objects.
//
// Path planning is ours, not DetourCrowd's queue (it serves ~100 A* steps per update for the whole crowd
// and starves with thousands): a destination that moves a little (a follower chasing its leader) slides
// the end of the agent's corridor without a search; a new destination is planned with A*, and agents
// heading for the same polygon reuse a path already found (one standing on it takes its tail).
// To keep thousands of agents cheap, agents steer in turns (`steering_groups`: each is steered and
// collided every Nth frame and coasts along its corridor in between). A held agent, one whose velocity game
// code set to zero since the last frame (as a follower within its stopping distance is, every frame),
// steers in longer turns (`held_steering_groups`) with as much more acceleration: it creeps as far on
// average and stands still in between. An agent that has arrived and stands still rests (it blocks others
// but costs nothing) until its destination moves away or an agent
// that moves touches it. In a crowd past `far_after_agents`, agents farther than `far_distance` from the
// focus (the point the player watches, `set_focus`) steer in still longer turns (`far_steering_groups`,
// `far_held_steering_groups`): they are off screen, and with thousands of agents their steering is most of
// the frame. Smaller crowds, or a world without a focus, steer every agent as above.
// After moving, agents that overlap are pushed apart (in their steering turns, along the navmesh), walking
// or arrived, so agents created on one spot spread into a crowd (DetourCrowd's own collision leaves agents
// on exactly the same spot where they are). A resting agent that is overlapped
// wakes to give way. Each agent looks at a bounded number of neighbours, so a pile costs no more per agent
// than a crowd.
// The crowd makes room for the agents present at the bake (at least `initial_capacity`) and doubles as
// more join, up to `max_agents`; agents beyond that stand still, and one warning says so.
// Same inputs give the same outputs: no threads, no clocks.
// Main thread only.

#include "platform/base/Math.h"
#include "platform/core/System.h"
#include "platform/navigation/NavBake.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class World;
class NavAgent;

/// How agents keep apart from each other.
enum class NavAvoidance : uint8_t {
    NONE,       ///< they only push apart on overlap
    SEPARATION, ///< they also steer away from close neighbours (cheap)
    FULL,       ///< DetourCrowd's velocity-sampling avoidance (several times dearer)
};

/// DetourCrowd's limit: its proximity grid numbers its items (four per agent) in 16 bits.
constexpr int MAX_CROWD_AGENTS = 16383;

/// Settings of the crowd and the planner; the defaults suit up to a few thousand agents.
struct NavigationDesc {
    int initial_capacity = 256;        ///< [>= 1] room made at a bake (more if more agents are present)
    int max_agents = MAX_CROWD_AGENTS; ///< [1..MAX_CROWD_AGENTS] agents beyond this stand still (one warning)
    float max_agent_radius = 0.5f;     ///< agent radii are clamped to this
    NavAvoidance avoidance = NavAvoidance::SEPARATION;
    float separation_weight = 2.0f;       ///< how hard agents steer apart (SEPARATION)
    float neighbour_range = 2.5f;         ///< neighbours and walls are looked for within radius times this
    int steering_groups = 2;              ///< agents steer in turns: each every Nth frame, coasting between
    int held_steering_groups = 8;         ///< the same for held agents (see above); a multiple of steering_groups
    int far_after_agents = 1500;          ///< with more agents than this in the crowd, far agents steer less often
    float far_distance = 40.0f;           ///< from the focus, in units: farther agents count as far
    int far_steering_groups = 8;          ///< the turns of far agents; a multiple of steering_groups
    int far_held_steering_groups = 32;    ///< the same for held far agents; a multiple of the two above
    int path_iterations_per_frame = 4000; ///< A* polygon expansions spent on new paths per frame
    float retarget_distance = 3.0f;       ///< a destination moved less than this slides the path end
    int shared_paths = 32;                ///< recent paths kept for reuse by other agents
};

/// Counters since the last bake, for tests and benchmarks.
struct NavigationStats {
    int agents_in_crowd = 0;
    int crowd_capacity = 0;     ///< room in the crowd now (it doubles when full, up to max_agents)
    int agents_resting = 0;     ///< arrived agents left out of steering until something moves them
    int agents_far = 0;         ///< agents steering in the far turns in the last step
    uint64_t paths_planned = 0; ///< A* searches run to completion
    uint64_t paths_shared = 0;  ///< paths taken from another agent's search
    uint64_t targets_moved = 0; ///< destinations handled by sliding the corridor's end
    uint64_t warps = 0;         ///< agents put back on the navmesh after game code moved them
    uint64_t pushes = 0;        ///< pushes out of overlaps with others (one per agent and frame)
    int queued_requests = 0;    ///< paths waiting for the planner right now
};

class Navigation : public System {
  public:
    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// Replaces the crowd settings; agents already walking are re-added (their paths are planned again).
    void configure(const NavigationDesc& desc);
    [[nodiscard]] const NavigationDesc& desc() const { return m_desc; }

    /// Bakes a navmesh from boxes; on failure the old navmesh stays and one error line says why.
    NavBakeResult bake(const NavBakeInput& input);
    /// Bakes from the scene's static solid colliders (see collect_scene_bake_input).
    NavBakeResult bake_from_scene(const NavBakeSettings& settings = {});
    /// Drops the navmesh; agents stand still until the next bake.
    void clear();
    [[nodiscard]] bool has_navmesh() const;
    [[nodiscard]] int polygon_count() const;
    /// The point of the navmesh nearest to POINT, or empty without a navmesh.
    [[nodiscard]] std::optional<Vec3> find_nearest_point(Vec3 point) const;
    [[nodiscard]] NavigationStats stats() const;
    /// The point the player watches (the camera's target), kept until changed or the scene unloads; without
    /// one no agent is far.
    void set_focus(Vec3 point);

    void run_phase(Phase phase) override;
    void on_scene_unloaded() override;

  private:
    friend class NavAgent;
    struct State;

    // Agents (NavAgent calls these with the slot it got from add_agent).
    int add_agent(NavAgent& agent);
    void remove_agent(int slot, const NavAgent& agent);
    [[nodiscard]] bool owns(int slot, const NavAgent& agent) const;
    bool set_destination(int slot, Vec3 destination);
    [[nodiscard]] Vec3 destination(int slot) const;
    [[nodiscard]] Vec3 velocity(int slot) const;
    void set_velocity(int slot, Vec3 velocity);
    void reset_path(int slot);
    [[nodiscard]] bool path_pending(int slot) const;
    [[nodiscard]] bool has_path(int slot) const;
    [[nodiscard]] float remaining_distance(int slot) const;
    bool warp(int slot, Vec3 position);
    [[nodiscard]] bool on_navmesh(int slot) const;
    void turn_to_velocity(int slot);

    World& m_world;
    NavigationDesc m_desc;
    std::unique_ptr<State> m_state;
};

} // namespace engine
