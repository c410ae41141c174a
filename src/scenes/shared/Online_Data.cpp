/*
 * Reads the online pieces from their JSON fields into one plain record, checking as it goes so
 * that the builders can use the values without testing them again. Each section is read through
 * its own child fields, and a bad value stops the load with an error.
 */
#include "scenes/shared/Online_Data.h"

#include "platform/core/Assets.h"
#include "scenes/shared/Scene_Data.h"

namespace {

// One character of UTF-8: a lead byte and its continuation bytes, nothing else.
bool one_character(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte's high bits give the length: for "é" (C3 A9), 0xC3 >> 5 is 0x6, so 2 bytes. A
    // stray continuation byte in front gives 0, which no non-empty text matches.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length != text.size()) {
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

Online_Data Online_Data::load(const engine::AssetFields& fields) {
    Online_Data data;
    data.file = fields.file();
    const engine::AssetFields card = fields.child("advert_card");
    data.advert_card = Read_Panel_Elements(card, "elements");
    data.countdown_format = card.text("countdown_format");
    data.earned_text = card.text("earned_text");
    const engine::AssetFields panel = fields.child("name_panel");
    data.name_panel = Read_Panel_Elements(panel, "elements");
    const engine::AssetFields keyboard = panel.child("keyboard");
    data.keys = keyboard.texts("keys", {1, 80});
    for (const std::string& key : data.keys) {
        // The character also becomes part of its key's node name, where these two are refused.
        if (!one_character(key) || key == "/" || key == ".") {
            keyboard.fail("keys", "each key must be one character, \"" + key + "\" is not");
        }
    }
    // At least 1, because build_keys divides by it.
    data.key_columns = keyboard.integer("columns", {1, 20});
    // Exactly two numbers are asked for, which makes both indexings below valid.
    const std::vector<float> size = keyboard.numbers("key_size", {2, 2}, {10.0, 400.0});
    data.key_size = {size[0], size[1]};
    data.key_gap = keyboard.number("key_gap", {0.0, 100.0});
    data.key_colour = Read_Colour(keyboard, "key_colour");
    data.key_text_colour = Read_Colour(keyboard, "key_text_colour");
    data.key_font_size = keyboard.number("key_font_size", {8.0, 300.0});
    data.max_name_characters = panel.integer("max_name_characters", {1, 64});
    const engine::AssetFields adverts = fields.child("adverts");
    data.advert_unit_id = adverts.text("unit_id");
    if (data.advert_unit_id.empty()) {
        adverts.fail("unit_id", "must not be empty");
    }
    data.advert_test_devices = adverts.texts("test_devices", {0, 16});
    return data;
}
