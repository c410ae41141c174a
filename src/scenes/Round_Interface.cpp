/*
 * Builds the round's interface in code: the clock, the kill glyph, the coin bar and the templates
 * that popups are made from. Build_Round_Interface finds the canvas, bundles it with the authored
 * data in an Interface_Build and passes that to one builder per part. The popup container comes
 * first because the timer and the crowd feedback both keep a reference to it. The builders only
 * create objects and fill in component fields; running the clock and showing popups is left to the
 * components. Templates hang under a holder of their own, not under the canvas.
 */
#include "scenes/Round_Interface.h"

#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "platform/core/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Count_Down.h"
#include "round/Game_Data.h"
#include "round/In_Game_Data.h"
#include "round/Text_Destroyer.h"
#include "round/Timer.h"
#include "scenes/Round_Interface_Data.h"
#include "scenes/Scene_Data.h"
#include "scenes/Scene_Parts.h"

namespace {

constexpr engine::Vec2 TOP_CENTRE{0.5f, 1.0f};

// Holds only references, one of them to a local of Build_Round_Interface's caller chain or asset
// records, so it serves during the build and no component should keep it.
struct Interface_Build {
    engine::World& world;
    const Round_Interface_Data& data;
    const Scene_Look& style;
    engine::Object& canvas;
    engine::Object& templates;
};

// Both anchors are the same point, so the box keeps its authored size however large the parent is,
// and the position is an offset tied to that point. The text starts empty: callers with a fixed
// glyph set it on the returned label, and the other labels are handed to components.
engine::TextLabel& add_text(Interface_Build& build, const std::string& name, engine::Object& parent,
                            const Interface_Text_Look& look, engine::Vec2 anchor) {
    engine::Object& node = Add_Rect(build.world, name, parent,
                                    {.position = look.position, .size = look.size, .anchor_min = anchor, .anchor_max = anchor});
    return Style_Label(node.add_component<engine::TextLabel>(), "", look.font_size, look.colour, build.style);
}

engine::Object& popup_template(Interface_Build& build, const std::string& name, const Popup_Look& look, float seconds) {
    return Make_Round_Popup(build.world, build.templates, name, look, seconds);
}

engine::Object& background_template(Interface_Build& build, const std::string& name, float seconds) {
    return Make_Round_Popup_Background(build.world, build.templates, name, build.data.popup_background_colour, seconds);
}

// Hung from the top: in the band under the standings board and over the leader's crowd count, which a
// taller screen moves down, away from the top.
engine::Object& build_popup_container(Interface_Build& build) {
    return Add_Rect(build.world, "Panel_Popup", build.canvas,
                    {.position = build.data.popup_position, .size = build.data.popup_size,
                     .anchor_min = TOP_CENTRE, .anchor_max = TOP_CENTRE});
}

void build_timer(Interface_Build& build, engine::Object& container, In_Game_Data_Class& round) {
    const Round_Interface_Data& data = build.data;
    // Anchors from 0, 0 to 1, 1 with a size of 0, 0 make this rect match the canvas, so children
    // anchored at its top centre sit at the canvas's top centre. The last-seconds node and the
    // coin bar use the same values for the same reason.
    engine::Object& clock = Add_Rect(build.world, "Timer", build.canvas, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    clock.set_active(false); // the countdown releases it
    // Attached while the object is inactive; the fields below are filled before anything here
    // activates it.
    auto& timer = clock.add_component<Timer>();
    timer.timeRemaining = data.round_seconds;
    timer.in_Game_Data_Class = &round;
    timer.Time_Text = add_text(build, "Time_Text", clock, data.clock, TOP_CENTRE);
    engine::Object& last_seconds = Add_Rect(build.world, "Time_2", clock, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    last_seconds.set_active(false);
    timer.Time_2 = last_seconds;
    // The plate covers the main clock, which keeps its last text: the seconds display takes its place.
    engine::Object& plate = Add_Rect(build.world, "Plate", last_seconds,
                                     {.position = data.last_seconds.position, .size = data.last_seconds.size,
                                      .anchor_min = TOP_CENTRE, .anchor_max = TOP_CENTRE});
    auto& plate_image = plate.add_component<engine::Image>();
    plate_image.color = data.last_seconds_plate;
    plate_image.raycast_target = false;
    // Uses the same look as the plate, so the two share one position and size, and moving them in
    // the data moves both.
    timer.Time_Text_2 = add_text(build, "Time_Text_2", last_seconds, data.last_seconds, TOP_CENTRE);
    timer.Panel_Popup = container;
    // The popup and its background get the same duration, so neither outlasts the other when they
    // are created together.
    timer.Time_Out = popup_template(build, "Time_Out", data.time_out_popup, data.time_out_seconds);
    timer.Time_Out_Popup_Bg = background_template(build, "Time_Out_Popup_Bg", data.time_out_seconds);
    engine::Object* countdown = build.canvas.find_child("Count_Down"); // authored inactive
    // A canvas without the object and an object without the component both end as null, and the
    // clock then starts at once. The countdown therefore has to be on the canvas before this runs,
    // or the clock will not wait for it.
    if (auto* count_down = countdown != nullptr ? countdown->get_component<Count_Down>() : nullptr) {
        count_down->SceneObjects.emplace_back(clock);
    } else {
        clock.set_active(true);
    }
}

// The kill count's glyph; the count itself is the fights' label.
void build_kill_icon(Interface_Build& build) {
    add_text(build, "Kill_Icon", build.canvas, build.data.kills_icon, TOP_CENTRE).text = build.data.kills_icon_text;
}

void build_popups(Interface_Build& build, engine::Object& container, In_Game_Data_Class& round) {
    const Round_Interface_Data& data = build.data;
    auto& feedback = build.world.create_object("In_Game_Data", &build.canvas).add_component<In_Game_Data>();
    feedback._Game_Data_Class = &round;
    feedback.Panel_Popup = container;
    // Looks and CROWD_POPUP_TIERS are matched by index: the first look is named "Crowd_Popup_"
    // plus the first tier value. The loop runs over the looks, so the tier table needs at least as
    // many entries as the five the loader demands.
    for (size_t tier = 0; tier < data.crowd_popups.size(); ++tier) {
        feedback.Crowd_Popups.emplace_back(popup_template(
            build, "Crowd_Popup_" + std::to_string(CROWD_POPUP_TIERS[tier]), data.crowd_popups[tier], data.crowd_popup_seconds));
    }
    // One background template covers all the crowd tiers. The win popup below takes the same
    // duration, as the data holds no separate one for it.
    feedback.Crowd_Popup_Bg = background_template(build, "Crowd_Popup_Bg", data.crowd_popup_seconds);
    feedback.Win_Popup = popup_template(build, "Win_Popup", data.win_popup, data.crowd_popup_seconds);
}

// The coins and the points, over everything but the tutorial: the end screen's coins fly to this icon.
void build_coin_bar(Interface_Build& build) {
    const Round_Interface_Data& data = build.data;
    engine::Object& bar = Add_Rect(build.world, "Coin_Bar", build.canvas, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    engine::Object& icon = Add_Rect(build.world, "Coin_Icon", bar,
                                    {.position = data.coin_icon_position, .size = {data.coin_icon_size, data.coin_icon_size},
                                     .anchor_min = TOP_CENTRE, .anchor_max = TOP_CENTRE});
    auto& coin = icon.add_component<engine::Image>();
    coin.color = data.coin_icon_colour;
    coin.picture = "circle";
    coin.raycast_target = false;
    auto& game_data = bar.add_component<Game_Data>();
    engine::TextLabel& coins = add_text(build, "Coin_Text", bar, data.coins, TOP_CENTRE);
    coins.horizontal_alignment = engine::HorizontalAlignment::LEFT; // grows away from its icon
    game_data.coin_Label = coins;
    game_data.rank_Label = add_text(build, "Points_Text", bar, data.points, TOP_CENTRE);
    // The glyph copies the letter size and colour of the points, then takes its own position and a
    // box as wide as it is high. With a points size of 50 the loader gives a height of 60, so the
    // box becomes 60 by 60 instead of 360 by 60.
    Interface_Text_Look star = data.points;
    star.position = data.points_icon_position;
    star.size.x = star.size.y;
    add_text(build, "Points_Icon", bar, star, TOP_CENTRE).text = data.points_icon;
    game_data.my_Scriptable_Objects_Class = &build.world.assets().record<My_Scriptable_Objects_Class>();
    game_data.monetary_System_Class = &build.world.assets().record<Monetary_System_Class>();
    game_data.monetary_System_Class = &build.world.assets().record<Monetary_System_Class>();
}

} // namespace

// Box, letter size and label style come from the asset records, not from parameters, so popups
// made by different callers differ only in name, words, colour and duration. The template is not
// made through Add_Rect, so the layer and the rect are set here.
engine::Object& Make_Round_Popup(engine::World& world, engine::Object& holder, const std::string& name,
                                 const Popup_Look& look, float seconds) {
    const Round_Interface_Data& data = world.assets().record<Round_Interface_Data>();
    engine::Object& popup = world.create_template(name, &holder);
    popup.layer = engine::LAYER_UI;
    auto& rect = popup.add_component<engine::RectTransform>();
    rect.size_delta = data.popup_size;
    Style_Label(popup.add_component<engine::TextLabel>(), look.text, data.popup_font_size, look.colour,
                world.assets().record<Game_Scene_Data>().look);
    popup.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return popup;
}

engine::Object& Make_Round_Popup_Background(engine::World& world, engine::Object& holder, const std::string& name,
                                            engine::Color colour, float seconds) {
    engine::Object& background = world.create_template(name, &holder);
    background.layer = engine::LAYER_UI;
    background.add_component<engine::RectTransform>().size_delta =
        world.assets().record<Round_Interface_Data>().popup_background_size;
    auto& image = background.add_component<engine::Image>();
    image.color = colour;
    // The background is decoration and must not catch taps meant for what it covers.
    image.raycast_target = false;
    background.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return background;
}

// The Timer and the In_Game_Data component both keep the address of round, so it must outlive
// them. Nothing here looks for an interface built earlier: a second call adds a second set of
// objects.
void Build_Round_Interface(engine::World& world, In_Game_Data_Class& round) {
    engine::Assets& assets = world.assets();
    // Looked up before anything is created, so a scene without the canvas fails with no half-built
    // interface left behind.
    engine::Object* canvas = world.find("Canvas");
    if (canvas == nullptr) {
        throw engine::AssetError("scene Game_Scene", "Canvas", "the round's clock and popups need the interface canvas");
    }
    engine::Object& templates = world.create_template("Round_Popups");
    Interface_Build build{world, assets.record<Round_Interface_Data>(), assets.record<Game_Scene_Data>().look, *canvas,
                          templates};
    engine::Object& container = build_popup_container(build);
    build_timer(build, container, round);
    build_popups(build, container, round);
    build_kill_icon(build);
    build_coin_bar(build);
}
