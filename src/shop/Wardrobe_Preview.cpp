/*
 * Each late update copies the selected character's garment colours and skin colour onto the images
 * that stand for them; without a shop or a usable selection they keep their last colours.
 */
#include "shop/Wardrobe_Preview.h"

#include "platform/ui/Image.h"

namespace {

void paint(const std::vector<engine::Ref<engine::Image>>& parts, engine::Color colour) {
    for (const auto& part : parts) {
        if (engine::Image* image = part.get()) {
            image->color = colour;
        }
    }
}

} // namespace

void Wardrobe_Preview::late_update() {
    if (shop_System_Class == nullptr) {
        return;
    }
    const int selected = shop_System_Class->Selected_Character(-1);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (selected < 0 || static_cast<size_t>(selected) >= Characters.size() ||
        Characters[static_cast<size_t>(selected)] == nullptr) {
        return;
    }
    const Character_Class& wardrobe = *Characters[static_cast<size_t>(selected)];
    for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
        if (const auto& material = wardrobe.Material(static_cast<Clothes_Type>(t))) {
            paint(Parts[static_cast<size_t>(t)], material->color);
        }
    }
    // Skins may be shorter than Characters; the skin parts then stay as they were.
    if (static_cast<size_t>(selected) < Skins.size()) {
        paint(Skin_Parts, Skins[static_cast<size_t>(selected)]);
    }
}
