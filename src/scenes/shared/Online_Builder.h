#pragma once
// The online pieces of the two scenes, each in one call, for the scene that places them.
//
// The menu's: the tournament store (FGLib, on a root object so the first one can outlive the scene),
// its name panel on the menu's canvas, the push controller and the analytics component. The round's:
// the rewarded advert (GMA_Rew) for the end screen to show, and the advert card on top of the round's
// canvas. Build the round's last on its canvas, so the card covers everything else.

#include "scenes/shared/Name_Panel_Builder.h"

namespace engine {
class Object;
class World;
} // namespace engine
class Advert_Card;
class FGLib;
class GMA_Rew;
struct Online_Data;
struct Scene_Look;

struct Online_Menu_Parts {
    FGLib& fg_lib;
    Name_Panel name_panel;
};

struct Online_Round_Parts {
    GMA_Rew& ads; ///< the end screen's `Ads`
    Advert_Card& card;
};

/// Throws engine::AssetError when the authored panel lacks a part.
Online_Menu_Parts Build_Online_Menu(engine::World& world, engine::Object& canvas, const Online_Data& data,
                                    const Scene_Look& style);
/// Throws engine::AssetError when the authored card lacks a part.
Online_Round_Parts Build_Online_Round(engine::World& world, engine::Object& canvas, const Online_Data& data,
                                      const Scene_Look& style);
