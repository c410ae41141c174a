/*
 * Gives a character object its model and fills the model's parts with materials drawn from the
 * world's render system. Materials are found by a text key and made only when the key is new, so
 * characters with the same look name end up holding the same ones. Dress_Character adds the
 * component itself, so it is meant to run once for an object.
 */
#include "scenes/shared/Look_Builder.h"

#include "platform/core/World.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/RenderSystem.h"

// The key joins the look's name and the part, as in "Name/jacket". For a key that already exists
// COLOUR changes nothing, and two looks sharing a name would share garments too, so look names
// must differ.
std::shared_ptr<engine::Material> Garment_Material(engine::World& world, const Character_Look& look, const char* part,
                                                   engine::Color colour) {
    return world.system<engine::RenderSystem>().materials().find_or_create(look.name + "/" + part,
                                                                           engine::MaterialDesc{.color = colour});
}

namespace {

std::shared_ptr<engine::Material> garment(engine::World& world, const Character_Look& look, const char* part,
                                          engine::Color colour) {
    return Garment_Material(world, look, part, colour);
}

/// The eyes and mouth carry their own tints over a plain white; every character shares it.
std::shared_ptr<engine::Material> face_material(engine::World& world) {
    // The key carries no look name, so recolouring this material would tint every face in the
    // world.
    return world.system<engine::RenderSystem>().materials().find_or_create(
        "Character_Face", engine::MaterialDesc{.color = engine::Color::white()});
}

} // namespace

void Dress_Character(engine::Object& object, const Character_Look& look) {
    engine::World& world = object.world();
    auto& model = object.add_component<engine::CharacterModel>();
    model.use_build(look.proportions);
    using engine::CharacterPart;
    // These four are kept in locals because each covers several parts; the shirt and the hat cover
    // one part each and are fetched in place.
    const auto jacket = garment(world, look, "jacket", look.jacket);
    const auto trousers = garment(world, look, "trousers", look.trousers);
    const auto shoes = garment(world, look, "shoes", look.shoes);
    const auto skin = garment(world, look, "skin", look.skin);
    model.set_part_material(CharacterPart::HEAD, skin);
    model.set_part_material(CharacterPart::LEFT_HAND, skin);
    model.set_part_material(CharacterPart::RIGHT_HAND, skin);
    model.set_part_material(CharacterPart::FACE, face_material(world));
    model.set_part_material(CharacterPart::BODY, garment(world, look, "shirt", look.shirt));
    // Rival_Colour in the standings builder reads this part to colour a rival's marker, and falls
    // back to the authored marker colour when it is empty.
    model.set_part_material(CharacterPart::JACKET, jacket);
    model.set_part_material(CharacterPart::TROUSERS, trousers);
    model.set_part_material(CharacterPart::HAT, garment(world, look, "hat", look.hat));
    model.set_part_material(CharacterPart::LEFT_ARM, jacket);
    model.set_part_material(CharacterPart::RIGHT_ARM, jacket);
    model.set_part_material(CharacterPart::LEFT_LEG, trousers);
    model.set_part_material(CharacterPart::RIGHT_LEG, trousers);
    model.set_part_material(CharacterPart::LEFT_SHOE, shoes);
    model.set_part_material(CharacterPart::RIGHT_SHOE, shoes);
}
