#pragma once
// The authored values of the round scene (assets/game_scene.json) and the characters' looks
// (assets/characters.json), read once per run and checked when read.

#include "arena/Building_Pieces.h"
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
    std::vector<Character_Look> looks;  ///< one per character index
    std::vector<Character_Look> strays; ///< the stray templates' looks
    static Character_Looks load(const engine::AssetFields& fields);
};

/// The tile map's authored bounds and spacings, as its component names them.
struct Tile_Map_Data {
    int map_width = 0, map_height = 0;
    int map_width_2 = 0, map_width_3 = 0, map_width_4 = 0;
    int map_height_2 = 0, map_height_3 = 0, map_height_4 = 0;
    float tile_offset = 1.0f, tile_offset_x = 12.0f;
    float road_offset_x = 12.0f, road_offset_x_2 = 12.0f, road_offset_x_3 = 12.0f;
    float road_offset_z = 8.0f, road_offset_z_2 = 8.0f, road_offset_z_3 = 8.0f;
    int corner_width = 0, corner_height = 0;
};

/// The city block: the tile map, the building template (its stacking points, the six storey styles and
/// the six roofs), the street pieces' look and the ground and walls around the streets.
struct Arena_Data {
    Tile_Map_Data tile_map;
    std::vector<engine::Vec3> points; ///< stacking points from the ground up, in the building's own space
    std::vector<Storey_Style> styles; ///< 0 to 2 varied, 3 wood, 4 brick, 5 thin
    std::vector<Storey_Style> roofs;  ///< colours of roofs 0 to 5 (wall: the roof, accent: what stands on it)
    Street_Look street;
    engine::Color ground_colour, wall_colour, border_colour;
    float wall_height = 1.2f;
    float border = 12.0f; ///< units of ground beyond the walls, so the camera never sees the edge of the world
    engine::Color tree_trunk, tree_leaves;
    float tree_spacing = 8.0f; ///< along the walls, outside them
    float tree_height = 5.0f;

    /// The storey heights and building cell the points and spacings give.
    [[nodiscard]] Storey_Frame frame() const;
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
    int start_followers = 0;  ///< each rival's crowd when it is released
    float chase_range = 0.0f; ///< units: a larger rival goes after the player's leader this close
    float stray_range = 0.0f; ///< units: an idle rival heads for the nearest stray this close (0: it keeps to its loop)
    float hunt_range = 0.0f;  ///< units: an idle rival goes after a rival leader it outnumbers this close (0: never)
    float hunt_margin = 1.5f; ///< outnumbers: its crowd exceeds the other's times this
    /// The round's last seconds: every rival goes after the player, beaten crowds fall (0: none).
    float showdown_seconds = 0.0f;
};

struct Stray_Data {
    std::vector<engine::Vec3> spawn_points;
    float detector_scale = 1.6f, lure_radius = 5.0f;
    engine::Vec3 crowd_particle_pos;
    float popup_seconds = 1.0f, effect_seconds = 0.6f;
    std::vector<double> wave_seconds; ///< when each wave of strays comes, from the round scene's start
};

/// A text the scene shows: its words, where it sits over its owner (world labels only), its size and colour.
struct Label_Look {
    std::string text;
    engine::Vec3 offset;
    float size = 1.0f;
    engine::Color colour;
};

/// A short burst of colour over a crowd when a follower joins; SIZE is its width.
struct Effect_Look {
    engine::Color colour;
    float size = 1.0f;
};

/// The round's fights: how far a rival leader's punch and touch reach, the hit and death effects, the
/// pits, and the label of rivals eliminated.
struct Fight_Data {
    float rival_punch_range = 10.0f;   ///< units, inclusive; never negative
    float rival_trigger_radius = 1.6f; ///< units: how near an opponent must come to touch a rival leader
    /// In the showdown, a crowd at most this share of a touching crowd leaves its leader to fall (0: only empty).
    float overrun_share = 0.0f;
    Effect_Look hit_effect, death_effect;
    float hit_effect_seconds = 0.4f, death_effect_seconds = 1.0f;
    std::vector<engine::Vec3> pits;
    float pit_radius = 1.5f;
    engine::Color pit_colour;
    engine::Vec2 kill_label_position; ///< on the reference canvas, from its top centre
    float kill_label_size = 80.0f;
    engine::Color kill_label_colour;
};

/// How the round scene looks, apart from the arena and the characters: the "look" object.
struct Scene_Look {
    engine::Color sky_colour;
    engine::Vec3 sun_rotation; ///< Euler degrees
    float sun_intensity = 1.0f;
    engine::Vec2 joystick_background_position;
    engine::Color joystick_background_colour, joystick_handle_colour;
    engine::Vec3 point_cursor_scale;
    float point_cursor_emission = 0.5f;
    Label_Look plus_10_popup, crowd_popup;
    float plus_10_popup_seconds = 1.5f; ///< the crowd popup lasts strays.popup_seconds
    Effect_Look join_particle, join_particle_2;
    Label_Look rival_name_label, rival_size_label;
    engine::Vec2 countdown_position, countdown_size;
    float countdown_font_size = 220.0f;
    engine::Color countdown_colour;
    // Shared by the parts (Scene_Parts.h): every label's outline, how popups rise and join effects swell.
    engine::Color label_outline_colour;
    float popup_rise = 2.0f;
    float effect_flatness = 0.25f; ///< height over width
    float effect_opacity = 0.55f, effect_emission = 0.6f;
    float effect_grow = 2.5f; ///< scale factor reached over its life
};

/// How one kind of pickup looks on the street: a shape in its colour over a glowing ring, and a label.
struct Pickup_Look {
    engine::Color colour;
    float size = 1.0f; ///< width of the shape
    std::string label;
};

/// The street pickups: where they may lie, how many of each kind, their volumes, looks, popup and effects,
/// and the trail a boosted leader leaves.
struct Boost_Data {
    std::vector<engine::Vec3> spawn_points; ///< snapped to the street's navmesh when the scene is built
    int energy_number = 0, pit_2x_number = 0, pit_4x_number = 0, half_number = 0;
    float touch_radius = 1.2f;      ///< units: how near a leader must come to take a pickup
    float attraction_radius = 8.0f; ///< units: how near a rival must come to be drawn to one
    Pickup_Look energy, pit_2x, pit_4x, half;
    float ring_opacity = 0.45f, emission = 0.5f, hover = 0.8f;
    float label_size = 1.2f; ///< of the kind's label over each pickup
    Label_Look popup;
    float popup_seconds = 1.2f;
    Effect_Look energy_effect, pit_2x_effect, pit_4x_effect;
    float effect_seconds = 0.6f;
    engine::Color trail_colour;
    float trail_length = 3.0f, trail_width = 0.6f;
};

struct Game_Scene_Data {
    static constexpr const char* ASSET_FILE = "game_scene.json";
    Arena_Data arena;
    engine::Vec3 player_start;
    int player_start_followers = 0;   ///< the player's crowd when the round starts
    int most_followers_per_crowd = 0; ///< a full crowd takes no more members
    engine::Color size_label_colour, cursor_colour;
    float size_label_size = 1.4f;
    Follower_Data followers;
    Rival_Data rivals;
    Stray_Data strays;
    engine::Vec3 camera_offset;
    float camera_field_of_view = 50.0f;
    engine::Color camera_fade_colour;
    float joystick_area_height = 1100.0f, joystick_background_size = 300.0f, joystick_handle_size = 130.0f;
    float joystick_dead_zone = 0.05f;
    Scene_Look look;
    Fight_Data fights;
    Boost_Data boosts;
    static Game_Scene_Data load(const engine::AssetFields& fields);
};

/// Reads a colour, "#RRGGBB[AA]" or [r, g, b(, a)] with channels in 0..1; an AssetError naming the field
/// when it is neither.
engine::Color Read_Colour(const engine::AssetFields& fields, std::string_view key);
/// Reads [x, y], both in RANGE.
engine::Vec2 Read_Vec2(const engine::AssetFields& fields, std::string_view key, engine::Range range);
