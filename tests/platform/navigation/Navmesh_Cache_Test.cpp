// Navmeshes kept in the cache folder: a later bake of the same arena loads the very navmesh the bake
// makes, a changed arena bakes anew, and a damaged file is baked again.

#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/internal/NavMeshCache.h"
#include "platform/navigation/internal/RecastBake.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks the navmesh cache from two sides: through a world that bakes, logs and moves agents, and
// through the detail functions for key, carving and baking. The walking tests run the same block
// of city through a helper that builds a fresh world per call, so a folder passed again is what
// one run hands to the next. A run counts as cached by its log line, and as correct when its
// agents end where those of an uncached or fresh bake end. Expected results are thus produced by
// another bake rather than written down as numbers.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;

/// A block of a city: ground, a row of buildings (one turned) with upper storeys on them, and a low wall.
NavBakeInput city() {
    // Boxes are given as centre, half extents and yaw in degrees. The ground's top lies at y = 0,
    // since -0.5 + 0.5 = 0, and the boxes at street level stand on it.
    NavBakeInput input;
    input.ground.push_back({{0, -0.5f, 0}, {30, 0.5f, 30}, 0});
    // Each turn adds three boxes, so the street-level building of column i is obstacles[3 * i].
    // The tests below that change a building by index rely on this order. The columns stand at x =
    // -18, -6, 6 and 18.
    for (int i = 0; i < 4; ++i) {
        const float x = -18.0f + 12.0f * static_cast<float>(i);
        input.obstacles.push_back({{x, 1.5f, 0}, {3, 1.5f, 3}, i == 2 ? 30.0f : 0.0f});
        input.obstacles.push_back({{x, 4.5f, 0}, {2.5f, 1.5f, 2.5f}, 0});  // a storey above
        input.obstacles.push_back({{x, 7.5f, 0.5f}, {2, 1.5f, 2}, 15.0f}); // and one above that
    }
    input.obstacles.push_back({{0, 0.5f, 12}, {10, 0.5f, 0.5f}, 0});
    return input;
}

struct Baked_Run {
    int loaded = 0; ///< "loaded from the cache" lines
    int polygons = 0;
    std::vector<Vec3> walked; ///< where agents crossing the block stand after a while
};

/// Bakes INPUT in a fresh world keeping its cache in FOLDER (none when empty) and walks a few agents.
Baked_Run bake_and_walk(const NavBakeInput& input, const std::filesystem::path& folder) {
    // Made before the world, so that it is already capturing when the world is created and bakes,
    // and is destroyed after it.
    LogCapture log;
    World world({.cache_folder = folder});
    Navigation& navigation = world.system<Navigation>();
    Baked_Run run;
    const NavBakeResult result = navigation.bake(input);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a run.
    EXPECT_TRUE(result.ok()) << result.reason;
    run.polygons = result.polygon_count;
    run.loaded = log.count(LogItem::NAV_MESH_FROM_CACHE);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        Object& object = world.create_object("agent" + std::to_string(i));
        object.set_position({-25.0f + static_cast<float>(i), 0, -10.0f + 6.0f * static_cast<float>(i)});
        NavAgent& agent = object.add_component<NavAgent>();
        agent.speed = 5.0f;
        // The pointers are used after further objects and components have been added, so a
        // component has to keep its address.
        agents.push_back(&agent);
    }
    for (size_t i = 0; i < agents.size(); ++i) {
        // Starts rise in z from -10 to 8 while goals fall from 8 to -7, so the routes cross each
        // other and pass through the row of buildings.
        agents[i]->set_destination({25.0f, 0, 8.0f - 5.0f * static_cast<float>(i)});
    }
    // 240 frames are 4 seconds, at speed 5 at most 20 units of a crossing of about 50. The agents
    // are stopped midway, where their positions still show which route they took.
    for (int frame = 0; frame < 240; ++frame) {
        world.step(FRAME_SECONDS);
    }
    for (NavAgent* agent : agents) {
        run.walked.push_back(agent->object().position());
    }
    return run;
}

std::string file_text(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(NavMeshCache, ALaterBakeLoadsTheNavmeshTheBakeMakes) {
    const TemporaryFolder folder("kalabalik-navmesh-cache");
    const NavBakeInput input = city();
    // The reference run: with no folder it can neither read nor leave a file, so the next run
    // still finds the cache empty.
    const Baked_Run uncached = bake_and_walk(input, {});
    const Baked_Run first = bake_and_walk(input, folder.path());
    const Baked_Run second = bake_and_walk(input, folder.path());
    EXPECT_EQ(first.loaded, 0);
    EXPECT_EQ(second.loaded, 1);
    EXPECT_EQ(second.polygons, uncached.polygons);
    EXPECT_EQ(second.walked, uncached.walked) << "agents walk the loaded navmesh as the baked one";
    EXPECT_EQ(first.walked, uncached.walked);

    // Reads the file left by the runs above directly. Equal walks could hide a small difference in
    // the tile; comparing the data with a new bake cannot.
    const detail::CachedNavMesh cached = detail::load_cached_navmesh(folder.path(), detail::navmesh_key(input));
    ASSERT_EQ(cached.status, CacheStatus::HIT);
    EXPECT_EQ(cached.baked.data, detail::bake_navmesh(input).data) << "the tile, byte for byte";
}

// The filter, the key and the baked bytes have to agree on what matters. If the key took in a box
// that does not carve, changing an upper storey would cause a bake with the same result; if it
// left out one that does, a stale navmesh would be loaded.
TEST(NavMeshCache, StoreysAboveTheWayNeitherCarveNorChangeTheKey) {
    NavBakeInput ground_only = city();
    ground_only.obstacles.clear();
    NavBakeInput with_storeys = ground_only;
    with_storeys.obstacles.push_back({{0, 4.5f, 0}, {3, 1.5f, 3}, 0});   // from 3 m up: an agent of 2 m passes
    with_storeys.obstacles.push_back({{8, 30.0f, 8}, {2, 2.0f, 2}, 45}); // far above
    EXPECT_EQ(detail::carving_obstacles(with_storeys).size(), 0u);
    EXPECT_EQ(detail::navmesh_key(with_storeys), detail::navmesh_key(ground_only));
    EXPECT_EQ(detail::bake_navmesh(with_storeys).data, detail::bake_navmesh(ground_only).data);

    NavBakeInput low = ground_only;
    low.obstacles.push_back({{0, 2.9f, 0}, {3, 1.0f, 3}, 0}); // from 1.9 m up: too low to walk under
    EXPECT_EQ(detail::carving_obstacles(low).size(), 1u);
    EXPECT_NE(detail::navmesh_key(low), detail::navmesh_key(ground_only));
    EXPECT_NE(detail::bake_navmesh(low).data, detail::bake_navmesh(ground_only).data);
}

TEST(NavMeshCache, AChangedArenaOrBakeBakesAnew) {
    const TemporaryFolder folder("kalabalik-navmesh-cache");
    const NavBakeInput input = city();
    // Fills the cache with the unchanged arena, so that the first case meets a file made for
    // another key rather than an empty folder.
    bake_and_walk(input, folder.path());
    struct Case {
        const char* what;
        std::function<void(NavBakeInput&)> change;
    };
    const Case cases[] = {
        {"a building moved", [](NavBakeInput& i) { i.obstacles[0].centre.x += 0.5f; }},
        {"a building turned", [](NavBakeInput& i) { i.obstacles[3].yaw_degrees = 10.0f; }},
        {"a building more",
         [](NavBakeInput& i) {
             // Stands on the ground, from y = 0 to 2, so it carves and must alter the key.
             i.obstacles.push_back({{0, 1, -15}, {2, 1, 2}, 0});
         }},
        {"the ground grown", [](NavBakeInput& i) { i.ground[0].half_extents.x = 32.0f; }},
        {"a wider agent", [](NavBakeInput& i) { i.settings.agent_radius = 0.7f; }},
        {"finer cells", [](NavBakeInput& i) { i.settings.cell_size = 0.2f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so that changes do not add up and each one has to alter the key by
        // itself.
        NavBakeInput changed = input;
        c.change(changed);
        EXPECT_NE(detail::navmesh_key(changed), detail::navmesh_key(input));
        const Baked_Run made = bake_and_walk(changed, folder.path());
        EXPECT_EQ(made.loaded, 0);
        EXPECT_EQ(made.walked, bake_and_walk(changed, {}).walked);
        EXPECT_EQ(bake_and_walk(changed, folder.path()).loaded, 1) << "and keeps it";
        // The folder keeps only the latest bake: the changed arena has replaced the first one,
        // which must therefore be baked again. This also puts the unchanged arena's file back for
        // the next case.
        EXPECT_EQ(bake_and_walk(input, folder.path()).loaded, 0) << "going back is a change too";
    }
}

TEST(NavMeshCache, ADamagedFileIsBakedAgain) {
    const TemporaryFolder folder("kalabalik-navmesh-cache");
    const NavBakeInput input = city();
    const std::filesystem::path file = folder / detail::NAVMESH_CACHE_FILE;
    const Baked_Run fresh = bake_and_walk(input, folder.path());
    const std::string whole = file_text(file);
    ASSERT_FALSE(whole.empty());
    std::string flipped = whole;
    // Flips a single bit near the end and leaves the length alone, so the damage can only be
    // noticed from the content.
    flipped[whole.size() - 7] = static_cast<char>(flipped[whole.size() - 7] ^ 0x10);
    for (const std::string& spoiled : {whole.substr(0, whole.size() / 2), flipped, std::string()}) {
        // The stream is a temporary, closed at the end of this statement, so the damaged bytes are
        // on disk before the bake looks for them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << spoiled;
        const Baked_Run made = bake_and_walk(input, folder.path());
        EXPECT_EQ(made.loaded, 0);
        EXPECT_EQ(made.walked, fresh.walked);
        // Holds only while writing is repeatable: the same input must give the same bytes, with
        // nothing in the file that varies from run to run.
        EXPECT_EQ(file_text(file), whole) << "the file is made again";
    }
}

} // namespace
