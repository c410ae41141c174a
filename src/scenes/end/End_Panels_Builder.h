#pragma once
// The round's panels around play: the first round's tutorial, the elimination popups and the end screen
// with its claim, and the referee (Panel_Manager) bound to all of them and to what the end hides.

#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine
class Panel_Manager;
struct In_Game_Data_Class;

/// What the end panels need from the rest of the scene.
struct End_Panels_Scene {
    Panel_Manager& panel_manager;            ///< built inactive; woken here once every reference is set
    engine::Object& countdown;               ///< authored inactive: the referee or the tutorial shows it
    std::vector<engine::Object*> characters; ///< hidden at the end
    std::vector<engine::Object*> in_round;   ///< hidden at the end
};

/// Needs the scene's "Canvas", "Panel_Popup", "Coin_Bar" (its icon the coins fly to), the round's
/// In_Game_Data, Timer and Local_Leaderboard, and the sound manager. Throws engine::AssetError for a
/// panel that lacks an element the bindings need.
void Build_End_Panels(engine::World& world, In_Game_Data_Class& round, const End_Panels_Scene& scene);
