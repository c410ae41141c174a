#pragma once
// The carousel controller, parent of the ten character cards. When it starts it collects every active
// card below it (hierarchy order). The two arrow buttons step every card one slot ("next" or "prev"),
// then the name picture shows the character now in the centre slot and the step sound plays. The name
// picture is also shown again after all movement every frame: the controller starts before its cards
// take their starting slots, and the shop record still holds the slots of the last visit until then.

#include "menus/Picture_Book.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

class IClickable;

class Character_Select_System : public engine::ComponentBase<Character_Select_System> {
  public:
    ENGINE_COMPONENT(Character_Select_System)

    std::vector<engine::Ref<engine::Component>> Clikable_Object; ///< the cards (their IClickable part)
    std::vector<engine::Ref<engine::Component>> Clickables;
    bool Character_Select_State = false;       ///< authored only
    Picture_Slot Name_Image_2;                 ///< the centred character's name picture
    std::vector<std::string> Name_Image_Array; ///< name picture per character index
    Shop_System_Class* shop_System_Class = nullptr;
    const Picture_Book* pictures = nullptr;

    void start() override;
    void late_update() override;

    void Next_Character();
    void Previous_Character();
    ENGINE_OPERATIONS(Character_Select_System, Next_Character, Previous_Character)

  private:
    void Step(const std::string& state);
    void Show_Centred_Name();
};

/// The card at ENTRY, as its IClickable part, or null when it is gone.
IClickable* Clickable_Of(const engine::Ref<engine::Component>& entry);
