/*
 * Turns the parsed menu file into a Main_Menu_Data, refusing values out of range while reading,
 * and answers lookups by name afterwards. Main_Menu_Data::load reads the palette, texts and sizes
 * first, because the element trees read later take their colours from that palette. The maps
 * accept whatever names the file holds; a name that is absent shows up when colour, text, size or
 * part is asked for it, as an AssetError built by find_named.
 */
#include "scenes/menu/Main_Menu_Data.h"

#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"
#include "scenes/shared/Scene_Data.h"

namespace {

// Wide limits that catch slips of the pen in the file, not layout rules.
constexpr engine::Range MENU_CANVAS{-4000.0, 4000.0};
constexpr engine::Range WORLD{-100.0, 100.0};
constexpr engine::Range EXTENT{1.0, 4000.0}; // a width, a height or letters: canvas units

// The ending of the name picks the range: "carousel_y" may be negative, while "title" must be from
// 1 to 4000. Renaming a size can therefore change which values are accepted.
bool is_place(std::string_view size_name) {
    return size_name.ends_with("_y") || size_name.ends_with("_top") || size_name.ends_with("_bottom");
}

// The returned reference points into the map, so it is good for as long as the data object lives
// and the entry stays. The error names the field as group.name, for example sizes.title.
template <class Map>
const auto& find_named(const Map& map, const std::string& file, std::string_view group, std::string_view name) {
    const auto found = map.find(name);
    if (found == map.end()) {
        throw engine::AssetError(file, std::string(group) + "." + std::string(name), "the menu needs this entry");
    }
    return found->second;
}

std::vector<Carousel_Card> read_cards(const engine::AssetFields& carousel) {
    std::vector<Carousel_Card> cards;
    std::array<bool, CHARACTER_COUNT> seen{};
    const std::vector<engine::AssetFields> entries = carousel.list("cards");
    // The count is settled first, so that later code can index the cards by any character from 0
    // to CHARACTER_COUNT - 1.
    if (entries.size() != CHARACTER_COUNT) {
        carousel.fail("cards", "expected one card per character (10), found " + std::to_string(entries.size()));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const int character = entries[i].integer("character", {0, CHARACTER_COUNT - 1});
        if (character != static_cast<int>(i) || seen[static_cast<size_t>(character)]) {
            carousel.fail("cards[" + std::to_string(i) + "].character",
                          "card " + std::to_string(i) + " must be character " + std::to_string(i) +
                              ": a card's character is its place in the carousel");
        }
        seen[static_cast<size_t>(character)] = true;
        cards.push_back({.character = character, .picture = entries[i].text("picture")});
    }
    return cards;
}

void read_carousel(const engine::AssetFields& carousel, Main_Menu_Data& data) {
    // Exactly ten entries are demanded, which keeps the index below inside the ten-element array.
    // Entry 0 is slot -4 and entry 4 is slot 0.
    const std::vector<engine::AssetFields> slots = carousel.list("slots", {10, 10});
    for (size_t i = 0; i < slots.size(); ++i) {
        const std::vector<float> at = slots[i].numbers("position", {2, 2}, MENU_CANVAS);
        data.slot_positions[i] = {at[0], at[1]};
    }
    data.cards = read_cards(carousel);
}

void read_maps(const engine::AssetFields& fields, Main_Menu_Data& data) {
    const engine::AssetFields palette = fields.child("palette");
    for (const std::string& name : palette.keys()) {
        data.palette[name] = Read_Colour(palette, name);
    }
    const engine::AssetFields texts = fields.child("texts");
    for (const std::string& name : texts.keys()) {
        data.texts[name] = texts.text(name);
    }
    const engine::AssetFields sizes = fields.child("sizes");
    for (const std::string& name : sizes.keys()) {
        data.sizes[name] = sizes.number(name, is_place(name) ? MENU_CANVAS : EXTENT);
    }
}

// Must run after read_maps, as the trees are given the palette. Each part is held to a single
// root, which is what lets front() stand for the whole part.
void read_elements(const engine::AssetFields& elements, Main_Menu_Data& data) {
    for (const std::string& name : elements.keys()) {
        std::vector<Panel_Element> tree = Read_Panel_Elements(elements, name, &data.palette);
        if (tree.size() != 1) {
            elements.fail(name, "expected one element, the part's root");
        }
        data.parts[name] = std::move(tree);
    }
    // Goes through part(), so a file without "bottom_bar" fails here, at load, and not when the
    // bar is built.
    data.bottom_bar_height = data.part("bottom_bar").front().layout.size.y;
}

} // namespace

engine::Color Main_Menu_Data::colour(std::string_view name) const {
    return find_named(palette, file, "palette", name);
}

const std::string& Main_Menu_Data::text(std::string_view name) const {
    return find_named(texts, file, "texts", name);
}

const std::vector<Panel_Element>& Main_Menu_Data::part(std::string_view name) const {
    return find_named(parts, file, "elements", name);
}

float Main_Menu_Data::size(std::string_view name) const {
    return find_named(sizes, file, "sizes", name);
}

// The file path is set before anything else because the lookups put it in their errors, and
// read_elements already makes one. The wheel interval is written in hours and kept in seconds: 24
// becomes 86400, and the limits become 60 and 604800.
Main_Menu_Data Main_Menu_Data::load(const engine::AssetFields& fields) {
    Main_Menu_Data data;
    data.file = fields.file();
    read_maps(fields, data);
    read_carousel(fields.child("carousel"), data);
    const engine::AssetFields showroom = fields.child("showroom");
    data.camera_position = showroom.vec3("camera_position", WORLD);
    data.camera_target = showroom.vec3("camera_target", WORLD);
    data.camera_field_of_view = showroom.number("camera_field_of_view", {10.0, 90.0});
    data.model_position = showroom.vec3("model_position", WORLD);
    data.model_turn = showroom.number("model_turn", {-360.0, 360.0});
    const engine::AssetFields components = fields.child("components");
    data.Rotation_Speed = components.number("Rotation_Speed", {0.0, 1.0});
    data.Point_Val = components.integer("Point_Val", {0, 1000});
    data.Money_Val = components.integer("Money_Val", {0, 1000000});
    data.Gem_Val = components.integer("Gem_Val", {0, 1000000});
    data.Delay_State = components.flag("Delay_State");
    // From a minute (a spin every frame would be no limit) to a week (longer and nobody comes back).
    data.wheel_spin_interval_seconds =
        fields.child("wheel").number("spin_interval_hours", {1.0 / 60.0, 168.0}) * 3600.0;
    const engine::AssetFields splash = fields.child("splash");
    data.splash_next_scene = splash.text("Scene_Name");
    // Needs the palette filled by read_maps above.
    data.splash = Read_Panel_Elements(splash, "elements", &data.palette);
    read_elements(fields.child("elements"), data);
    return data;
}
