/*
 * Maps a state text to three point numbers and starts one tween per panel toward them. The shared
 * state is copied at the top of each update, so a change written elsewhere takes effect there;
 * without a shared record the local text is used as it stands.
 */
#include "menus/Menu_Controller.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace {

// Each row holds point 2 exactly once, which decides the visible panel: in {1, 2, 3} it is panel
// 1, with panel 0 to its left and panel 2 to its right.
constexpr std::array<int, 3> MAIN_POINTS{2, 3, 4};
constexpr std::array<int, 3> CHARACTER_POINTS{1, 2, 3};
constexpr std::array<int, 3> ACCESSORY_POINTS{0, 1, 2};

} // namespace

const std::array<int, 3>* Panel_Points(const std::string& state) {
    if (state == MENU_STATE_MAIN) {
        return &MAIN_POINTS;
    }
    if (state == MENU_STATE_CHARACTER) {
        return &CHARACTER_POINTS;
    }
    if (state == MENU_STATE_ACCESSORY) {
        return &ACCESSORY_POINTS;
    }
    return nullptr;
}

void Menu_Controller::start() {
    Navigation_Set();
}

void Menu_Controller::update() {
    if (menu_Navigation_Class != nullptr) {
        Menu_State = menu_Navigation_Class->Menu_State;
    }
    Navigation_Set();
}

void Menu_Controller::on_disable() {
    if (menu_Navigation_Class != nullptr) {
        menu_Navigation_Class->Menu_State = MENU_STATE_MAIN;
    }
}

// Works from the local copy of the state, so a call made before update has copied a new shared
// state still aims at the old points.
void Menu_Controller::Navigation_Set() {
    const std::array<int, 3>* points = Panel_Points(Menu_State);
    if (points == nullptr) {
        return;
    }
    auto& tweens = world().system<engine::Tweens>();
    for (size_t panel = 0; panel < Menus.size(); ++panel) {
        const engine::Object* point = Points[static_cast<size_t>((*points)[panel])].get();
        // A missing point or panel skips only that panel; the others still slide.
        if (point == nullptr || !Menus[panel]) {
            continue;
        }
        tweens.move(Menus[panel], point->local_position(), SLIDE_SECONDS,
                    {.ease = engine::Ease::IN_OUT_QUART, .local = true});
    }
}
