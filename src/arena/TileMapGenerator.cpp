/*
 * Walks one grid per pass, picks cells by fixed rules and puts a template copy in each. The passes
 * share one path: Place makes and positions the copy, the pass turns it where needed, and
 * Set_Tile_Info files it by its tag. The building pass also collects the buildings to turn in
 * Rot_Obj, which Set_Rot reads later. _temp_val carries over from row to row and column to column,
 * so the loop order decides where buildings stand.
 */
#include "arena/TileMapGenerator.h"

#include "platform/core/World.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr float ROAD_HEIGHT = 7.4f;
constexpr float CORNER_HEIGHT = 7.209999f;                // not 7.21: the corner template is authored against this
constexpr engine::Vec3 TURNED_FLAT{-90.0f, 0.0f, 180.0f}; // Euler degrees of road pass B and the crossroads

template <size_t N> bool Is_One_Of(int value, const std::array<int, N>& set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Leaves pairs of built columns: 0 and 1, 4 and 5, and so on to 16 and 17. The set ends at 19, so
// from column 20 on none is skipped.
constexpr std::array<int, 10> BUILDING_GAP_COLUMNS{2, 3, 6, 7, 10, 11, 14, 15, 18, 19};
constexpr std::array<int, 7> TURNED_COLUMNS{1, 5, 9, 13, 17, 21, 25};
constexpr std::array<int, 4> ROAD_A_GAP_ROWS{4, 5, 10, 11};
constexpr std::array<int, 8> ROAD_A_GAP_COLUMNS{2, 4, 6, 8, 10, 12, 14, 16};
constexpr std::array<int, 8> ROAD_B_GAP_ROWS{0, 1, 3, 4, 6, 7, 9, 10};
constexpr std::array<int, 12> ROAD_B_GAP_COLUMNS{2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 22, 23};
// Unlike the gap sets, these two name the cells that do get a piece.
constexpr std::array<int, 6> CROSS_ROAD_COLUMNS{0, 2, 4, 6, 8, 10};
constexpr std::array<int, 2> CROSS_ROAD_ROWS{0, 3};

} // namespace

void TileMapGenerator::awake() {
    Create_Quad_Tile_Map();
    Create_Corner_Road();
}

void TileMapGenerator::Create_Quad_Tile_Map() {
    // Scheduled first but due 3 s later, when the building pass below has filled Rot_Obj.
    invoke("Set_Rot", 3.0);
    Building_Pass();
    Road_Pass_A();
    Road_Pass_B();
    Cross_Road_Pass();
}

engine::Object* TileMapGenerator::Place(const engine::Ref<engine::Object>& piece_template, engine::Vec3 position) {
    const engine::Object* original = piece_template.get();
    if (original == nullptr) {
        return nullptr;
    }
    engine::Object& piece = world().instantiate(*original);
    piece.set_position(position);
    return &piece;
}

void TileMapGenerator::Building_Pass() {
    if (_map_width < 0) {
        return;
    }
    for (int i = 0; i <= _map_width; ++i) {
        for (int j = 0; j <= _map_height; ++j) {
            // Counts in skipped columns too, so the rows stay in step. Four rows are built and two
            // left free: rows 0 to 3 give counts 1 to 4, rows 4 and 5 give 5 and 6, and row 6
            // starts again at 1.
            ++_temp_val;
            if (_temp_val <= 4 && !Is_One_Of(i, BUILDING_GAP_COLUMNS)) {
                const engine::Vec3 at{_tile_offset_x * static_cast<float>(i) - 0.5f, 0.0f,
                                      _tile_offset * static_cast<float>(j) - 8.5f};
                if (engine::Object* building = Place(_building, at)) {
                    Set_Tile_Info(*building, i, j);
                    if (Is_One_Of(i, TURNED_COLUMNS)) {
                        Rot_Obj.emplace_back(*building);
                    }
                }
            }
            // Row 15 ends on count 4; when it is the last row, the next column would otherwise
            // start at 5 and leave its first two rows empty.
            if (j == 15 || _temp_val == 6) {
                _temp_val = 0;
            }
        }
    }
}

void TileMapGenerator::Road_Pass_A() {
    if (_map_width_2 < -1) {
        return;
    }
    for (int i = -1; i <= _map_width_2; ++i) {
        for (int j = 0; j <= _map_height_2; ++j) {
            if (Is_One_Of(j, ROAD_A_GAP_ROWS) || Is_One_Of(i, ROAD_A_GAP_COLUMNS)) {
                continue;
            }
            const engine::Vec3 at{_road_offset_x * static_cast<float>(i) - 0.5f, ROAD_HEIGHT,
                                  6.0f * static_cast<float>(j) - _road_offset_z};
            if (engine::Object* piece = Place(_road, at)) {
                Set_Tile_Info(*piece, i, j);
            }
        }
    }
}

void TileMapGenerator::Road_Pass_B() {
    if (_map_width_3 < 0) {
        return;
    }
    for (int i = 0; i <= _map_width_3; ++i) {
        for (int j = -1; j <= _map_height_3; ++j) {
            // Leaves rows -1, 2, 5 and 8, which at 12 units a row lie 36 apart; a shift of 8 puts
            // them at z -20, 16, 52 and 88.
            if (Is_One_Of(j, ROAD_B_GAP_ROWS) || Is_One_Of(i, ROAD_B_GAP_COLUMNS)) {
                continue;
            }
            const engine::Vec3 at{_road_offset_x_2 * static_cast<float>(i) - 3.5f, ROAD_HEIGHT,
                                  12.0f * static_cast<float>(j) - _road_offset_z_2};
            if (engine::Object* piece = Place(_road, at)) {
                piece->set_rotation(engine::Quat::euler(TURNED_FLAT));
                Set_Tile_Info(*piece, i, j);
            }
        }
    }
}

void TileMapGenerator::Cross_Road_Pass() {
    if (_map_width_4 < 0) {
        return;
    }
    for (int i = 0; i <= _map_width_4; ++i) {
        for (int j = 0; j <= _map_height_4; ++j) {
            if (!Is_One_Of(i, CROSS_ROAD_COLUMNS) || !Is_One_Of(j, CROSS_ROAD_ROWS)) {
                continue;
            }
            const engine::Vec3 at{_road_offset_x_3 * static_cast<float>(i) - 3.5f + 15.0f, ROAD_HEIGHT,
                                  _road_offset_z_3 + 12.0f * static_cast<float>(j)};
            if (engine::Object* piece = Place(_cross_road, at)) {
                piece->set_rotation(engine::Quat::euler(TURNED_FLAT));
                Set_Tile_Info(*piece, i, j);
            }
        }
    }
}

void TileMapGenerator::Create_Corner_Road() {
    if (corner_Width < 0) {
        return;
    }
    for (int i = -1; i <= corner_Width - 1; ++i) {
        for (int j = -1; j <= corner_Height - 1; ++j) {
            ++_temp_val;
            // Column -1 stands apart at x -12.5; the others start at 131.5 and step by 12.5, so
            // column 1 is at 144.
            const float x = i == -1 ? -12.5f : 12.5f * static_cast<float>(i) + 131.5f;
            const float z = j == 0 ? 94.0f : 14.0f * static_cast<float>(j);
            engine::Object* piece = Place(corner_Road, {x, CORNER_HEIGHT, z});
            if (piece == nullptr) {
                continue;
            }
            // The piece in column -1, row 0 matches neither branch and keeps its template's
            // rotation.
            if (i == -1 && j != 0) {
                piece->set_rotation(engine::Quat::euler({0.0f, 180.0f, 0.0f}));
            } else if (i >= 0) {
                piece->set_rotation(engine::Quat::euler({0.0f, j == 0 ? 0.0f : 90.0f, 0.0f}));
            }
            Set_Tile_Info(*piece, i, j);
        }
    }
}

void TileMapGenerator::Set_Tile_Info(engine::Object& GO, int x, int z) {
    engine::Object* parent = nullptr;
    if (GO.compare_tag("Building")) {
        parent = &object();
    } else if (GO.compare_tag("Road")) {
        parent = world().find("Roads");
    } else if (GO.compare_tag("Cross_Road")) {
        parent = world().find("Cross_Roads");
    } else if (GO.compare_tag("Corner_Road")) {
        parent = world().find("Corner_Roads");
    } else {
        // A piece with another tag stays where it was placed, with no collector and no new name.
        return;
    }
    GO.set_parent(parent, true);
    GO.name = std::to_string(x) + ", " + std::to_string(z);
}

void TileMapGenerator::Set_Rot() {
    for (const auto& reference : Rot_Obj) {
        engine::Object* building = reference.get();
        if (building == nullptr) {
            continue;
        }
        for (engine::Object* storey : building->children()) {
            // Random_Building_Test sets its storeys at yaw 180°, so identity turns those half
            // round. The rotation is set, not added, so a second run changes nothing.
            storey->set_rotation(engine::Quat::identity());
        }
    }
}
