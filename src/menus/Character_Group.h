#pragma once
// The main page's selected character: one model per character index below it. Every frame it shows the
// model of the selected character (the last "Selected" entry of the shop; the one shown before when none
// is) and that character's name picture, and hides the other models.

#include "menus/Picture_Book.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

class Character_Group : public engine::ComponentBase<Character_Group> {
  public:
    ENGINE_COMPONENT(Character_Group)

    std::vector<engine::Ref<engine::Object>> Characters;
    Shop_System_Class* shop_System_Class = nullptr;
    int Index = 0;
    std::vector<std::string> Name_Image_Array;
    Picture_Slot Name_Image;
    const Picture_Book* pictures = nullptr;

    void start() override;
    void update() override;

    /// The model shown now, or null.
    [[nodiscard]] engine::Object* Shown_Model() const;
};
