#include "scenes/round/Standings_Builder.h"

#include "crowd/Crowd_Labels.h"
#include "crowd/Crowd_Size_Checker.h"
#include "crowd/Distance_Calculator.h"
#include "crowd/Distance_Cursor.h"
#include "crowd/Local_Leaderboard.h"
#include "platform/core/Assets.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Count_Down.h"
#include "round/In_Game_Data_Class.h"
#include "scenes/round/Standings_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/shared/Scene_Parts.h"

#include <string>
#include <utility>

namespace {

constexpr engine::Vec2 TOP_LEFT{0.0f, 1.0f};

engine::TextLabel& add_row_text(engine::World& world, const std::string& name, engine::Object& row,
                                engine::Vec2 position, engine::Vec2 size, engine::Color colour,
                                const Standings_Data& data, const Scene_Look& style) {
    engine::Object& node = Add_Rect(
        world, name, row,
        {.position = position, .size = size, .anchor_min = TOP_LEFT, .anchor_max = TOP_LEFT, .pivot = TOP_LEFT});
    return Style_Label(node.add_component<engine::TextLabel>(), "", data.font_size, colour, style);
}

engine::Object& build_row(engine::World& world, engine::Object& board, size_t slot, const Standings_Data& data,
                          const Scene_Look& style) {
    const engine::Vec2 size = data.row_size;
    const float top = data.position.y - static_cast<float>(slot) * (size.y + data.row_gap);
    engine::Object& row = Add_Rect(world, "Player_" + std::to_string(slot + 1), board,
                                   {.position = {data.position.x, top},
                                    .size = size,
                                    .anchor_min = TOP_LEFT,
                                    .anchor_max = TOP_LEFT,
                                    .pivot = TOP_LEFT});
    engine::Object& backdrop =
        Add_Rect(world, "Backdrop", row, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    auto& image = backdrop.add_component<engine::Image>();
    image.color = slot == 0 ? data.player_background_colour : data.background_colour;
    image.raycast_target = false;
    const float name_width = size.x * 0.7f;
    add_row_text(world, "Name_Text", row, {0, 0}, {name_width, size.y}, data.name_colour, data, style).text =
        data.names[slot];
    add_row_text(world, "Size_Text", row, {name_width, 0}, {size.x - name_width, size.y}, data.size_colour, data, style)
        .text = "1";
    return row;
}

// What the rival wears most of (its jacket and sleeves), so its marker reads as the crowd it points at.
engine::Color Rival_Colour(const engine::Object& rival, engine::Color fallback) {
    const auto* model = rival.get_component<engine::CharacterModel>();
    const size_t jacket = static_cast<size_t>(engine::CharacterPart::JACKET);
    if (model == nullptr || jacket >= model->part_materials.size() || model->part_materials[jacket] == nullptr) {
        return fallback;
    }
    engine::Color colour = model->part_materials[jacket]->color;
    colour.a = 1.0f;
    return colour;
}

// Dark text on a light plate, white on a dark one.
engine::Color Ink_On(engine::Color plate) {
    const float luminance = 0.299f * plate.r + 0.587f * plate.g + 0.114f * plate.b;
    return luminance > 0.6f ? engine::Color{0.08f, 0.08f, 0.1f, 1.0f} : engine::Color::white();
}

} // namespace

void Build_Standings(engine::World& world, In_Game_Data_Class& round, const std::vector<engine::Object*>& rivals) {
    engine::Object* canvas = world.find("Canvas");
    if (canvas == nullptr) {
        throw engine::AssetError("scene Game_Scene", "Canvas", "the standings board needs the interface canvas");
    }
    const Standings_Data& data = world.assets().record<Standings_Data>();
    const Scene_Look& style = world.assets().record<Game_Scene_Data>().look;
    // A point at the canvas's top-left corner: the leaderboard records its slots as local places, which
    // then hold on any screen height (a board stretched over the canvas would move its rows' places).
    engine::Object& board =
        Add_Rect(world, "Standings", *canvas,
                 {.size = {0, 0}, .anchor_min = TOP_LEFT, .anchor_max = TOP_LEFT, .pivot = TOP_LEFT});
    board.set_active(false); // the board wakes whole, once its rows and references are in place
    std::vector<engine::Ref<engine::Object>> rows;
    for (size_t slot = 0; slot < static_cast<size_t>(CROWD_COUNT); ++slot) {
        engine::Object& row = build_row(world, board, slot, data, style);
        rows.emplace_back(row);
        auto& checker = row.add_component<Crowd_Size_Checker>();
        checker.in_Game_Data_Class = &round;
        if (slot > 0 && slot - 1 < rivals.size()) {
            checker.Enemy = rivals[slot - 1];
        }
    }
    auto& standings = board.add_component<Local_Leaderboard>();
    standings.in_Game_Data_Class = &round;
    standings.Players = rows;
    board.set_active(true);
}

void Build_Crowd_Labels(engine::World& world, const std::vector<engine::Object*>& rivals) {
    auto& labels = world.create_object("Crowd_Labels").add_component<Crowd_Labels>();
    if (engine::Object* players = world.find("Players")) {
        for (engine::Object* leader : players->children()) {
            labels.Leaders.emplace_back(leader);
        }
    }
    for (engine::Object* rival : rivals) {
        labels.Leaders.emplace_back(rival);
    }
}

void Build_Rival_Markers(engine::World& world, const std::vector<engine::Object*>& rivals) {
    engine::Object* canvas = world.find("Canvas");
    if (canvas == nullptr) {
        throw engine::AssetError("scene Game_Scene", "Canvas", "the rivals' markers need the interface canvas");
    }
    const Standings_Data& data = world.assets().record<Standings_Data>();
    const Scene_Look& style = world.assets().record<Game_Scene_Data>().look;
    engine::Object& holder =
        Add_Rect(world, "Distance_Cursor", *canvas, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    holder.set_active(false);
    auto& cursors = holder.add_component<Distance_Cursor>();
    for (engine::Object* rival : rivals) {
        engine::Object& marker = Add_Rect(world, "Cursor_" + rival->name, holder, {.size = data.marker_size});
        auto& image = marker.add_component<engine::Image>();
        image.color = Rival_Colour(*rival, data.marker_colour);
        image.raycast_target = false;
        const engine::Color ink = Ink_On(image.color);
        const engine::Vec2 line{data.marker_size.x, data.marker_size.y * 0.5f};
        for (const auto& [name, y] : {std::pair{"Arrow", line.y * 0.5f}, std::pair{"Distance_Text", -line.y * 0.5f}}) {
            engine::Object& node = Add_Rect(world, name, marker, {.position = {0, y}, .size = line});
            auto& label = Style_Label(node.add_component<engine::TextLabel>(), "", data.marker_font_size, ink, style);
            label.outline = false; // the plate already parts the text from the street
        }
        cursors.Enemies.emplace_back(rival);
        cursors.Enemies_Cursors.emplace_back(marker);
    }
    // The standings board's rows slide among their slots, so every row is kept clear of, wherever it is.
    if (engine::Object* board = canvas->find_child("Standings")) {
        for (engine::Object* row : board->children()) {
            if (auto* rect = row->get_component<engine::RectTransform>()) {
                cursors.Keep_Clear.emplace_back(*rect);
            }
        }
    }
    holder.set_active(true);
}

void Build_Distance_Readout(engine::World& world) {
    engine::Object* canvas = world.find("Canvas");
    if (canvas == nullptr) {
        throw engine::AssetError("scene Game_Scene", "Canvas", "the distance readout needs the interface canvas");
    }
    const Standings_Data& data = world.assets().record<Standings_Data>();
    const Scene_Look& style = world.assets().record<Game_Scene_Data>().look;
    constexpr engine::Vec2 TOP_CENTRE{0.5f, 1.0f};
    engine::Object& holder = Add_Rect(
        world, "Distance_Calculator", *canvas,
        {.position = data.distance_position, .size = {0, 0}, .anchor_min = TOP_CENTRE, .anchor_max = TOP_CENTRE});
    holder.set_active(false); // the countdown releases it with the rivals
    engine::Object& group = Add_Rect(world, "Distance_Group", holder, {.size = {0, 0}});
    // The arrow (first child) is the backdrop plate: the interface draws no turned shapes, so the plate's
    // side of the screen is what points at the rival.
    engine::Object& arrow = Add_Rect(world, "Arrow", group, {.size = data.distance_size});
    auto& backdrop = arrow.add_component<engine::Image>();
    backdrop.color = data.distance_colour;
    backdrop.raycast_target = false;
    const engine::Vec2 half{data.distance_size.x, data.distance_size.y * 0.5f};
    auto add_line = [&](const std::string& name, float y) -> engine::TextLabel& {
        engine::Object& node = Add_Rect(world, name, group, {.position = {0, y}, .size = half});
        return Style_Label(node.add_component<engine::TextLabel>(), "", data.distance_font_size, data.name_colour,
                           style);
    };
    auto& calculator = holder.add_component<Distance_Calculator>();
    calculator.Name_Label = add_line("Name_Text", half.y * 0.5f);
    calculator.distance_Label = add_line("Distance_Text", -half.y * 0.5f);
    calculator.distance_Group = group;
    // The rival markers keep off the readout's plate as they keep off the board.
    if (auto* markers = world.find_component<Distance_Cursor>()) {
        markers->Keep_Clear.emplace_back(*arrow.get_component<engine::RectTransform>());
    }
    // The countdown is authored inactive, which a component lookup would not see: it is found by name, or
    // the readout would wake now, find no released rival, and hide for the whole round.
    engine::Object* countdown = canvas->find_child("Count_Down");
    if (auto* count_down = countdown != nullptr ? countdown->get_component<Count_Down>() : nullptr) {
        count_down->SceneObjects.emplace_back(holder);
    } else {
        holder.set_active(true);
    }
}
