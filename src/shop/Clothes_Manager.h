#pragma once
// A tile of a clothing category page: variant i of the selected character's category, i being the
// tile's sibling position. The tile shows the variant's icon and the button that matches its state, and
// carries out a press: put it on, buy it, or refuse.
//
// Tile children, by position: 0 left as authored; 1 "Select_Button" (a "Selectable" variant); 2 the
// selected marker ("Selected"); 3 "Locked_Button" ("Locked"; child 0 the level label); 4 "Buy_Button"
// ("Buy"; child 0 the price label); 5 the icon holder (child 0 the icon image).
//
// One class serves the five categories by CT. T-shirts select one at a time: the other selected
// T-shirts become selectable and the T-shirt material takes the colour at once. The other four only
// mark the variant selected (several may be), and are coloured through the colour panel (Shop_Manager).
// The tile follows the selection: a character chosen later in the carousel shows at once.

#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "shop/Character_Class.h"

#include <string>
#include <vector>

namespace engine {
class Image;
}

class Clothes_Manager : public engine::ComponentBase<Clothes_Manager> {
  public:
    ENGINE_COMPONENT(Clothes_Manager)

    Monetary_System_Class* monetary_System_Class = nullptr;
    Shop_System_Class* shop_System_Class = nullptr;
    Clothes_Type CT = Clothes_Type::Tshirts;
    Character_Class* character_Class = nullptr; ///< the wardrobe shown: the selected character's at start
    engine::Ref<engine::Image> this_Image;      ///< the icon image under child 5
    std::vector<std::string> Shop_State;        ///< the category's states as they were when the wardrobe was taken
    std::vector<int> Temp_Prices;               ///< the category's prices, copied when the wardrobe is taken
    int selected_Index = 0;                     ///< the selected character whose wardrobe is shown

    void start() override;
    /// Shows the button of the variant's state (once per frame, after all movement).
    void late_update() override;

    /// Takes the selected character's wardrobe, its prices, and shows the variant's icon.
    void Get_Value();
    /// Appends the category's states to Shop_State.
    void Add_Array(const std::vector<std::string>& states);
    /// Puts Click_It on the clicks of children 1 to 4.
    void Listener_Add();
    /// Hides children 1 to 4.
    void Reset_Buttons();
    /// The pressed button's action, by its name.
    void Click_It();

  private:
    /// The wardrobe of the selected character from the root among the ancestors, or null.
    Character_Class* Selected_Wardrobe(int& index) const;
    void Follow_Selection();
    void Select_Variant(size_t i);
    void Buy_Variant(size_t i);
    void Show_Child(size_t child, const std::string* label_text);
};
