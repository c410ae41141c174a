#pragma once
// Keeps what a player did in the wardrobe across launches: every variant's state and the colour each
// garment wears, under the stored keys "Wardrobe_States" and "Wardrobe_Colors". Without it a restart
// would lose what the player paid for: the wardrobes start from their authored values at each launch.
//
// "Wardrobe_States": per character, the five categories' states joined by ',', categories by '|',
// characters by ';'. "Wardrobe_Colors": per character, the five garment materials' colours as
// "#RRGGBBAA" joined by ',', characters by ';'. The first restore of a run takes the stored values over
// the records and the bound materials; a stored category whose count or states no longer fit the
// authored wardrobe (an updated asset) keeps its authored values, with one warning. The keeper stores
// whatever changed, after all movement, every frame.

#include "platform/core/Object.h"
#include "shop/Character_Class.h"

#include <string>

namespace engine {
class Settings;
}

class Wardrobe_Keeper : public engine::ComponentBase<Wardrobe_Keeper> {
  public:
    ENGINE_COMPONENT(Wardrobe_Keeper)

    Character_Classes* character_Classes = nullptr;

    void start() override;
    void late_update() override;
};

/// The states of every wardrobe as stored.
std::string Join_Wardrobe_States(const Character_Classes& wardrobes);
/// The colours of every wardrobe's bound materials as stored (white for an unbound one).
std::string Join_Wardrobe_Colors(const Character_Classes& wardrobes);
/// Takes the stored states and colours over WARDROBES (once per run; later calls do nothing). Bind
/// the materials first, or the colours have nowhere to go.
void Restore_Wardrobe(engine::Settings& settings, Character_Classes& wardrobes);
/// Stores the states and colours where they differ from what is stored.
void Store_Wardrobe(engine::Settings& settings, const Character_Classes& wardrobes);
