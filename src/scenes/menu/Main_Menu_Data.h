#pragma once
// The authored values of the splash and the main menu (assets/main_menu.json), read once per run and
// checked when read: the element trees of the splash and of the menu's parts (its bars, main page and
// popups), the palette they and the builders name colours from, the texts and sizes the builders still
// use by name, the carousel's slots and cards, the showroom camera, and the components' tunables. A
// name the builders ask for that the file lacks is one error naming the file and the field, when the
// scene is built.

#include "platform/base/Math.h"
#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"
#include "scenes/shared/Panel_Elements.h"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// One carousel card: whose it is and its name picture.
struct Carousel_Card {
    int character = 0;
    std::string picture;
};

struct Main_Menu_Data {
    static constexpr const char* ASSET_FILE = "main_menu.json";
    std::string file; ///< the real path it was read from: errors found while building from it name it

    Panel_Palette palette;
    std::map<std::string, std::string, std::less<>> texts;
    /// Canvas units. An entry named *_y, *_top or *_bottom is a place, a distance from an anchor that may be
    /// negative; any other is an extent (a width, a height, letters) of at least 1.
    std::map<std::string, float, std::less<>> sizes;
    std::array<engine::Vec2, 10> slot_positions{}; ///< carousel slots -4 to 5, canvas units from its centre
    std::vector<Carousel_Card> cards;              ///< one per character, in index order
    engine::Vec3 camera_position, camera_target;
    float camera_field_of_view = 30.0f;
    engine::Vec3 model_position;
    float model_turn = 0.0f; ///< degrees about up, the model's rest
    float Rotation_Speed = 0.01f;
    int Point_Val = 1, Money_Val = 100, Gem_Val = 1;
    bool Delay_State = true;
    double wheel_spin_interval_seconds = 0.0; ///< one free spin of the prize wheel per this many seconds
    std::string splash_next_scene;
    std::vector<Panel_Element> splash; ///< the splash's canvas; its colours name the palette's
    /// The menu's parts authored as element trees by name ("top_bar", "settings_popup"), each one element
    /// on the canvas (colours: the palette's).
    std::map<std::string, std::vector<Panel_Element>, std::less<>> parts;
    float bottom_bar_height = 0.0f; ///< canvas units: what the bottom bar covers, kept clear by what sits above it

    /// The colour NAME of the palette; an AssetError naming palette.NAME when there is none.
    [[nodiscard]] engine::Color colour(std::string_view name) const;
    /// The text NAME; an AssetError naming texts.NAME when there is none.
    [[nodiscard]] const std::string& text(std::string_view name) const;
    /// The part NAME's element tree; an AssetError naming elements.NAME when there is none.
    [[nodiscard]] const std::vector<Panel_Element>& part(std::string_view name) const;
    /// The size NAME in canvas units; an AssetError naming sizes.NAME when there is none.
    [[nodiscard]] float size(std::string_view name) const;

    static Main_Menu_Data load(const engine::AssetFields& fields);
};
