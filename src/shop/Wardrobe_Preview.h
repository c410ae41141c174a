#pragma once
// The wardrobe's picture of the selected character, wearing what is chosen: a small figure whose parts
// take, after all movement every frame, the colours of the selected character's garment materials (the
// ones its model in the showroom wears), so a colour put on or a character chosen shows in the wardrobe
// at once, while the panel covers the showroom.

#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/render/Color.h"
#include "shop/Character_Class.h"

#include <array>
#include <vector>

namespace engine {
class Image;
}

class Wardrobe_Preview : public engine::ComponentBase<Wardrobe_Preview> {
  public:
    ENGINE_COMPONENT(Wardrobe_Preview)

    Shop_System_Class* shop_System_Class = nullptr;
    std::vector<Character_Class*> Characters; ///< the ten wardrobes, in character order
    std::vector<engine::Color> Skins;         ///< each character's skin
    std::array<std::vector<engine::Ref<engine::Image>>, CLOTHES_TYPE_COUNT> Parts; ///< by Clothes_Type
    std::vector<engine::Ref<engine::Image>> Skin_Parts;

    void late_update() override;
};
