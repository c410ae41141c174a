#pragma once
// Builds the scene "Main_Menu": the showroom with the selected character, the three sliding panels (main
// page, character carousel, wardrobe), the top bar with the wallet and settings, the bottom bar, and the
// popups (announcement, settings, prize wheel, waiting screen), all from assets/main_menu.json.
// A bad authored value (a ladder short of six ranks, unsorted thresholds, a carousel missing a card,
// two cards on one slot, a picture the menu cannot draw) stops the build with one error naming the file
// and the field.

namespace engine {
class World;
}

void Build_Main_Menu_Scene(engine::World& world);
