#pragma once
// Slides the main menu's three panels (main page, characters, wardrobe) between five points, left to
// right, point 2 being the screen. Every frame it copies the shared menu state and re-issues the three
// 1-second quartic moves toward that state's points; the tweens drop a request identical to the running
// one, so each change of state gives one slide. Leaving the menu puts the state back to "Main_Menu".
// Moves are local: the panels and points share one parent, so a resized screen keeps them in place.

#include "menus/Menu_Navigation_Class.h"
#include "platform/core/Object.h"

#include <array>
#include <string>

class Menu_Controller : public engine::ComponentBase<Menu_Controller> {
  public:
    ENGINE_COMPONENT(Menu_Controller)

    static constexpr float SLIDE_SECONDS = 1.0f;

    std::array<engine::Ref<engine::Object>, 3> Menus; ///< main page, characters, wardrobe
    std::string Menu_State;                           ///< the state last applied
    Menu_Navigation_Class* menu_Navigation_Class = nullptr;
    std::array<engine::Ref<engine::Object>, 5> Points; ///< slide positions, left to right; 2 is on screen

    void start() override;
    void update() override;
    void on_disable() override;

    /// Moves the panels toward the points of `Menu_State`; an unknown state moves nothing.
    void Navigation_Set();
    ENGINE_OPERATIONS(Menu_Controller, Navigation_Set)
};

/// The point index of each panel for STATE, or null for an unknown state.
const std::array<int, 3>* Panel_Points(const std::string& state);
