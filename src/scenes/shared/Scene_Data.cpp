/*
 * Turns authored asset fields into the plain data a round is built from, checking each number
 * against a range as it is read. Two loaders are the way in: one for the character looks, one for
 * the whole game scene, and each hands its child objects to small readers for the arena, rivals,
 * strays, fights, boosts and so on. A value outside its limits, or one that disagrees with
 * another, ends in fail() with the field's key, and the code after such a call counts on it not
 * coming back. Nothing is shared between readers except the limits below and the tile map, which
 * must be read before the building styles that are measured against it.
 */
#include "scenes/shared/Scene_Data.h"

#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"
#include "round/In_Game_Data_Class.h"

#include <algorithm>
#include <cmath>

namespace {

// The ranges the round can live with: past them the arena, the navmesh or a frame's work runs away.
constexpr engine::Range POSITION{-1000.0, 1000.0}; // world units, any axis
// Shared by the rivals and the followers. The lower bound is above zero, so a walker that cannot
// move is refused.
constexpr engine::Range SPEED{0.1, 100.0};         // units per second
constexpr engine::Range ACCELERATION{0.1, 1000.0}; // units per second squared
constexpr engine::Range TURNING{1.0, 3600.0};      // degrees per second
// Zero is allowed here, unlike for speed and acceleration: it asks a walker to go right up to its
// target.
constexpr engine::Range STOPPING{0.0, 10.0};       // units
constexpr engine::Range SECONDS{0.0, 60.0};
constexpr engine::Range BODY_PART{0.01, 1.0}; // units, before the character scale
// The interface is laid out on the 1080 x 1920 reference canvas: places may lie either side of an anchor,
// sizes must be there to draw.
constexpr engine::Range CANVAS_PLACE{-2000.0, 2000.0};
constexpr engine::Range CANVAS_SIZE{1.0, 4000.0};
// For interface text such as the countdown; text standing in the world is measured by WORLD_TEXT
// instead.
constexpr engine::Range SCENE_LETTERS{8.0, 600.0}; // canvas units
constexpr engine::Range WORLD_TEXT{0.1, 10.0};     // a label's letters in world units
constexpr engine::Range EFFECT_SIZE{0.05, 20.0};   // world units
// Starts above zero so that what is shown stays up for at least a moment.
constexpr engine::Range SHOWN_SECONDS{0.05, 10.0};
constexpr engine::Range SHARE{0.0, 1.0}; // an opacity or an emission
constexpr engine::Range DEGREES{-360.0, 360.0};
// Used for the strays' and the boosts' points alike. Its upper end is also the ceiling for each
// pickup count in read_boosts, so raising it raises those too.
constexpr engine::Entries SPAWN_POINTS{1, 64};
// At least one point, so a patrol loop that has been read is never empty.
constexpr engine::Entries POINTS_PER_LOOP{1, 64};
// Only the outer limit for both look lists; Character_Looks::load then holds the characters' list
// to an exact count.
constexpr engine::Entries LOOKS{1, 64};
// Strays come one per spawn point per wave: 64 points by 32 waves is about the 2,000 followers the
// engine is measured to carry.
constexpr engine::Entries WAVES{1, 32};
// Whole followers, though written as a Range: it is passed to integer(). Zero is allowed, so a
// leader may start alone.
constexpr engine::Range START_CROWD{0.0, 100.0}; // followers a leader brings into the round

} // namespace

// Asks for exactly two numbers, which is what makes the two index reads below valid. The one range
// applies to both: with CANVAS_PLACE, [120, -300] passes and becomes x 120, y -300, while [120,
// -2500] is refused for its second number.
engine::Vec2 Read_Vec2(const engine::AssetFields& fields, std::string_view key, engine::Range range) {
    const std::vector<float> values = fields.numbers(key, {2, 2}, range);
    return {values[0], values[1]};
}

// Accepts a colour in two forms and picks by the JSON type: an array is read as channels, anything
// else goes through text() and the hex parser. A missing key takes the second way too, so
// reporting it is left to text().
engine::Color Read_Colour(const engine::AssetFields& fields, std::string_view key) {
    constexpr const char* EXPECTED = "expected a colour like \"#RRGGBB\" or [r, g, b, a] in 0..1";
    // Channels as numbers keep values that 8-bit hex cannot hold (a see-through 0.35).
    if (fields.has(key) && fields.json().at(std::string(key)).is_array()) {
        // Read without a count or a range, so that a wrong length and a wrong channel both end in
        // the one message that explains the two accepted forms.
        const std::vector<float> channels = fields.numbers(key);
        // An empty list also counts as in range, since all_of is true for no elements; the size
        // test below is what turns it away.
        const bool in_range =
            std::all_of(channels.begin(), channels.end(), [](float c) { return c >= 0.0f && c <= 1.0f; });
        if ((channels.size() != 3 && channels.size() != 4) || !in_range) {
            fields.fail(key, EXPECTED);
        }
        // Three channels mean an opaque colour: [1, 0.5, 0] becomes alpha 1, while [0, 0, 0, 0.35]
        // keeps its own. The size test above makes channels[2] valid.
        return {channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f};
    }
    const auto colour = engine::Color::from_hex(fields.text(key));
    if (!colour) {
        fields.fail(key, EXPECTED);
    }
    // Holds a value only because fail() above does not return when the hex text could not be
    // parsed.
    return *colour;
}

namespace {

// Starts from the struct's own defaults and passes each one as the fallback, so a character may
// author just the parts that differ. A given part must still lie within BODY_PART.
engine::CharacterProportions read_proportions(const engine::AssetFields& fields) {
    engine::CharacterProportions p;
    p.leg_length = fields.number_or("leg_length", p.leg_length, BODY_PART);
    p.torso_length = fields.number_or("torso_length", p.torso_length, BODY_PART);
    p.torso_width = fields.number_or("torso_width", p.torso_width, BODY_PART);
    p.torso_depth = fields.number_or("torso_depth", p.torso_depth, BODY_PART);
    p.head_radius = fields.number_or("head_radius", p.head_radius, BODY_PART);
    p.arm_length = fields.number_or("arm_length", p.arm_length, BODY_PART);
    p.arm_radius = fields.number_or("arm_radius", p.arm_radius, BODY_PART);
    p.leg_radius = fields.number_or("leg_radius", p.leg_radius, BODY_PART);
    p.hat_height = fields.number_or("hat_height", p.hat_height, BODY_PART);
    return p;
}

// The values are matched to Character_Look by position, not by name. Six of them are colours, so
// two swapped lines would still compile and dress the character wrongly; keep this order in step
// with the struct.
Character_Look read_look(const engine::AssetFields& fields) {
    return {fields.text("name"),
            Read_Colour(fields, "skin"),
            Read_Colour(fields, "shirt"),
            Read_Colour(fields, "jacket"),
            Read_Colour(fields, "trousers"),
            Read_Colour(fields, "shoes"),
            Read_Colour(fields, "hat"),
            read_proportions(fields.child("proportions"))};
}

// The keys are looked up exactly as spelt, with their leading underscores and the capital in
// "corner_Width", so renaming one here means renaming it in the data too. The whole-number limits
// differ from field to field and are not interchangeable.
Tile_Map_Data read_tile_map(const engine::AssetFields& fields) {
    // Past these bounds the exclusion sets no longer shape streets; a spacing of zero piles pieces up.
    constexpr engine::Range SPACING{0.5, 50.0};
    // A shift moves a row rather than spacing it, so unlike SPACING it may be zero or negative.
    constexpr engine::Range SHIFT{-200.0, 200.0};
    Tile_Map_Data map;
    map.map_width = fields.integer("_map_width", {-1, 25});
    map.map_height = fields.integer("_map_height", {-1, 15});
    map.map_width_2 = fields.integer("_map_width_2", {-2, 17});
    map.map_width_3 = fields.integer("_map_width_3", {-1, 23});
    map.map_width_4 = fields.integer("_map_width_4", {-1, 10});
    map.map_height_2 = fields.integer("_map_height_2", {-1, 15});
    map.map_height_3 = fields.integer("_map_height_3", {-2, 11});
    map.map_height_4 = fields.integer("_map_height_4", {-1, 3});
    // The name without a suffix is the spacing along z and the one with _x the spacing along x, as
    // Arena_Data::frame() hands them on. read_style relies on the same pairing for depth and
    // width.
    map.tile_offset = fields.number("_tile_offset", SPACING);
    map.tile_offset_x = fields.number("_tile_offset_x", SPACING);
    map.road_offset_x = fields.number("_road_offset_x", SPACING);
    map.road_offset_x_2 = fields.number("_road_offset_x_2", SPACING);
    map.road_offset_x_3 = fields.number("_road_offset_x_3", SPACING);
    map.road_offset_z = fields.number("_road_offset_z", SHIFT);
    map.road_offset_z_2 = fields.number("_road_offset_z_2", SHIFT);
    map.road_offset_z_3 = fields.number("_road_offset_z_3", SHIFT);
    map.corner_width = fields.integer("corner_Width", {-1, 8});
    map.corner_height = fields.integer("corner_Height", {-1, 8});
    return map;
}

// Like Read_Vec2, relies on the exact count of two before indexing. The caller's range decides
// what a usable size is.
engine::Vec2 read_size(const engine::AssetFields& fields, std::string_view key, engine::Range range) {
    const std::vector<float> values = fields.numbers(key, {2, 2}, range);
    return {values[0], values[1]};
}

// Takes the tile map because a style is only valid for a given cell. With _tile_offset_x 12 and
// _tile_offset 10, a size of [12, 10] just fits, while [10, 12] fails: its depth of 12 is more
// than 10.
Storey_Style read_style(const engine::AssetFields& fields, const Tile_Map_Data& map) {
    Storey_Style style;
    style.wall = Read_Colour(fields, "wall");
    style.trim = Read_Colour(fields, "trim");
    style.glass = Read_Colour(fields, "glass");
    style.frame = Read_Colour(fields, "frame");
    style.door = Read_Colour(fields, "door");
    style.accent = Read_Colour(fields, "accent");
    const engine::Vec2 size = read_size(fields, "size", {1.0, 50.0});
    // A building wider than its cell would stand in its neighbour.
    if (size.x > map.tile_offset_x || size.y > map.tile_offset) {
        fields.fail("size", "larger than the building cell (the tile map's _tile_offset_x by _tile_offset)");
    }
    // The authored pair is width along x, then depth along z, the same order as the check above.
    style.width = size.x;
    style.depth = size.y;
    return style;
}

// Reads the four heights at which a building's pieces stack; storey heights are the gaps between
// them. Heights of 0, 4, 7 and 10 give a ground storey of 4 and two middle storeys of 3, and pass.
// Heights of 0, 4, 7 and 10.5 fail, because the middle gaps are 3 and 3.5.
std::vector<engine::Vec3> read_points(const engine::AssetFields& fields) {
    const std::vector<engine::Vec3> points = fields.vec3s("points", {4, 4}, {-100.0, 100.0});
    // Starts at the second point, as each is compared with the one before. Equal heights are
    // refused as well, since they would give a storey of no height.
    for (size_t k = 1; k < points.size(); ++k) {
        if (points[k].y <= points[k - 1].y) {
            fields.fail("points[" + std::to_string(k) + "]", "each stacking point must stand above the one below");
        }
    }
    // Arena_Data::frame() takes the middle height from this gap alone, so the next gap has to
    // match it or the upper middle storey would not fit its place.
    const float middle = points[2].y - points[1].y;
    // The tolerance of 0.01 units lets through the small rounding differences that float
    // subtraction leaves between gaps authored as equal.
    if (std::abs((points[3].y - points[2].y) - middle) > 0.01f) {
        fields.fail("points[3]", "the two middle storeys of a high building share one height");
    }
    return points;
}

// Fills the arena section by section. The tile map comes first because read_style compares each
// building with its cell.
Arena_Data read_arena(const engine::AssetFields& fields) {
    Arena_Data arena;
    arena.tile_map = read_tile_map(fields.child("tile_map"));
    const engine::AssetFields building = fields.child("building");
    arena.points = read_points(building);
    // Exactly six styles, and exactly six roofs below; any other number is refused by the list's
    // own limits. The order in the file is kept.
    for (const auto& style : building.list("styles", {6, 6})) {
        arena.styles.push_back(read_style(style, arena.tile_map));
    }
    // A roof borrows Storey_Style but fills only three of its colours. Its "colour" goes into
    // wall, and glass, frame, door, width and depth keep the struct's defaults, so code handling
    // roofs must not expect authored values there.
    for (const auto& roof : building.list("roofs", {6, 6})) {
        Storey_Style look;
        look.wall = Read_Colour(roof, "colour");
        look.trim = Read_Colour(roof, "trim");
        look.accent = Read_Colour(roof, "accent");
        arena.roofs.push_back(look);
    }
    const engine::AssetFields street = fields.child("street");
    arena.street.width = street.number("width", {2.0, 50.0});
    arena.street.asphalt = Read_Colour(street, "asphalt");
    arena.street.marking = Read_Colour(street, "marking");
    arena.street.pavement = Read_Colour(street, "pavement");
    arena.ground_colour = Read_Colour(fields, "ground_colour");
    arena.wall_colour = Read_Colour(fields, "wall_colour");
    arena.border_colour = Read_Colour(fields, "border_colour");
    arena.wall_height = fields.number("wall_height", {0.2, 20.0});
    // May be zero, unlike the wall height above, which has to be at least 0.2.
    arena.border = fields.number("border", {0.0, 100.0});
    const engine::AssetFields trees = fields.child("trees");
    arena.tree_trunk = Read_Colour(trees, "trunk");
    arena.tree_leaves = Read_Colour(trees, "leaves");
    arena.tree_spacing = trees.number("spacing", {2.0, 100.0});
    arena.tree_height = trees.number("height", {1.0, 20.0});
    return arena;
}

// Reads the rivals' lists and the settings they all share. Type indexes, starts and patrol loops
// must each have RIVAL_COUNT entries, which is checked at the end.
Rival_Data read_rivals(const engine::AssetFields& fields) {
    Rival_Data rivals;
    // The highest index is one below CHARACTER_COUNT, the very number of looks
    // Character_Looks::load insists on, so with 10 characters the indexes run from 0 to 9. The
    // same index may appear twice; nothing here refuses it.
    rivals.type_indexes = fields.integers("type_indexes", {0, 16}, {0, CHARACTER_COUNT - 1});
    // Up to 16 entries are let through here, as for the two neighbouring lists, so that a wrong
    // count meets the clearer message at the end of the function.
    rivals.starts = fields.vec3s("starts", {0, 16}, POSITION);
    for (const auto& loop : fields.list("patrol_loops", {0, 16})) {
        rivals.patrol_loops.push_back(loop.vec3s("points", POINTS_PER_LOOP, POSITION));
    }
    rivals.speed = fields.number("speed", SPEED);
    rivals.acceleration = fields.number("acceleration", ACCELERATION);
    rivals.angular_speed = fields.number("angular_speed", TURNING);
    rivals.stopping_distance = fields.number("stopping_distance", STOPPING);
    rivals.release_after = fields.number("release_after", SECONDS);
    rivals.start_followers = fields.integer("start_followers", START_CROWD);
    rivals.chase_range = fields.number("chase_range", {0.0, 200.0}); // beyond the arena's width it means "always"
    // This and the other number_or fields may be left out of the file; the second argument is then
    // used.
    rivals.stray_range = fields.number_or("stray_range", 0.0, {0.0, 200.0});
    rivals.hunt_range = fields.number_or("hunt_range", 0.0, {0.0, 200.0});
    // Below 1, equal crowds would hunt each other.
    rivals.hunt_margin = fields.number_or("hunt_margin", 1.5, {1.0, 10.0});
    rivals.showdown_seconds = fields.number_or("showdown_seconds", 0.0, {0.0, 600.0});
    // Converted once to size_t so that the comparisons with the list sizes are between unsigned
    // numbers.
    constexpr auto RIVALS = static_cast<size_t>(RIVAL_COUNT);
    if (rivals.type_indexes.size() != RIVALS || rivals.starts.size() != RIVALS ||
        rivals.patrol_loops.size() != RIVALS) {
        // All three lists report under "type_indexes", whichever of them is the wrong length, so
        // the message names all three.
        fields.fail("type_indexes", "a round has four rivals: four type indexes, starts and patrol loops");
    }
    return rivals;
}

// Reads where strays appear, how they are recruited and when their waves come. The wave times must
// not go backwards, so a reader of the data can walk them in order without sorting.
Stray_Data read_strays(const engine::AssetFields& fields) {
    Stray_Data strays;
    strays.spawn_points = fields.vec3s("spawn_points", SPAWN_POINTS, POSITION);
    strays.detector_scale = fields.number("detector_scale", {0.1, 10.0});
    strays.lure_radius = fields.number("lure_radius", {0.1, 50.0}); // a lure of no size recruits nobody
    strays.crowd_particle_pos = fields.vec3("crowd_particle_pos", {-20.0, 20.0});
    strays.popup_seconds = fields.number("popup_seconds", {0.05, 10.0});
    strays.effect_seconds = fields.number("effect_seconds", {0.05, 10.0});
    const std::vector<float> waves = fields.numbers("wave_seconds", WAVES, {0.0, 600.0});
    for (size_t k = 1; k < waves.size(); ++k) {
        // Equal times are fine and make two waves come together: 0, 10, 10 passes, while 0, 10, 5
        // fails and names wave_seconds[2]. A single wave skips the loop.
        if (waves[k] < waves[k - 1]) {
            fields.fail("wave_seconds[" + std::to_string(k) + "]",
                        "waves come in order: no earlier than the one before");
        }
    }
    strays.wave_seconds.assign(waves.begin(), waves.end());
    return strays;
}

// A popup is placed where it is made, so only world labels carry an offset.
Label_Look read_label(const engine::AssetFields& fields) {
    // Starts from the defaults, so a label without an "offset" keeps the struct's own. An offset
    // that is given is still checked.
    Label_Look label;
    label.text = fields.text("text");
    if (fields.has("offset")) {
        label.offset = fields.vec3("offset", {-100.0, 100.0});
    }
    label.size = fields.number("size", WORLD_TEXT);
    label.colour = Read_Colour(fields, "colour");
    return label;
}

// Reads only the colour and size. How long an effect lasts is read by the caller, often from the
// same object, as read_fights does.
Effect_Look read_effect(const engine::AssetFields& fields) {
    return {Read_Colour(fields, "colour"), fields.number("size", EFFECT_SIZE)};
}

// Gathers the colours, labels and effects that the scene draws with. Most are grouped in child
// objects, but a few, such as the outline colour and the popups' rise, sit directly on the look
// itself.
Scene_Look read_scene_look(const engine::AssetFields& fields) {
    Scene_Look look;
    look.sky_colour = Read_Colour(fields, "sky_colour");
    const engine::AssetFields sun = fields.child("sun");
    look.sun_rotation = sun.vec3("rotation", DEGREES);
    look.sun_intensity = sun.number("intensity", {0.0, 10.0});
    const engine::AssetFields joystick = fields.child("joystick");
    look.joystick_background_position = Read_Vec2(joystick, "background_position", CANVAS_PLACE);
    look.joystick_background_colour = Read_Colour(joystick, "background_colour");
    look.joystick_handle_colour = Read_Colour(joystick, "handle_colour");
    const engine::AssetFields cursor = fields.child("point_cursor");
    look.point_cursor_scale = cursor.vec3("scale", {0.01, 10.0});
    look.point_cursor_emission = cursor.number("emission", SHARE);
    look.plus_10_popup = read_label(fields.child("plus_10_popup"));
    // Goes back to the same child as the line above: the label reader knows nothing of durations,
    // so the popup's time is fetched separately.
    look.plus_10_popup_seconds = fields.child("plus_10_popup").number("seconds", SHOWN_SECONDS);
    look.crowd_popup = read_label(fields.child("crowd_popup"));
    look.join_particle = read_effect(fields.child("join_particle"));
    look.join_particle_2 = read_effect(fields.child("join_particle_2"));
    look.rival_name_label = read_label(fields.child("rival_name_label"));
    look.rival_size_label = read_label(fields.child("rival_size_label"));
    const engine::AssetFields countdown = fields.child("countdown");
    look.countdown_position = Read_Vec2(countdown, "position", CANVAS_PLACE);
    look.countdown_size = Read_Vec2(countdown, "size", CANVAS_SIZE);
    look.countdown_font_size = countdown.number("font_size", SCENE_LETTERS);
    look.countdown_colour = Read_Colour(countdown, "colour");
    look.label_outline_colour = Read_Colour(fields, "label_outline_colour");
    // May be negative, which makes a popup sink instead of rise.
    look.popup_rise = fields.number("popup_rise", {-50.0, 50.0});
    const engine::AssetFields effect = fields.child("join_effect");
    // Both scale an effect: at zero it is a flat or vanished shape, below zero turned inside out.
    look.effect_flatness = effect.number("flatness", {0.01, 10.0});
    look.effect_opacity = effect.number("opacity", SHARE);
    look.effect_emission = effect.number("emission", SHARE);
    look.effect_grow = effect.number("grow", {0.1, 10.0});
    return look;
}

// Reads the fighting rules together with the effects, pits and kill label that go with them.
Fight_Data read_fights(const engine::AssetFields& fields) {
    Fight_Data fights;
    fights.rival_punch_range = fields.number("rival_punch_range", {0.0, 50.0});
    fights.rival_trigger_radius = fields.number("rival_trigger_radius", {0.1, 10.0});
    // At 1 or more, two crowds could overrun each other at once.
    fights.overrun_share = fields.number_or("overrun_share", 0.0, {0.0, 0.9});
    const engine::AssetFields hit = fields.child("hit_effect");
    // The effect's look and its duration live side by side in one object, so the child is kept and
    // used for both.
    fights.hit_effect = read_effect(hit);
    fights.hit_effect_seconds = hit.number("seconds", {0.05, 10.0});
    const engine::AssetFields death = fields.child("death_effect");
    fights.death_effect = read_effect(death);
    fights.death_effect_seconds = death.number("seconds", {0.05, 10.0});
    // The list may be empty: a round without pits is valid, though the radius and colour below
    // must be authored even then.
    fights.pits = fields.vec3s("pits", {0, 16}, POSITION);
    fights.pit_radius = fields.number("pit_radius", {0.2, 10.0});
    fights.pit_colour = Read_Colour(fields, "pit_colour");
    const engine::AssetFields kill = fields.child("kill_label");
    fights.kill_label_position = Read_Vec2(kill, "position", CANVAS_PLACE);
    fights.kill_label_size = kill.number("size", {1.0, 400.0});
    fights.kill_label_colour = Read_Colour(kill, "colour");
    return fights;
}

Pickup_Look read_pickup_look(const engine::AssetFields& fields) {
    return {Read_Colour(fields, "colour"), fields.number("size", {0.1, 10.0}), fields.text("label")};
}

// Reads the pickups: how many of each kind, where they may appear, and how they look and act. The
// points are read before the counts so that the counts can be held against them.
Boost_Data read_boosts(const engine::AssetFields& fields) {
    Boost_Data boosts;
    boosts.spawn_points = fields.vec3s("spawn_points", SPAWN_POINTS, POSITION);
    // No single kind may outnumber the most spawn points a file can have, 64. That also keeps the
    // sum below to at most 256, far from overflowing an int.
    const engine::Range count{0.0, static_cast<double>(SPAWN_POINTS.high)};
    boosts.energy_number = fields.integer("energy_number", count);
    boosts.pit_2x_number = fields.integer("pit_2x_number", count);
    boosts.pit_4x_number = fields.integer("pit_4x_number", count);
    boosts.half_number = fields.integer("half_number", count);
    // The kinds share one list of points, so it is their sum that has to fit. Counts of 3, 2, 1
    // and 2 need at least 8 points: with 8 they pass, with 7 they fail. Spare points are allowed.
    if (boosts.energy_number + boosts.pit_2x_number + boosts.pit_4x_number + boosts.half_number >
        static_cast<int>(boosts.spawn_points.size())) {
        fields.fail("spawn_points", "fewer spawn points than pickups to place");
    }
    boosts.touch_radius = fields.number("touch_radius", {0.1, 10.0});
    boosts.attraction_radius = fields.number("attraction_radius", {0.1, 50.0});
    // Every kind needs its look, even one whose count is zero.
    const engine::AssetFields kinds = fields.child("kinds");
    boosts.energy = read_pickup_look(kinds.child("energy"));
    boosts.pit_2x = read_pickup_look(kinds.child("pit_2x"));
    boosts.pit_4x = read_pickup_look(kinds.child("pit_4x"));
    boosts.half = read_pickup_look(kinds.child("half"));
    boosts.ring_opacity = fields.number("ring_opacity", {0.0, 1.0});
    boosts.emission = fields.number("emission", {0.0, 1.0});
    boosts.hover = fields.number("hover", {0.0, 5.0});
    boosts.label_size = fields.number("label_size", {0.1, 10.0});
    const engine::AssetFields popup = fields.child("popup");
    boosts.popup = read_label(popup);
    boosts.popup_seconds = popup.number("seconds", {0.05, 10.0});
    const engine::AssetFields effects = fields.child("effects");
    boosts.energy_effect = read_effect(effects.child("energy"));
    boosts.pit_2x_effect = read_effect(effects.child("pit_2x"));
    boosts.pit_4x_effect = read_effect(effects.child("pit_4x"));
    // One duration serves the three effects above. The half pickup has a look but no effect of its
    // own here.
    boosts.effect_seconds = effects.number("seconds", {0.05, 10.0});
    const engine::AssetFields trail = fields.child("trail");
    boosts.trail_colour = Read_Colour(trail, "colour");
    boosts.trail_length = trail.number("length", {0.1, 20.0});
    boosts.trail_width = trail.number("width", {0.05, 5.0});
    return boosts;
}

} // namespace

// Works out the measures the storeys are built to from the stacking points, the tile map and the
// street. It reads points[0] to points[2], so it must be called on an arena whose points are
// filled; read_points guarantees four, in rising order, which keeps both heights above zero.
// Heights of 0, 4, 7 and 10 give a ground height of 4 and a middle height of 3.
Storey_Frame Arena_Data::frame() const {
    Storey_Frame frame;
    frame.ground_height = points[1].y - points[0].y;
    frame.middle_height = points[2].y - points[1].y;
    frame.cell_x = tile_map.tile_offset_x;
    frame.cell_z = tile_map.tile_offset;
    frame.pavement = street.pavement;
    return frame;
}

// Reads the characters' looks and the strays' looks into separate lists, in file order. One scale
// applies to all of them.
Character_Looks Character_Looks::load(const engine::AssetFields& fields) {
    Character_Looks result;
    result.scale = fields.number("scale", {0.25, 4.0});
    for (const auto& look : fields.list("looks", LOOKS)) {
        result.looks.push_back(read_look(look));
    }
    for (const auto& look : fields.list("strays", LOOKS)) {
        result.strays.push_back(read_look(look));
    }
    // LOOKS lets 1 to 64 entries through, but the rivals' type indexes may reach CHARACTER_COUNT -
    // 1, so a shorter list would leave some of them without a look.
    if (result.looks.size() != CHARACTER_COUNT) {
        fields.fail("looks", "expected one look per character (10)");
    }
    if (result.strays.empty()) {
        fields.fail("strays", "needs at least one stray look");
    }
    return result;
}

// Reads the whole scene, section by section; a file that breaks several rules is reported for the
// first one met in this order. What a section must satisfy within itself is checked by its own
// reader.
Game_Scene_Data Game_Scene_Data::load(const engine::AssetFields& fields) {
    Game_Scene_Data data;
    data.arena = read_arena(fields.child("arena"));
    const engine::AssetFields player = fields.child("player");
    data.player_start = player.vec3("start", POSITION);
    data.player_start_followers = player.integer("start_followers", START_CROWD);
    data.size_label_colour = Read_Colour(player, "size_label_colour");
    data.size_label_size = player.number("size_label_size", {0.1, 10.0});
    data.cursor_colour = Read_Colour(player, "cursor_colour");
    const engine::AssetFields followers = fields.child("followers");
    // Filled by position, and all six are numbers, so a swap would go unnoticed by the compiler.
    // Keep the order in step with the struct behind data.followers.
    data.followers = {followers.number("speed", SPEED),           followers.number("acceleration", ACCELERATION),
                      followers.number("angular_speed", TURNING), followers.number("stopping_distance", STOPPING),
                      followers.number("radius", {0.05, 2.0}),    followers.number("trigger_radius", {0.05, 5.0})};
    // The engine is measured with 2,000 followers in all: five full crowds stay within that.
    data.most_followers_per_crowd = followers.integer("most_per_crowd", {1.0, 400.0});
    data.rivals = read_rivals(fields.child("rivals"));
    data.strays = read_strays(fields.child("strays"));
    const engine::AssetFields camera = fields.child("camera");
    data.camera_offset = camera.vec3("offset", {-200.0, 200.0});
    data.camera_field_of_view = camera.number("field_of_view", {10.0, 120.0});
    data.camera_fade_colour = Read_Colour(camera, "fade_colour");
    // Only the joystick's measures come from here. Its colours and background position are in the
    // "joystick" object inside "look", read by read_scene_look.
    const engine::AssetFields joystick = fields.child("joystick");
    // Interface sizes are in pixels of the 1080 x 1920 reference canvas.
    data.joystick_area_height = joystick.number("area_height", {1.0, 1920.0}); // with none, no touch steers
    // Both the background and the handle may be as wide as the 1080 canvas. They are checked
    // separately, not against each other.
    data.joystick_background_size = joystick.number("background_size", {10.0, 1080.0});
    data.joystick_handle_size = joystick.number("handle_size", {10.0, 1080.0});
    data.joystick_dead_zone = joystick.number("dead_zone", {0.0, 0.9});
    data.look = read_scene_look(fields.child("look"));
    data.fights = read_fights(fields.child("fights"));
    data.boosts = read_boosts(fields.child("boosts"));
    return data;
}
