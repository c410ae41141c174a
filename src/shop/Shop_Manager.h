#pragma once
// The wardrobe's colour panel: a row of category buttons, a row of colour swatches and one buy button.
// A category press shows that category's variant colours on the swatches; a swatch press puts the colour
// on the selected character's garment when the variant is owned ("Selectable" or worn, "Selected"),
// offers it for sale at its price when it is for sale ("Buy"), and names the level a locked one opens at;
// the buy button buys only a variant for sale (the colour goes on with a second press of the swatch), and
// says so on the menu's banner when the coins fall short. Choosing another character shows its variants.
// While the hidden character ("Gizemli") is selected, the whole panel is locked.
//
// Swatch i stands for variant i of the current category (its sibling position). The highlight
// materials go on a swatch's or button's first child, its outline ring, so the swatch keeps showing its
// colour. Tweens scale uniformly over 1 second with exponential ease-out.

#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "shop/Character_Class.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
}

class Shop_Manager : public engine::ComponentBase<Shop_Manager> {
  public:
    ENGINE_COMPONENT(Shop_Manager)

    std::vector<Character_Class*> character_Classes; ///< the ten wardrobes, in character order
    Shop_System_Class* shop_System_Class = nullptr;
    Character_Class* current_Character_Class = nullptr;
    std::vector<engine::Ref<engine::Image>> Colors;  ///< the swatches
    std::vector<engine::Ref<engine::Image>> Clothes; ///< the category buttons
    std::string Clothes_Type = "Tshirts";            ///< the category shown
    std::shared_ptr<engine::Material> Outline_Mat;   ///< the pressed category button's ring
    std::shared_ptr<engine::Material> Outline_Mat_2; ///< the pressed swatch's ring
    std::shared_ptr<engine::Material> Default_Mat;   ///< rings of the others
    Color32 _color{255, 255, 255, 255};
    engine::Ref<engine::Object> Buy_Button;         ///< child 1 is its price label
    std::vector<std::string>* Shop_State = nullptr; ///< the current category's states (the wardrobe's list)
    std::vector<int>* Product_Price = nullptr;      ///< the current category's prices (the wardrobe's list)
    Monetary_System_Class* monetary_System_Class = nullptr;
    int Current_Index = 0; ///< the swatch pressed last

    void start() override;
    /// The hidden character's lock (once per frame, after all movement).
    void late_update() override;

    /// Bound to each category button with its category.
    void _Click_Clothes(const std::string& _Clothes_Type);
    /// Bound to each swatch.
    void _Click_Color();
    /// Bound to the buy button.
    void Buy_It();

    void Clothes_Check();
    void Color_Set(const Color32& colour);
    void Reset_Color_Buttons_Colors();
    void Reset_Color_Buttons_Clothes();
    void Button_Active(bool Active_State, int Index);

  private:
    [[nodiscard]] engine::Object* Pressed() const;
    /// The current category's state of variant INDEX, or null.
    [[nodiscard]] const std::string* State_Of(int index) const;
    void Refuse_Locked();
    void Tween_Scale(engine::Object& node, float factor);
    void Lock(bool locked);
};
