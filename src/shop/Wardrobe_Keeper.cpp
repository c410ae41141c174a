/*
 * Turns the wardrobes into two strings and back, matching characters, categories and variants
 * purely by position. The Join functions write the nested lists, and the restore functions split
 * them from the outermost separator inwards, keeping whatever fits and reporting whether
 * everything did. Wardrobe_Keeper restores in start and stores in late_update. That order matters:
 * a store made before the restore would replace the player's saved progress with the authored
 * values.
 */
#include "shop/Wardrobe_Keeper.h"

#include "menus/Shop_System_Class.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "state/Stored_Keys.h"

#include <cstdio>
#include <vector>

namespace {

// Keeps empty parts, so N separators give N + 1 parts: "a,,b" yields "a", "" and "b". The callers
// rely on this to notice wrong counts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t begin = 0;
    while (true) {
        const size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            return parts;
        }
        // A separator at the very end makes this equal to the text's length, where substr still
        // returns an empty part instead of throwing.
        begin = end + 1;
    }
}

std::string hex_of(engine::Color colour) {
    const auto bytes = colour.to_bytes();
    // Exactly '#', eight hex digits and the terminating null. The bytes 255, 128, 0, 255 become
    // "#FF8000FF".
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

// One category's stored states over the authored ones: only when they fit.
bool restore_category(std::vector<std::string>& states, const std::string& stored) {
    const std::vector<std::string> parts = split(stored, ',');
    if (parts.size() != states.size()) {
        return false;
    }
    for (const std::string& part : parts) {
        if (!Is_Shop_State(part)) {
            return false;
        }
    }
    // Assigned only after the count and each part have passed, so a rejected category keeps all
    // its authored states, not a mixture.
    states = parts;
    return true;
}

bool restore_states(Character_Classes& wardrobes, const std::string& stored) {
    const std::vector<std::string> characters = split(stored, ';');
    // A wrong count does not stop the restore. With nine stored characters and ten wardrobes, the
    // first nine are still read, the tenth keeps its authored states and the result is false.
    bool fitted = characters.size() == wardrobes.Characters.size();
    for (size_t c = 0; c < characters.size() && c < wardrobes.Characters.size(); ++c) {
        const std::vector<std::string> categories = split(characters[c], '|');
        fitted = fitted && categories.size() == CLOTHES_TYPE_COUNT;
        for (size_t t = 0; t < categories.size() && t < CLOTHES_TYPE_COUNT; ++t) {
            // restore_category stands left of && on purpose: with the operands swapped, one misfit
            // would skip all later categories.
            fitted =
                restore_category(wardrobes.Characters[c].States(static_cast<Clothes_Type>(t)), categories[t]) && fitted;
        }
    }
    return fitted;
}

bool restore_colors(Character_Classes& wardrobes, const std::string& stored) {
    const std::vector<std::string> characters = split(stored, ';');
    bool fitted = characters.size() == wardrobes.Characters.size();
    for (size_t c = 0; c < characters.size() && c < wardrobes.Characters.size(); ++c) {
        const std::vector<std::string> colours = split(characters[c], ',');
        fitted = fitted && colours.size() == CLOTHES_TYPE_COUNT;
        for (size_t t = 0; t < colours.size() && t < CLOTHES_TYPE_COUNT; ++t) {
            const auto colour = engine::Color::from_hex(colours[t]);
            const auto& material = wardrobes.Characters[c].Material(static_cast<Clothes_Type>(t));
            // An unreadable colour counts as a misfit but does not hold up the others. A garment
            // without a material is passed over and is no misfit.
            if (!colour) {
                fitted = false;
            } else if (material != nullptr) {
                material->color = *colour;
            }
        }
    }
    return fitted;
}

} // namespace

// Must mirror the separators restore_states splits by; a state name containing ',', '|' or ';'
// could not be read back.
std::string Join_Wardrobe_States(const Character_Classes& wardrobes) {
    std::string text;
    for (size_t c = 0; c < wardrobes.Characters.size(); ++c) {
        text += c == 0 ? "" : ";";
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            text += t == 0 ? "" : "|";
            const std::vector<std::string>& states = wardrobes.Characters[c].States(static_cast<Clothes_Type>(t));
            for (size_t i = 0; i < states.size(); ++i) {
                text += (i == 0 ? "" : ",") + states[i];
            }
        }
    }
    return text;
}

std::string Join_Wardrobe_Colors(const Character_Classes& wardrobes) {
    std::string text;
    for (size_t c = 0; c < wardrobes.Characters.size(); ++c) {
        text += c == 0 ? "" : ";";
        const Character_Class& wardrobe = wardrobes.Characters[c];
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            const auto& material = wardrobe.Material(static_cast<Clothes_Type>(t));
            text += (t == 0 ? "" : ",") + hex_of(material != nullptr ? material->color : engine::Color::white());
        }
    }
    return text;
}

void Restore_Wardrobe(engine::Settings& settings, Character_Classes& wardrobes) {
    if (wardrobes.Restored) {
        return;
    }
    // The flag lives in the wardrobes, so a second keeper on the same records does not load again
    // over changes made since. It is set before reading, so a misfit is not retried.
    wardrobes.Restored = true;
    // Has comes first because an absent key would read as text that does not fit, and a first
    // launch would log a false warning.
    if (state::Has(settings, state::Keys::Wardrobe_States) &&
        !restore_states(wardrobes, state::Get(settings, state::Keys::Wardrobe_States))) {
        engine::log_warning("stored Wardrobe_States do not fit the authored wardrobes; the authored states of the "
                            "categories that differ are kept");
    }
    if (state::Has(settings, state::Keys::Wardrobe_Colors) &&
        !restore_colors(wardrobes, state::Get(settings, state::Keys::Wardrobe_Colors))) {
        engine::log_warning("stored Wardrobe_Colors do not fit the authored wardrobes; the colours that do not "
                            "fit are kept as authored");
    }
}

void Store_Wardrobe(engine::Settings& settings, const Character_Classes& wardrobes) {
    const std::string states = Join_Wardrobe_States(wardrobes);
    // This runs every frame; comparing first avoids writing the setting when nothing changed.
    if (state::Get(settings, state::Keys::Wardrobe_States) != states) {
        state::Set(settings, state::Keys::Wardrobe_States, states);
    }
    const std::string colours = Join_Wardrobe_Colors(wardrobes);
    if (state::Get(settings, state::Keys::Wardrobe_Colors) != colours) {
        state::Set(settings, state::Keys::Wardrobe_Colors, colours);
    }
}

void Wardrobe_Keeper::start() {
    if (character_Classes != nullptr) {
        Restore_Wardrobe(world().settings(), *character_Classes);
    }
}

void Wardrobe_Keeper::late_update() {
    if (character_Classes != nullptr) {
        Store_Wardrobe(world().settings(), *character_Classes);
    }
}
