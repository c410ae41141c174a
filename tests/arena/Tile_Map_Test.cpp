/*
 * Builds small tile maps from tagged templates and compares the names, positions and turns of the
 * placed pieces with expected lists. The fixture prepares the templates, three collector nodes and
 * an inactive map node whose passes are off. A test sets the bounds of the passes it wants and
 * then activates the node, which runs the build, so bounds have to be set first. Road pieces are
 * read back from the collectors, buildings from the children of the map node.
 */
#include "arena/TileMapGenerator.h"
#include "platform/core/World.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

/// A tile map over plain tagged templates, its collectors in place; the map is built when `build` wakes it.
class TileMap : public ::testing::Test {
  protected:
    // Members are initialised in this order, and later ones use earlier ones: the world makes the
    // holder, the templates go under the holder, and make_map() hands the four templates to the
    // generator.
    engine::World world{{.seed = 5}};
    engine::Object& holder = world.create_template("Templates");
    engine::Object& building = piece_template("Building", "Building");
    engine::Object& road = piece_template("Road", "Road");
    engine::Object& cross_road = piece_template("Cross_Road", "Cross_Road");
    engine::Object& corner_road = piece_template("Corner_Road", "Corner_Road");
    engine::Object& map_object = make_map();
    TileMapGenerator& map = *map_object.get_component<TileMapGenerator>();

    // Runs after the members above, so the map node already exists here. It is still inactive, and
    // the collectors are in place before a build needs them.
    TileMap() {
        for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
            world.create_object(collector);
        }
    }

    engine::Object& piece_template(const char* name, const char* tag) {
        engine::Object& piece = world.create_template(name, &holder);
        piece.set_tag(tag);
        return piece;
    }

    engine::Object& make_map() {
        engine::Object& node = world.create_object("Tile_Map");
        // The node has to be inactive before the component is added; otherwise the generator would
        // wake before its templates and bounds are set.
        node.set_active(false);
        auto& generator = node.add_component<TileMapGenerator>();
        generator._building = building;
        generator._road = road;
        generator._cross_road = cross_road;
        generator.corner_Road = corner_road;
        // Every pass off unless a case switches it on.
        generator._map_width = generator._map_width_3 = generator._map_width_4 = -1;
        // This pass starts at column -1, so a bound of -1 would still place one column; -2 turns
        // it off. The corner pass also starts at -1 but places nothing at -1, since a count of 0
        // gives just that first column.
        generator._map_width_2 = -2;
        generator.corner_Width = -1;
        return node;
    }

    void build() { map_object.set_active(true); }

    /// The names ("i, j") of the pieces filed under COLLECTOR.
    std::set<std::string> cells(const char* collector) const {
        // A set ignores the order of placing and merges equal names, so comparisons tell which
        // cells were filled, not how many pieces went into one.
        std::set<std::string> names;
        for (const engine::Object* piece : world.find(collector)->children()) {
            names.insert(piece->name);
        }
        return names;
    }
    // Buildings stay direct children of the map node instead of going to a collector, so they are
    // read from there.
    std::set<std::string> buildings() const {
        std::set<std::string> names;
        for (const engine::Object* piece : map_object.children()) {
            names.insert(piece->name);
        }
        return names;
    }
    const engine::Object& piece(const char* collector, const std::string& name) const {
        const engine::Object* found = world.find(collector)->find_child(name);
        EXPECT_NE(found, nullptr) << collector << "/" << name;
        return *found;
    }
};

// Writes cells the way the generator names its pieces: {-1, 4} becomes "-1, 4".
std::set<std::string> names_of(const std::vector<std::pair<int, int>>& cells) {
    std::set<std::string> names;
    for (const auto& [i, j] : cells) {
        names.insert(std::to_string(i) + ", " + std::to_string(j));
    }
    return names;
}

// Pairs each column with each row: columns {0, 1} and rows {-1, 2} give (0, -1), (0, 2), (1, -1),
// (1, 2).
std::vector<std::pair<int, int>> rows_of(std::initializer_list<int> columns, std::initializer_list<int> rows) {
    std::vector<std::pair<int, int>> cells;
    for (int i : columns) {
        for (int j : rows) {
            cells.emplace_back(i, j);
        }
    }
    return cells;
}

void expect_near(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

/// True when A and B turn vectors alike.
bool same_turn(engine::Quat a, engine::Quat b) {
    // Comparing the turned axes instead of the four components lets a quaternion and its negative
    // count as equal, since both describe the same turn. Three axes are enough to fix a rotation.
    for (const Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        if (engine::distance(a.rotate(v), b.rotate(v)) > 1e-3f) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(TileMap, TheBuildingPassFillsRunsOfFourAndSkipsThePairGaps) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::pair<int, int>> expected;
    };
    // Worked out by numbering the cells column * 5 + row and filling those whose remainder by 6 is
    // below 4. Column 1 starts at 5, so row 0 is still a gap and rows 1 to 4 are filled. Column 4
    // starts at 20, remainder 2: rows 0 and 1 end a run, rows 2 and 3 are the gap and row 4 starts
    // the next run.
    std::vector<std::pair<int, int>> carried = rows_of({0}, {0, 1, 2, 3});
    for (const auto& cell : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {4, 0}, {4, 1}, {4, 4}}) {
        carried.push_back(cell);
    }
    const Case cases[] = {
        {"sixteen rows: three runs per column, columns 2 and 3 left empty", 4, 15,
         rows_of({0, 1, 4}, {0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15})},
        // Five rows: the counter is not reset at a column's end, so the gaps shift from column to column
        // (and runs on in the excluded columns 2 and 3).
        {"five rows carry the counter over", 4, 4, carried},
        {"no rows", 4, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh map per case: the run counter belongs to the component.
        engine::Object& node = world.instantiate(map_object);
        auto& generator = *node.get_component<TileMapGenerator>();
        generator._map_width = c.width;
        generator._map_height = c.height;
        // The two offsets differ so that mixing up the axes would show in the position check
        // below.
        generator._tile_offset = 6.0f;
        generator._tile_offset_x = 7.0f;
        // The copy is activated after its bounds and offsets are set, because the build reads them
        // on waking.
        node.set_active(true);
        std::set<std::string> names;
        for (const engine::Object* placed : node.children()) {
            names.insert(placed->name);
            EXPECT_TRUE(placed->compare_tag("Building"));
        }
        EXPECT_EQ(names, names_of(c.expected));
        // The case without rows has no such cell, so the position is checked just where the
        // building exists. With these offsets it stands at x = 7 - 0.5 = 6.5 and z = 12 - 8.5 =
        // 3.5.
        if (const engine::Object* first = node.find_child("1, 2")) {
            expect_near(first->position(), {7.0f * 1 - 0.5f, 0, 6.0f * 2 - 8.5f}, "building 1, 2");
        }
        world.remove(node);
        world.step_fixed();
    }
}

TEST_F(TileMap, TheRoadPassesTheCrossroadsAndTheCornersPlaceTheirCells) {
    struct Case {
        const char* what;
        // Sets the bounds of the one pass under test; the others keep the switched-off values
        // copied from the fixture's map.
        std::function<void(TileMapGenerator&)> bounds;
        const char* collector;
        std::vector<std::pair<int, int>> expected;
    };
    // Bounds are inclusive for both road passes: width 3 reaches column 3 and height 6 reaches row
    // 6. The crossroads stop at column 10 although their bound is 12, while a bound of 2 does fill
    // column 2 in the placement test below, so that stop is not an exclusive bound.
    const Case cases[] = {
        {"road A: columns from -1, rows 4 and 5 skipped, even columns from 2 skipped",
         [](TileMapGenerator& m) { m._map_width_2 = 3, m._map_height_2 = 6; }, "Roads",
         rows_of({-1, 0, 1, 3}, {0, 1, 2, 3, 6})},
        {"road A at its lowest bound: only column -1",
         [](TileMapGenerator& m) { m._map_width_2 = -1, m._map_height_2 = 1; }, "Roads", rows_of({-1}, {0, 1})},
        {"road B: rows from -1, every third row, the building pair columns",
         [](TileMapGenerator& m) { m._map_width_3 = 5, m._map_height_3 = 12; }, "Roads",
         rows_of({0, 1, 4, 5}, {-1, 2, 5, 8, 11, 12})},
        {"road B without rows but -1", [](TileMapGenerator& m) { m._map_width_3 = 1, m._map_height_3 = -1; }, "Roads",
         rows_of({0, 1}, {-1})},
        {"crossroads on even columns to 10 and rows 0 and 3",
         [](TileMapGenerator& m) { m._map_width_4 = 12, m._map_height_4 = 3; }, "Cross_Roads",
         rows_of({0, 2, 4, 6, 8, 10}, {0, 3})},
        {"corners: both counts 0 still place one",
         [](TileMapGenerator& m) { m.corner_Width = 0, m.corner_Height = 0; },
         "Corner_Roads",
         {{-1, -1}}},
        {"corners of a rectangle", [](TileMapGenerator& m) { m.corner_Width = 1, m.corner_Height = 1; }, "Corner_Roads",
         rows_of({-1, 0}, {-1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& node = world.instantiate(map_object);
        c.bounds(*node.get_component<TileMapGenerator>());
        node.set_active(true);
        EXPECT_EQ(cells(c.collector), names_of(c.expected));
        EXPECT_TRUE(buildings().empty());
        // The collectors belong to the world, not to the map node, so removing the node leaves
        // their pieces behind. They are cleared here, or the next case would count them as its
        // own.
        for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
            const std::vector<engine::Object*> placed =
                world.find(collector)->children(); // a copy: removal may be at once
            for (engine::Object* piece : placed) {
                world.remove(*piece);
            }
        }
        world.remove(node);
        world.step_fixed();
    }
}

TEST_F(TileMap, EachPassPutsItsPiecesWhereItsFormulaSays) {
    // Both road passes file under "Roads", so their rows are kept apart: the first fills row 0 and
    // the second rows -1 and 2. A name such as "0, 2" then stands for one piece.
    map._map_width_2 = 1;
    map._map_height_2 = 0;
    map._road_offset_x = 10.0f;
    map._road_offset_z = 3.0f;
    map._map_width_3 = 0;
    map._map_height_3 = 2;
    map._road_offset_x_2 = 9.0f;
    map._road_offset_z_2 = 2.0f;
    map._map_width_4 = 2;
    map._map_height_4 = 3;
    map._road_offset_x_3 = 11.0f;
    map._road_offset_z_3 = 20.0f;
    map.corner_Width = 2;
    map.corner_Height = 2;
    // Turning the templates shows which passes keep the template's rotation and which set their
    // own: both road passes use this same template, yet the second is expected to lie on its side.
    road.set_local_rotation(engine::Quat::euler({0, 90, 0}));
    corner_road.set_local_rotation(engine::Quat::euler({0, 270, 0}));
    build();
    const engine::Quat on_side = engine::Quat::euler({-90, 0, 180});
    struct Expected {
        const char* collector;
        const char* cell;
        Vec3 position;
        engine::Quat rotation;
    };
    // The x of the first road pass is 10 * column - 0.5, giving -10.5 for column -1 and 9.5 for
    // column 1. The crossroad at "2, 3" comes to x = 22 - 3.5 + 15 = 33.5 and z = 56.
    const Expected expected[] = {
        {"Roads", "-1, 0", {-10.5f, 7.4f, -3.0f}, engine::Quat::euler({0, 90, 0})}, // pass A keeps the template's turn
        {"Roads", "1, 0", {9.5f, 7.4f, -3.0f}, engine::Quat::euler({0, 90, 0})},
        {"Roads", "0, 2", {-3.5f, 7.4f, 22.0f}, on_side},
        {"Roads", "0, -1", {-3.5f, 7.4f, -14.0f}, on_side},
        {"Cross_Roads", "2, 3", {11.0f * 2 - 3.5f + 15.0f, 7.4f, 20.0f + 36.0f}, on_side},
        {"Corner_Roads", "-1, 0", {-12.5f, 7.209999f, 94.0f}, engine::Quat::euler({0, 270, 0})},
        {"Corner_Roads", "-1, 1", {-12.5f, 7.209999f, 14.0f}, engine::Quat::euler({0, 180, 0})},
        {"Corner_Roads", "1, 0", {144.0f, 7.209999f, 94.0f}, engine::Quat::identity()},
        {"Corner_Roads", "0, -1", {131.5f, 7.209999f, -14.0f}, engine::Quat::euler({0, 90, 0})},
    };
    for (const Expected& e : expected) {
        const engine::Object& placed = piece(e.collector, e.cell);
        expect_near(placed.position(), e.position, std::string(e.collector) + " " + e.cell);
        EXPECT_TRUE(same_turn(placed.rotation(), e.rotation)) << e.collector << " " << e.cell;
    }
    // Counts of 2 run from -1 to 1 in both directions, so three columns by three rows.
    EXPECT_EQ(cells("Corner_Roads").size(), 9u);
}

TEST_F(TileMap, APieceWithAnUnknownTagKeepsItsNameAndStaysAtTheTop) {
    road.set_tag("Untagged");
    map._map_width_2 = -1;
    map._map_height_2 = 0;
    build();
    EXPECT_TRUE(cells("Roads").empty());
    std::vector<engine::Object*> strays;
    // The template is called "Road" too, but it sits under the holder and is no root, so the
    // search finds just the placed piece.
    for (engine::Object* root : world.roots()) {
        if (root->name == "Road") {
            strays.push_back(root);
        }
    }
    ASSERT_EQ(strays.size(), 1u);
    EXPECT_EQ(strays[0]->parent(), nullptr);
}

TEST_F(TileMap, EveryFourthColumnTurnsItsStoreysAboutThreeSecondsAfterTheBuild) {
    // Storeys stand turned yaw 180° in the template, as the buildings spawn them.
    engine::Object& storey = world.create_object("Storey", &building);
    storey.set_local_rotation(engine::Quat::euler({0, 180, 0}));
    map._map_width = 9;
    map._map_height = 15;
    build();
    // Bounds 9 and 15 fill columns 0, 1, 4, 5, 8 and 9 with 12 buildings each. Half of those
    // columns, 1, 5 and 9, are collected for turning, which makes 36.
    EXPECT_EQ(map.Rot_Obj.size(), 3u * 12u);
    // The columns whose buildings' storeys face FACING.
    const auto columns_facing = [&](engine::Quat facing) {
        std::set<int> columns;
        for (const engine::Object* placed : map_object.children()) {
            if (same_turn(placed->child(0)->rotation(), facing)) {
                // std::stoi stops at the comma, so "5, 12" gives column 5.
                columns.insert(std::stoi(placed->name));
            }
        }
        return columns;
    };
    const engine::Quat turned = engine::Quat::euler({0, 180, 0});
    // The checks bracket the three-second mark: the first comes two frames before it, the second
    // two frames after.
    const int frames = static_cast<int>(3.0 / world.time().fixed_step);
    for (int i = 0; i < frames - 2; ++i) {
        world.step_fixed();
    }
    EXPECT_EQ(columns_facing(turned), (std::set<int>{0, 1, 4, 5, 8, 9})) << "not before 3 s";
    for (int i = 0; i < 4; ++i) {
        world.step_fixed();
    }
    // Half a turn on top of the template's 180° ends at no turn. A column enters a set as soon as
    // one of its storeys matches, so the next check, where 1, 5 and 9 are absent, shows that none
    // of their storeys was left behind.
    EXPECT_EQ(columns_facing(engine::Quat::identity()), (std::set<int>{1, 5, 9}));
    EXPECT_EQ(columns_facing(turned), (std::set<int>{0, 4, 8}));
}
