/*
 * Stacks buildings from named template pieces and reads the result back from the names and heights
 * of the spawned children. The town helper owns the settings store and the world, and the tests
 * compare what was built with the counters kept in that store. Some tests set the counters first,
 * since they decide which ground floors may still appear. The last test stands apart: it uses its
 * own world to check a generator that switches on storeys already present in the building.
 */
#include "arena/Building_Generator.h"
#include "arena/Random_Building_Test.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/World.h"
#include "state/Stored_Keys.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr float STOREY = 3.0f; // the test building's points stand 3 units apart

/// A building template over named storey pieces: "G<k>" ground floors, "A<k>" and "B<k>" the two middle
/// kinds, "R<k>" roofs; four stacking points 3 units apart. Buildings are copies of it.
struct Town {
    // Declared before the world, which holds a plain pointer to it: members are built in this
    // order and destroyed in reverse, so the store exists before the world and outlives it.
    std::unique_ptr<engine::Settings> settings;
    engine::World world;
    engine::Object& holder;
    engine::Object& building;

    explicit Town(std::unique_ptr<engine::Settings> store, uint64_t seed = 7)
        : settings(std::move(store)), world({.seed = seed, .settings = settings.get()}),
          holder(world.create_template("Templates")), building(world.create_template("Building", &holder)) {
        auto& assembly = building.add_component<Random_Building_Test>();
        // The digit in a name equals the index in its array, which lets the tests read a piece's
        // variant from the name.
        for (int k = 0; k < Random_Building_Test::PIECES_PER_ARRAY; ++k) {
            assembly.Buildings_0.emplace_back(world.create_template("G" + std::to_string(k), &holder));
            assembly.Buildings_1.emplace_back(world.create_template("A" + std::to_string(k), &holder));
            assembly.Buildings_2.emplace_back(world.create_template("B" + std::to_string(k), &holder));
            assembly.Buildings_3.emplace_back(world.create_template("R" + std::to_string(k), &holder));
        }
        for (int k = 0; k < Random_Building_Test::POINT_COUNT; ++k) {
            // The points are children of the template, so each copy has its own, and they turn up
            // beside the spawned pieces when the children are listed.
            engine::Object& point = world.create_object("Point", &building);
            point.set_local_position({0, STOREY * static_cast<float>(k), 0});
            assembly.Points.emplace_back(point);
        }
    }

    /// COUNT buildings side by side; each assembles itself when it is made.
    std::vector<engine::Object*> build(int count) {
        std::vector<engine::Object*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(
                &world.instantiate(building, {10.0f * static_cast<float>(i), 0, 0}, engine::Quat::identity()));
        }
        return made;
    }
};

/// The storeys of BUILDING, from the ground up, as "piece@point".
std::vector<std::string> storeys_of(const engine::Object& building) {
    std::vector<std::string> storeys;
    for (const engine::Object* piece : building.children()) {
        // The stacking points are children too; skipping them leaves the spawned pieces in child
        // order, which the tests take as bottom to top.
        if (piece->name == "Point") {
            continue;
        }
        // Height is taken relative to the building and rounded to a whole storey, so a roof piece
        // R1 standing 6 units up reads as "R1@2".
        const float height = piece->position().y - building.position().y;
        storeys.push_back(piece->name + "@" + std::to_string(static_cast<int>(std::lround(height / STOREY))));
    }
    return storeys;
}

/// How many buildings have each ground floor.
std::map<std::string, int> ground_floors(const std::vector<engine::Object*>& buildings) {
    std::map<std::string, int> count;
    for (const engine::Object* building : buildings) {
        // Cuts "G3@0" down to "G3". The building must have at least one storey, because front() on
        // an empty list is undefined.
        ++count[storeys_of(*building).front().substr(0, 2)];
    }
    return count;
}

} // namespace

TEST(Random_Building_Test, EveryBuildingStacksItsStyleFromTheGroundUp) {
    Town town(engine::Settings::in_memory());
    int normal = 0;
    int high = 0;
    for (engine::Object* building : town.build(60)) {
        const std::vector<std::string> storeys = storeys_of(*building);
        // Stops the test here if the count is wrong, since the lines below index into the list.
        ASSERT_TRUE(storeys.size() == 3 || storeys.size() == 4) << building->name;
        const char variant = storeys[0][1];
        EXPECT_EQ(storeys[0], std::string("G") + variant + "@0");
        // The middle storeys are of the ground floor's variant; a high building has one of each kind.
        for (size_t k = 1; k + 1 < storeys.size(); ++k) {
            EXPECT_TRUE(storeys[k] == std::string("A") + variant + "@" + std::to_string(k) ||
                        storeys[k] == std::string("B") + variant + "@" + std::to_string(k))
                << storeys[k];
        }
        if (storeys.size() == 4) {
            EXPECT_NE(storeys[1][0], storeys[2][0]) << "both middle kinds";
            ++high;
        } else {
            ++normal;
        }
        // The roof on the last point used: Points[2] for a normal building, Points[3] for a high one.
        const std::string& roof = storeys.back();
        EXPECT_EQ(roof.substr(roof.find('@')), "@" + std::to_string(storeys.size() - 1));
        EXPECT_EQ(roof[0], 'R');
        if (variant == '5') {
            EXPECT_EQ(roof[1], '5') << "the thin style has its own roof";
        } else {
            EXPECT_LT(roof[1], '5') << "the other styles share roofs 0 to 4";
        }
        for (const engine::Object* piece : building->children()) {
            if (piece->name != "Point") {
                EXPECT_NEAR(piece->rotation().to_euler().y, 180.0f, 1e-3f) << "spawned facing yaw 180";
            }
        }
    }
    // Sixty buildings must yield more than ten of each height, so that neither branch above goes
    // untested.
    EXPECT_GT(normal, 10);
    EXPECT_GT(high, 10);
}

TEST(Random_Building_Test, TheRationsHoldAtTheirLimits) {
    struct Case {
        const char* what;
        int wood, brick, thin;            ///< stored before the round
        std::map<std::string, int> built; ///< buildings per rationed ground floor over the round
        int wood_after, brick_after, thin_after;
    };
    const Case cases[] = {
        {"a fresh device builds ten of each, then no more", 0, 0, 0, {{"G3", 10}, {"G4", 10}, {"G5", 10}}, 10, 10, 10},
        {"a stored Wood_Build of 10 yields no wood building",
         10,
         0,
         0,
         {{"G3", 0}, {"G4", 10}, {"G5", 10}},
         10,
         10,
         10},
        {"one short of the limit builds one more", 9, 9, 9, {{"G3", 1}, {"G4", 1}, {"G5", 1}}, 10, 10, 10},
        {"every counter past its limit: only varied buildings",
         10,
         10,
         10,
         {{"G3", 0}, {"G4", 0}, {"G5", 0}},
         10,
         10,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Town town(engine::Settings::in_memory());
        engine::Settings& settings = *town.settings;
        // A zero is not written, so the first case runs on a store that has no such key, like a
        // new device.
        if (c.wood > 0) {
            state::Set(settings, state::Keys::Wood_Build, c.wood);
        }
        if (c.brick > 0) {
            state::Set(settings, state::Keys::Brick_Build, c.brick);
        }
        if (c.thin > 0) {
            state::Set(settings, state::Keys::Thin_Build, c.thin);
        }
        // 400 buildings give enough draws to use up what is left of each ration. The map is not
        // const because looking up a ground floor that was never built inserts a zero, which is
        // what the cases expecting 0 compare with.
        std::map<std::string, int> built = ground_floors(town.build(400));
        for (const auto& [ground, expected] : c.built) {
            EXPECT_EQ(built[ground], expected) << ground;
        }
        EXPECT_EQ(state::Get(settings, state::Keys::Wood_Build), c.wood_after);
        EXPECT_EQ(state::Get(settings, state::Keys::Brick_Build), c.brick_after);
        EXPECT_EQ(state::Get(settings, state::Keys::Thin_Build), c.thin_after);
        // With three full rations of ten used, 370 of the 400 remain for the varied ground floors;
        // with the rations already spent, all 400 do.
        EXPECT_GT(built["G0"] + built["G1"] + built["G2"], 300) << "the varied style fills the rest";
    }
}

TEST(Random_Building_Test, PastFourThinBuildingsOnlyHighOnesAreThin) {
    Town town(engine::Settings::in_memory());
    // Starting at 4 puts the counter above the limit for normal thin buildings but leaves six
    // before it reaches 10, so the six that appear must all be high.
    state::Set(*town.settings, state::Keys::Thin_Build, 4);
    int thin_high = 0;
    for (engine::Object* building : town.build(300)) {
        const std::vector<std::string> storeys = storeys_of(*building);
        if (storeys[0] == "G5@0") {
            EXPECT_EQ(storeys.size(), 4u) << "a normal thin building is refused above 3";
            ++thin_high;
        }
    }
    EXPECT_EQ(thin_high, 6) << "high ones are allowed while the counter is at most 9";
    EXPECT_EQ(state::Get(*town.settings, state::Keys::Thin_Build), 10);
}

TEST(Random_Building_Test, TheCountersCarryAcrossLaunches) {
    const engine::TemporaryFolder folder("kalabalik-buildings");
    const std::filesystem::path file = folder / "settings.db";
    {
        // The inner block destroys the first town, and with it the open store, before the same
        // file is opened again.
        Town first_launch(engine::Settings::open(file), 3);
        EXPECT_EQ(ground_floors(first_launch.build(200))["G3"], 10);
        // The counters must reach the file before the block ends, or the second launch would have
        // nothing to read.
        ASSERT_TRUE(first_launch.settings->commit());
    }
    // Another seed gives the second launch its own sequence of draws, so the missing wood
    // buildings come from the stored counter and not from a repeated run.
    Town second_launch(engine::Settings::open(file), 4);
    EXPECT_EQ(state::Get(*second_launch.settings, state::Keys::Wood_Build), 10);
    EXPECT_EQ(ground_floors(second_launch.build(200))["G3"], 0) << "the device has had its ten wood buildings";
    EXPECT_EQ(state::Get(*second_launch.settings, state::Keys::Wood_Build), 10);
}

TEST(Random_Building_Test, OnlyANormalVariedBuildingLogsItsVariant) {
    Town town(engine::Settings::in_memory());
    // Must exist before the buildings are made, because they write their log lines while being
    // assembled.
    engine::LogCapture log;
    std::vector<std::string> expected;
    for (engine::Object* building : town.build(80)) {
        const std::vector<std::string> storeys = storeys_of(*building);
        const char variant = storeys[0][1];
        // Three storeys mark a normal building and variants 0 to 2 the varied style; rationed and
        // high buildings must add no line.
        if (storeys.size() == 3 && variant <= '2') {
            expected.push_back(std::string("randomval:") + variant);
        }
    }
    std::vector<std::string> logged;
    for (const engine::LogEntry& entry : log.entries) {
        if (entry.text.starts_with("randomval:")) {
            logged.push_back(entry.text);
        }
    }
    // Without this, two empty lists would match and the test would pass having checked nothing.
    EXPECT_FALSE(expected.empty());
    // Comparing the lists checks order as well as content: one line per qualifying building, in
    // the order they were built.
    EXPECT_EQ(logged, expected);
}

TEST(Random_Building_Test, ATemplateWithoutItsPointsBuildsNothing) {
    Town town(engine::Settings::in_memory());
    // The template is changed before it is copied. Three points would be enough for a normal
    // building, which uses 0 to 2, yet nothing may be built with one missing.
    town.building.get_component<Random_Building_Test>()->Points.resize(3);
    for (engine::Object* building : town.build(3)) {
        EXPECT_TRUE(storeys_of(*building).empty());
    }
    // A refused building must not use up any of the ration either.
    EXPECT_EQ(state::Get(*town.settings, state::Keys::Wood_Build), 0);
}

TEST(Building_Generator, ShowsTheFirstTwoToFourStoreys) {
    engine::World world{{.seed = 11}};
    engine::Object& building = world.create_template("Building");
    for (int k = 0; k < 5; ++k) {
        engine::Object& storey = world.create_object("Storey_" + std::to_string(k), &building);
        // The storeys start hidden, so one found active in a copy was switched on by the
        // generator.
        storey.set_active(false);
        world.create_object("Window", &storey);
    }
    building.add_component<Building_Generator>();
    std::map<int, int> counts;
    for (int i = 0; i < 40; ++i) {
        engine::Object& copy = world.instantiate(building);
        int shown = 0;
        bool gap = false;
        for (const engine::Object* storey : copy.children()) {
            if (storey->active_self()) {
                // Once a hidden storey has been seen, no later one may be shown: on, on, off
                // passes, while on, off, on fails.
                EXPECT_FALSE(gap) << "the shown storeys are the first ones";
                ++shown;
            } else {
                gap = true;
            }
        }
        ++counts[shown];
        // Filled before the storeys are shown: the building alone.
        const auto& list = copy.get_component<Building_Generator>()->buildingList;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].get(), &copy);
    }
    // Three different counts, each between 2 and 4, mean that 2, 3 and 4 all turned up among the
    // 40 copies.
    EXPECT_EQ(counts.size(), 3u);
    for (const auto& [shown, times] : counts) {
        EXPECT_TRUE(shown >= 2 && shown <= 4) << shown;
        EXPECT_GT(times, 0);
    }
}
