/*
 * Lays the authored panel elements onto the canvas, then looks them up by name and attaches the
 * components that run the clock, the popups and the coin bar. Build_Round_Interface drives it,
 * passing one Interface_Build to each bind function. Popups are not shown here: they are built as
 * templates under one holder and handed to Timer and In_Game_Data, which share the "Panel_Popup"
 * element as their container. The elements must be on the canvas before the first lookup.
 */
#include "scenes/round/Round_Interface.h"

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
#include "scenes/round/Round_Interface_Data.h"
#include "scenes/shared/Panel_Elements.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/shared/Scene_Parts.h"

namespace {

// Holds only references, so it is valid just for the duration of Build_Round_Interface; no
// component may keep it.
struct Interface_Build {
    engine::World& world;
    const Round_Interface_Data& data;
    engine::Object& canvas;
    engine::Object& templates;
};

engine::Object& part(Interface_Build& build, std::string_view name) {
    return Panel_Part(build.canvas, name, build.data.file);
}

// Turns a missing label into an AssetError that names the file and the element, so the bind
// functions can use the result without a null check.
engine::TextLabel& label(Interface_Build& build, std::string_view name) {
    if (auto* found = part(build, name).get_component<engine::TextLabel>()) {
        return *found;
    }
    throw engine::AssetError(build.data.file, std::string(name), "this element must carry a label");
}

engine::Object& popup_template(Interface_Build& build, const std::string& name, const Popup_Look& look, float seconds) {
    return Make_Round_Popup(build.world, build.templates, name, look, seconds);
}

// Every plate shares the one authored colour; only its name and lifetime differ.
engine::Object& background_template(Interface_Build& build, const std::string& name, float seconds) {
    return Make_Round_Popup_Background(build.world, build.templates, name, build.data.popup_background_colour, seconds);
}

// The clock's main display, and the seconds display on its plate over it for the last seconds (the main
// clock keeps its last text under the plate).
void bind_timer(Interface_Build& build, engine::Object& container, In_Game_Data_Class& round) {
    const Round_Interface_Data& data = build.data;
    engine::Object& clock = part(build, "Timer"); // authored inactive: the countdown releases it
    auto& timer = clock.add_component<Timer>();
    timer.timeRemaining = data.round_seconds;
    // The timer keeps the address, as does In_Game_Data below, so the caller's round data must
    // outlive both components.
    timer.in_Game_Data_Class = &round;
    timer.Time_Text = label(build, "Time_Text");
    timer.Time_2 = part(build, "Time_2");
    timer.Time_Text_2 = label(build, "Time_Text_2");
    timer.Panel_Popup = container;
    timer.Time_Out = popup_template(build, "Time_Out", data.time_out_popup, data.time_out_seconds);
    // Takes the same seconds as the words above, so the plate and its text have equal lifetimes.
    timer.Time_Out_Popup_Bg = background_template(build, "Time_Out_Popup_Bg", data.time_out_seconds);
    engine::Object* countdown = build.canvas.find_child("Count_Down"); // authored inactive
    // Gives null both when the canvas has no "Count_Down" child and when that child lacks the
    // component. The countdown must therefore be on the canvas before this runs, otherwise the
    // clock is activated at once.
    if (auto* count_down = countdown != nullptr ? countdown->get_component<Count_Down>() : nullptr) {
        count_down->SceneObjects.emplace_back(clock);
    } else {
        clock.set_active(true);
    }
}

// The popups' feedback sits on the canvas beside the clock.
void bind_popups(Interface_Build& build, engine::Object& container, In_Game_Data_Class& round) {
    const Round_Interface_Data& data = build.data;
    engine::Object& holder = build.world.create_object("In_Game_Data", &build.canvas);
    // Places the holder directly after the clock among its siblings: with the clock at index 3 it
    // goes to 4.
    holder.set_sibling_index(part(build, "Timer").sibling_index() + 1);
    auto& feedback = holder.add_component<In_Game_Data>();
    feedback._Game_Data_Class = &round;
    feedback.Panel_Popup = container;
    // One index walks both the authored popups and CROWD_POPUP_TIERS, so the two must stay equally
    // long and in the same order. The loader accepts exactly five entries, giving indices 0 to 4.
    for (size_t tier = 0; tier < data.crowd_popups.size(); ++tier) {
        feedback.Crowd_Popups.emplace_back(popup_template(build,
                                                          "Crowd_Popup_" + std::to_string(CROWD_POPUP_TIERS[tier]),
                                                          data.crowd_popups[tier], data.crowd_popup_seconds));
    }
    feedback.Crowd_Popup_Bg = background_template(build, "Crowd_Popup_Bg", data.crowd_popup_seconds);
    // The win popup has no authored time of its own; it lasts as long as a crowd popup, matching
    // the plate made with crowd_popup_seconds.
    feedback.Win_Popup = popup_template(build, "Win_Popup", data.win_popup, data.crowd_popup_seconds);
}

// The coins and the points, over everything but the tutorial: the end screen's coins fly to its icon.
void bind_coin_bar(Interface_Build& build) {
    auto& game_data = part(build, "Coin_Bar").add_component<Game_Data>();
    game_data.coin_Label = label(build, "Coin_Text");
    game_data.rank_Label = label(build, "Points_Text");
    // Points at the records held by the world's assets, so Game_Data works on those and not on a
    // private copy.
    game_data.my_Scriptable_Objects_Class = &build.world.assets().record<My_Scriptable_Objects_Class>();
    game_data.monetary_System_Class = &build.world.assets().record<Monetary_System_Class>();
}

} // namespace

engine::Object& Make_Round_Popup(engine::World& world, engine::Object& holder, const std::string& name,
                                 const Popup_Look& look, float seconds) {
    // Size and font size come from the record, not from parameters, so popups made by other
    // callers match the ones built here.
    const Round_Interface_Data& data = world.assets().record<Round_Interface_Data>();
    engine::Object& popup = world.create_template(name, &holder);
    popup.layer = engine::LAYER_UI;
    auto& rect = popup.add_component<engine::RectTransform>();
    rect.size_delta = data.popup_size;
    Style_Label(popup.add_component<engine::TextLabel>(), look.text, data.popup_font_size, look.colour,
                world.assets().record<Game_Scene_Data>().look);
    // The lifetime is set on the template, so whoever shows the popup needs no removal code.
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
    // Keeps the plate from taking presses meant for controls beneath it.
    image.raycast_target = false;
    background.add_component<Text_Destroyer>().Destroy_Time = seconds;
    return background;
}

// Checks the canvas first, so a scene without one fails before anything is created. The order
// after that matters: elements, then the container, then the bindings that look them up.
void Build_Round_Interface(engine::World& world, In_Game_Data_Class& round) {
    engine::Assets& assets = world.assets();
    engine::Object* canvas = world.find("Canvas");
    if (canvas == nullptr) {
        throw engine::AssetError("scene Game_Scene", "Canvas",
                                 "the round's clock and popups need the interface canvas");
    }
    const Round_Interface_Data& data = assets.record<Round_Interface_Data>();
    engine::Object& templates = world.create_template("Round_Popups");
    // Every part and label lookup below depends on the elements this creates.
    Build_Panel_Elements(world, *canvas, data.elements, assets.record<Game_Scene_Data>().look);
    Interface_Build build{world, data, *canvas, templates};
    engine::Object& container = part(build, "Panel_Popup");
    bind_timer(build, container, round);
    bind_popups(build, container, round);
    bind_coin_bar(build);
}
