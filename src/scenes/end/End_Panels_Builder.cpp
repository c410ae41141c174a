/*
 * Builds the panels shown around a round and binds them to the components that drive them.
 * Build_End_Panels reads the authored data, makes the end screen, the tutorial and the online
 * parts in that order, because the place on the canvas decides what is drawn over what, and then
 * fills the Panel_Manager and wakes it. Elements are found by name, and the checks throw
 * engine::AssetError while the scene is being built, not later when a button is tapped. Click
 * handlers hold engine::Ref handles and test them at each click.
 */
#include "scenes/end/End_Panels_Builder.h"

#include "audio/SoundManager.h"
#include "crowd/Final_Panel_Leader.h"
#include "crowd/Local_Leaderboard.h"
#include "menus/Monetary_System_Class.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "menus/Scene_Manager.h"
#include "menus/Tutorial.h"
#include "online/GMA_Rew.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "round/Coin_Claim.h"
#include "round/Final_Panel.h"
#include "round/In_Game_Data.h"
#include "round/Panel_Manager.h"
#include "round/Timer.h"
#include "scenes/Element_Paths.h"
#include "scenes/end/End_Panels_Data.h"
#include "scenes/round/Round_Interface.h"
#include "scenes/shared/Online_Builder.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Data.h"
#include "scenes/shared/Scene_Parts.h"

#include <functional>
#include <initializer_list>

namespace {

// Turns a lookup that may have found nothing into a reference, so the callers need no null test of
// their own. The name only serves the error message.
engine::Object& required(engine::Object* found, std::string_view name) {
    if (found != nullptr) {
        return *found;
    }
    throw engine::AssetError("scene Game_Scene", std::string(name), "the end panels need this object");
}

// Takes the component from anywhere in the world. T alone decides what is searched for; the text
// in what goes into the error, so the two have to be kept in step by hand.
template <class T> T& required_component(engine::World& world, const char* what) {
    if (T* found = world.find_component<T>()) {
        return *found;
    }
    throw engine::AssetError("scene Game_Scene", what, "the end panels need this component");
}

// The node must already carry an engine::Button, since the pointer is used untested. Callers meet
// this by passing nodes that came out of button().
void on_click(engine::Object& node, std::function<void()> action) {
    node.get_component<engine::Button>()->add_listener(std::move(action));
}

// Adds to Panel_Part's lookup by name the check that the element can be clicked. It returns the
// object, not the component, so the result fits both on_click and the panel's fields.
engine::Object& button(engine::Object& root, std::string_view name, const std::string& file) {
    engine::Object& node = Panel_Part(root, name, file);
    if (node.get_component<engine::Button>() == nullptr) {
        throw engine::AssetError(file, std::string(name), "this element must be a button");
    }
    return node;
}

engine::Object& build_tutorial(engine::World& world, engine::Object& canvas, engine::Object& countdown,
                               const End_Panels_Data& data, const Scene_Look& style) {
    // A size of zero with anchors from (0, 0) to (1, 1) stretches the rectangle over its whole
    // parent, whatever the canvas measures.
    engine::Object& root =
        Add_Rect(world, Element_Name(TUTORIAL), canvas, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    Build_Panel_Elements(world, root, data.tutorial, style);
    engine::Object& popup_page = Panel_Part(root, "Popup_Panel", data.file);
    engine::Object& close = button(popup_page, Element_Name(TUTORIAL_POPUP_CLOSE), data.file);
    // Exactly two steps must lead from the close button up to the tutorial's root. A wrapper put
    // between them in the asset would break that count, so it is refused here.
    if (close.parent() != &popup_page || popup_page.parent() != &root) {
        throw engine::AssetError(data.file, "tutorial.Popup_Panel", "the last close button must sit on the popup page");
    }
    // The component sits on the last close button: closing hides it and the tutorial two levels up.
    auto& tutorial = close.add_component<Tutorial>();
    tutorial.Popup_Panel = popup_page;
    tutorial.Main_Tutorial_Panel = Panel_Part(root, "Main_Tutorial_Panel", data.file);
    tutorial.Coundown = countdown;
    tutorial.First_Tutorial = root;
    // Both handlers share this handle instead of a plain reference, so a click that comes when the
    // component can no longer be reached does nothing.
    engine::Ref<Tutorial> bound(tutorial);
    on_click(button(root, Element_Name(TUTORIAL_MAIN_CLOSE), data.file), [bound] {
        if (Tutorial* shown = bound.get()) {
            shown->Main_Tutorial_Close();
        }
    });
    on_click(close, [bound] {
        if (Tutorial* shown = bound.get()) {
            shown->Popup_Close();
        }
    });
    root.set_active(false); // the referee shows it on the first round ever
    return root;
}

engine::Object& coin_template(engine::World& world, engine::Object& holder, const End_Panels_Data& data) {
    engine::Object& coin = world.create_template("Flying_Coin", &holder);
    coin.layer = engine::LAYER_UI;
    coin.add_component<engine::RectTransform>().size_delta = {data.coin_size, data.coin_size};
    auto& image = coin.add_component<engine::Image>();
    image.color = data.coin_colour;
    image.picture = "circle";
    // The coins cross the end screen while its buttons are in use, so they must not catch taps
    // meant for what lies under them.
    image.raycast_target = false;
    return coin;
}

// The comparisons are strict, so rectangles that only share an edge count as apart: with x from 0
// to 100 and from 100 to 200, the test 100 < 100 fails and the result is false.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The continue button shows beside the claim buttons while a claim is on offer: one drawn over another
// would hide what it covers and take its taps.
void require_apart(engine::Object& screen, const std::string& file, std::initializer_list<std::string_view> names) {
    // Starting second just after first tests each pair once and no element against itself: three
    // names give three tests. The rectangles are taken in screen space, so the elements may have
    // different parents. They must have been built by then.
    for (auto first = names.begin(); first != names.end(); ++first) {
        for (auto second = first + 1; second != names.end(); ++second) {
            const engine::Rect a =
                Panel_Part(screen, *first, file).get_component<engine::RectTransform>()->screen_rect();
            const engine::Rect b =
                Panel_Part(screen, *second, file).get_component<engine::RectTransform>()->screen_rect();
            if (overlap(a, b)) {
                throw engine::AssetError(file, "end_screen." + std::string(*first),
                                         "overlaps " + std::string(*second) +
                                             "; the end screen's buttons must lie apart");
            }
        }
    }
}

// Both claim buttons reach the same Coin_Claim through different methods, while the continue
// button goes past it to the Scene_Manager.
void bind_claim_buttons(engine::Object& screen, Coin_Claim& claim, Scene_Manager& scenes, const std::string& file) {
    engine::Ref<Coin_Claim> bound(claim);
    on_click(button(screen, Element_Name(END_CLAIM_BUTTON), file), [bound] {
        if (Coin_Claim* shown = bound.get()) {
            shown->Claim_It();
        }
    });
    on_click(button(screen, "Button_x2", file), [bound] {
        if (Coin_Claim* shown = bound.get()) {
            shown->Claim_It_X2();
        }
    });
    // Continuing goes back to the menu, where the next round is one press away.
    engine::Ref<Scene_Manager> manager(scenes);
    on_click(button(screen, Element_Name(END_CONTINUE_BUTTON), file), [manager] {
        if (Scene_Manager* shown = manager.get()) {
            shown->Main_Menu();
        }
    });
}

// Creates the authored elements first, then the Final_Panel, the leader and the claim, since the
// later ones refer to the earlier. Final_Panel's Ads is still unset on return: Build_End_Panels
// fills it once the online parts exist.
engine::Object& build_end_screen(engine::World& world, engine::Object& canvas, engine::Object& templates,
                                 In_Game_Data_Class& round, const End_Panels_Data& data, const Scene_Look& style) {
    engine::Assets& assets = world.assets();
    engine::Object& screen =
        Add_Rect(world, Element_Name(END_SCREEN), canvas, {.size = {0, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    screen.set_active(false); // shown by the referee when the round is over
    Build_Panel_Elements(world, screen, data.end_screen, style);
    auto& panel = screen.add_component<Final_Panel>();
    // Only the address is stored, so round must outlive the panel. The Panel_Manager is given the
    // same object, which is how the two see the same round.
    panel.in_Game_Data_Class = &round;
    panel.Completed_Titles = {Panel_Part(screen, "Won_Ribbon", data.file),
                              Panel_Part(screen, "Point_Award", data.file)};
    panel.Failed_Title = {Panel_Part(screen, "Lost_Ribbon", data.file)};
    panel.Continue_Button = button(screen, Element_Name(END_CONTINUE_BUTTON), data.file);
    panel.Button_Claim = button(screen, Element_Name(END_CLAIM_BUTTON), data.file);
    panel.Button_x2 = button(screen, "Button_x2", data.file);
    require_apart(
        screen, data.file,
        {Element_Name(END_CLAIM_BUTTON), Element_Name(END_DOUBLED_CLAIM_BUTTON), Element_Name(END_CONTINUE_BUTTON)});
    panel.rank_System = &assets.record<My_Scriptable_Objects_Class>();
    panel.sound_Manager = required_component<SoundManager>(world, "SoundManager").object();
    // Two things can be absent, the object and its component. This line covers the object; the
    // next passes null to required() when the object has no Timer, so both cases end in the same
    // error.
    engine::Object& clock = required(canvas.find_child("Timer"), "Timer"); // held back until the release
    panel.timer = required(clock.get_component<Timer>() != nullptr ? &clock : nullptr, "Timer").get_component<Timer>();

    auto& leader = screen.add_component<Final_Panel_Leader>();
    leader.Positions.emplace_back(Panel_Part(screen, "Title_Text", data.file));
    leader.local_Leaderboard = required_component<Local_Leaderboard>(world, "Local_Leaderboard");
    leader.Title_Text = *Panel_Part(screen, "Title_Text", data.file).get_component_in_children<engine::TextLabel>(true);

    // On the coin of the amount on offer: the burst starts there.
    auto& claim = Panel_Part(screen, "Reward_Coin", data.file).add_component<Coin_Claim>();
    claim.Coin_Template = coin_template(world, templates, data);
    // The coins' target belongs to the coin bar, not to the end screen, so the search starts at
    // the canvas.
    claim.Target_Coin = Panel_Part(canvas, "Coin_Icon", data.file);
    claim.Final_Panel = screen;
    // Times is indexed by coin number from 1, so it must have at least one entry more than
    // Coin_Number. The loader of End_Panels_Data enforces this: 10 coins come with 11 or more
    // entries.
    claim.Times = data.coin_flights;
    claim.Coin_Number = data.coin_count;
    claim.monetary_System_Class = &assets.record<Monetary_System_Class>();
    claim.Coin_Text = *Panel_Part(screen, "Coin_Text", data.file).get_component_in_children<engine::TextLabel>(true);
    claim.final_Panel = panel;
    bind_claim_buttons(screen, claim, screen.add_component<Scene_Manager>(), data.file);
    return screen;
}

// All four templates get the same duration, so a message and its coloured background last equally
// long.
void build_elimination_popups(engine::World& world, engine::Object& holder, Panel_Manager& panels,
                              const End_Panels_Data& data) {
    const float seconds = data.elimination_seconds;
    panels.Eliminated_Opponent = Make_Round_Popup(world, holder, "Eliminated_Opponent", data.opponent_out, seconds);
    panels.Green_Bg = Make_Round_Popup_Background(world, holder, "Green_Bg", data.opponent_out_background, seconds);
    panels.Eliminated_You = Make_Round_Popup(world, holder, "Eliminated_You", data.you_out, seconds);
    panels.Red_Bg = Make_Round_Popup_Background(world, holder, "Red_Bg", data.you_out_background, seconds);
}

} // namespace

void Build_End_Panels(engine::World& world, In_Game_Data_Class& round, const End_Panels_Scene& scene) {
    const End_Panels_Data& data = world.assets().record<End_Panels_Data>();
    const Scene_Look& style = world.assets().record<Game_Scene_Data>().look;
    engine::Object& canvas = required(world.find(CANVAS_PATH), CANVAS_PATH);
    // Parent of the coin and popup templates; it is made apart from the canvas, so it takes no
    // part in the drawing order set up below.
    engine::Object& templates = world.create_template("End_Panel_Templates");
    engine::Object& screen = build_end_screen(world, canvas, templates, round, data, style);
    // Drawn over the end screen: the coins fly to its icon.
    engine::Object& coin_bar = required(canvas.find_child("Coin_Bar"), "Coin_Bar");
    // child_count() - 1 is the last place, index 7 among 8 children. This must run after the end
    // screen is added, to lie over it, and before the tutorial and the online parts, which then go
    // on top of the bar.
    coin_bar.set_sibling_index(canvas.child_count() - 1);
    engine::Object& tutorial = build_tutorial(world, canvas, scene.countdown, data, style);
    // Last on the canvas: the advert card covers everything while it shows.
    const Online_Round_Parts online = Build_Online_Round(world, canvas, world.assets().record<Online_Data>(), style);
    screen.get_component<Final_Panel>()->Ads = online.ads;

    Panel_Manager& panels = scene.panel_manager;
    panels.in_Game_Data_Class = &round;
    panels.in_Game_Data = required_component<In_Game_Data>(world, "In_Game_Data");
    panels.Panel_Popup = required(canvas.find_child("Panel_Popup"), "Panel_Popup");
    build_elimination_popups(world, templates, panels, data);
    panels.Countdown = scene.countdown;
    panels.First_Tutorial = tutorial;
    // The entries must not be null, as each is dereferenced; an empty list simply adds nothing.
    // The same holds for the characters below.
    for (engine::Object* hidden : scene.in_round) {
        panels.Game_Objects.emplace_back(*hidden);
    }
    panels.Final_Objects.emplace_back(screen);
    for (engine::Object* character : scene.characters) {
        panels.Game_Characters.emplace_back(*character);
    }
    // Has to stay the last step: a binding added after it would still be unset when the
    // Panel_Manager wakes.
    panels.object().set_active(true);
}
