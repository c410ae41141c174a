#pragma once
// The authored values of the round scene (assets/game_scene.json) and the characters' looks
// (assets/characters.json), read once per run and checked when read.

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/CharacterMesh.h"
#include "platform/render/Color.h"

#include <string>
#include <vector>

struct Character_Look {
    std::string name;
    engine::Color skin, shirt, jacket, trousers, shoes, hat;
    engine::CharacterProportions proportions;
};

struct Character_Looks {
    static constexpr const char* ASSET_FILE = "characters.json";
    float scale = 1.0f;
    std::vector<Character_Look> looks;   ///< one per character index
    std::vector<Character_Look> strays;  ///< the stray templates' looks
    static Character_Looks load(const engine::AssetFields& fields);
};

struct Arena_Data {
    float block_size = 12.0f;
    float street_width = 8.0f;
    int blocks_x = 3;
    int blocks_z = 3;
    float building_gap = 1.0f;
    std::vector<float> building_heights;
    std::vector<engine::Color> building_colours;
    engine::Color ground_colour, road_marking_colour, kerb_colour;
    float wall_height = 3.0f;

    /// Distance between the centres of neighbouring blocks.
    [[nodiscard]] float pitch() const { return block_size + street_width; }
    /// Half the arena's width along x and z, outer streets included.
    [[nodiscard]] float half_width_x() const { return (blocks_x * pitch() + street_width) * 0.5f; }
    [[nodiscard]] float half_width_z() const { return (blocks_z * pitch() + street_width) * 0.5f; }
};

struct Follower_Data {
    float speed = 12.0f, acceleration = 40.0f, angular_speed = 720.0f, stopping_distance = 1.2f, radius = 0.35f;
    float trigger_radius = 0.5f;
};

struct Rival_Data {
    std::vector<int> type_indexes;
    std::vector<engine::Vec3> starts;
    std::vector<std::vector<engine::Vec3>> patrol_loops;
    float speed = 8.0f, acceleration = 30.0f, angular_speed = 540.0f, stopping_distance = 0.5f;
    float release_after = 3.0f;
};

struct Stray_Data {
    std::vector<engine::Vec3> spawn_points;
    float detector_scale = 1.6f, lure_radius = 5.0f;
    engine::Vec3 crowd_particle_pos;
    float popup_seconds = 1.0f, effect_seconds = 0.6f;
};

struct Game_Scene_Data {
    static constexpr const char* ASSET_FILE = "game_scene.json";
    Arena_Data arena;
    engine::Vec3 player_start;
    engine::Color size_label_colour, cursor_colour;
    float size_label_size = 1.4f;
    Follower_Data followers;
    Rival_Data rivals;
    Stray_Data strays;
    engine::Vec3 camera_offset;
    float camera_field_of_view = 50.0f, camera_smooth_speed = 6.0f;
    float joystick_area_height = 1100.0f, joystick_background_size = 300.0f, joystick_handle_size = 130.0f;
    float joystick_dead_zone = 0.05f;
    static Game_Scene_Data load(const engine::AssetFields& fields);
};

/// Reads a "#RRGGBB" colour; an AssetError naming the field when it is not one.
engine::Color Read_Colour(const engine::AssetFields& fields, std::string_view key);
