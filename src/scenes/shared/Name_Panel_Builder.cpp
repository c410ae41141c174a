/*
 * Turns the authored name panel into live nodes and wires its buttons. Build_Name_Panel creates
 * the element tree first, then finds the parts it needs by name, fills in the keyboard and hides
 * the result. The typed name lives nowhere but in the field label's text: the keys append to it
 * and the delete button shortens it. The confirm button gets its listener from Bind_Name_Panel, a
 * separate step that needs the FGLib component to exist.
 */
#include "scenes/shared/Name_Panel_Builder.h"

#include "menus/Menu_Notice.h"
#include "online/FGLib.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Parts.h"
#include "state/Stored_Keys.h"

namespace {

// An element's authored "text" sits on a child node "Label", so the search goes below the node
// instead of looking at the node alone.
engine::TextLabel& label_of(engine::Object& node, std::string_view name, const std::string& file) {
    auto* label = node.get_component_in_children<engine::TextLabel>(true);
    if (label == nullptr) {
        throw engine::AssetError(file, "name_panel", std::string(name) + " needs a text");
    }
    return *label;
}

// Looks on the node itself, because build_element puts the Button of an element flagged "button"
// there.
engine::Button& button_of(engine::Object& node, std::string_view name, const std::string& file) {
    auto* button = node.get_component<engine::Button>();
    if (button == nullptr) {
        throw engine::AssetError(file, "name_panel", std::string(name) + " must be a button");
    }
    return *button;
}

// The keyboard: rows of COLUMNS keys, centred in the "Username_Keys" element, first row at its top.
void build_keys(engine::World& world, engine::Object& keys, engine::TextLabel& field, const Online_Data& data,
                const Scene_Look& style) {
    const auto count = static_cast<int>(data.keys.size());
    // Rounds up, so 23 keys in 10 columns take (23 + 9) / 10 = 3 rows. Online_Data::load keeps the
    // columns at 1 or more, so the division holds.
    const int rows = (count + data.key_columns - 1) / data.key_columns;
    const float step_x = data.key_size.x + data.key_gap;
    const float step_y = data.key_size.y + data.key_gap;
    // Half the distance between the first and last column: with 10 columns and a step of 98 the
    // keys run from -441 to 441. A short last row starts at the same left edge.
    const float left = -0.5f * step_x * static_cast<float>(data.key_columns - 1);
    const float top = 0.5f * step_y * static_cast<float>(rows - 1);
    // The listeners run long after this call, so they hold a Ref and test it on each press instead
    // of keeping the bare reference.
    const engine::Ref<engine::TextLabel> typed(field);
    const auto limit = static_cast<size_t>(data.max_name_characters);
    for (int i = 0; i < count; ++i) {
        const std::string& character = data.keys[static_cast<size_t>(i)];
        const engine::Vec2 position{left + step_x * static_cast<float>(i % data.key_columns),
                                    top - step_y * static_cast<float>(i / data.key_columns)};
        engine::Object& key =
            Add_Rect(world, NAME_PANEL_KEY_PREFIX + character, keys, {.position = position, .size = data.key_size});
        auto& image = key.add_component<engine::Image>();
        image.color = data.key_colour;
        image.picture = "rounded";
        key.add_component<engine::Button>().add_listener([typed, character, limit] {
            // The limit is in characters, not bytes, and is tested before appending, so the name
            // stops exactly at it.
            if (engine::TextLabel* label = typed.get(); label != nullptr && Character_Count(label->text) < limit) {
                label->text += character;
            }
        });
        engine::Object& label_node = Add_Rect(world, "Label", key, {});
        label_node.get_component<engine::RectTransform>()->stretch_to_parent();
        Style_Label(label_node.add_component<engine::TextLabel>(), character, data.key_font_size, data.key_text_colour,
                    style);
    }
}

} // namespace

std::string Without_Last_Character(std::string text) {
    // Drops the continuation bytes (10xxxxxx) first, then the lead byte below. "aé" is 61 C3 A9:
    // A9 goes here, C3 after the loop, and "a" stays.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

size_t Character_Count(const std::string& text) {
    size_t count = 0;
    for (const char c : text) {
        // Counts the bytes that start a character, so the three bytes of "aé" give 2.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

Name_Panel Build_Name_Panel(engine::World& world, engine::Object& canvas, const Online_Data& data,
                            const Scene_Look& style) {
    Build_Panel_Elements(world, canvas, data.name_panel, style);
    engine::Object& panel = Panel_Part(canvas, NAME_PANEL, data.file);
    engine::TextLabel& field = label_of(Panel_Part(panel, "Username_Text", data.file), "Username_Text", data.file);
    // Any authored placeholder would otherwise count as typed characters and use up the limit.
    field.text.clear();
    engine::Button& confirm =
        button_of(Panel_Part(panel, NAME_PANEL_CONFIRM, data.file), NAME_PANEL_CONFIRM, data.file);
    engine::Button& close = button_of(Panel_Part(panel, NAME_PANEL_CLOSE, data.file), NAME_PANEL_CLOSE, data.file);
    engine::Button& erase = button_of(Panel_Part(panel, "Username_Delete", data.file), "Username_Delete", data.file);
    build_keys(world, Panel_Part(panel, NAME_PANEL_KEYS, data.file), field, data, style);
    const engine::Ref<engine::TextLabel> typed(field);
    erase.add_listener([typed] {
        if (engine::TextLabel* label = typed.get()) {
            label->text = Without_Last_Character(label->text);
        }
    });
    close.add_listener([shown = engine::Ref<engine::Object>(panel)] {
        if (engine::Object* found = shown.get()) {
            found->set_active(false);
        }
    });
    panel.set_active(false);
    return {panel, field, confirm};
}

// A name is confirmed once: the store's CreateUser draws a fresh random prefix and writes a fresh record
// each time, so a second press would rename the player and zero the tournament's points.
void Bind_Name_Panel(const Name_Panel& panel, FGLib& fg_lib) {
    // FGLib may show the panel as soon as it starts, so these references must be set while its
    // object is still inactive.
    fg_lib.usernamePanel = engine::Ref<engine::Object>(panel.panel);
    fg_lib.usernameText = engine::Ref<engine::TextLabel>(panel.text);
    panel.confirm.add_listener([self = engine::Ref<FGLib>(fg_lib), shown = engine::Ref<engine::Object>(panel.panel)] {
        FGLib* found = self.get();
        if (found == nullptr) {
            return;
        }
        engine::World& world = found->world();
        // Only the creation depends on this test: closing the panel and showing the notice follow
        // either way.
        if (!state::Has(world.settings(), state::Keys::username)) {
            found->CreateUser();
        }
        if (engine::Object* open = shown.get()) {
            open->set_active(false);
        }
        Show_Notice(world, Notice::Name_Saved);
    });
}
