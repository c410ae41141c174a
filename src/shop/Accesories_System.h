#pragma once
// The wardrobe's root component: it holds the ten wardrobes in character order, which the tile managers
// below it find among their ancestors, and the actions of the accessory buttons. An accessory entry is
// a node whose children are its buttons, named "Select_Button", "Buy_Button" and "Locked_Button"; the
// entry's own sibling position is the accessory's index. Selecting one leaves the others as they are;
// the buy button does nothing. Which button an entry shows follows its state every frame.

#include "menus/Monetary_System_Class.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "shop/Accesories_System_Class.h"
#include "shop/Character_Class.h"

#include <string>
#include <vector>

class Accesories_System : public engine::ComponentBase<Accesories_System> {
  public:
    ENGINE_COMPONENT(Accesories_System)

    std::vector<Character_Class*> Characters; ///< the ten wardrobes, in character order
    Monetary_System_Class* monetary_System_Class = nullptr;
    Accesories_System_Class* accesories_System_Class = nullptr;
    Character_Class* current_Character_Class = nullptr;
    engine::Ref<engine::Object> Accessory_List; ///< the entries, in accessory order
    std::string Select_Text;                    ///< the select button's label, and once selected:
    std::string Selected_Text;

    /// Shows each entry's button for its state (once per frame, after all movement): the select button
    /// for an owned one, the buy button with its price, the locked one with its level.
    void late_update() override;

    /// Bound to the accessory buttons: acts on the pressed one (the event system's selection).
    void Click_It();
    /// The action of the pressed BUTTON for accessory THIS_INDEX, by the button's name.
    void Interaction(const engine::Object* _Button, int This_Index);
};
