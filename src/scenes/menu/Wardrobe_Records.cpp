/*
 * Pairs wardrobes and looks by position, giving each wardrobe the materials of its look, and then
 * restores the stored wardrobe state. The keeper is pointed at the same shared record, so it sees
 * what was restored.
 */
#include "scenes/menu/Wardrobe_Records.h"

#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "scenes/shared/Look_Builder.h"
#include "scenes/shared/Scene_Data.h"
#include "shop/Character_Class.h"
#include "shop/Wardrobe_Keeper.h"

void Prepare_Wardrobe(engine::World& world) {
    Character_Classes& wardrobes = world.assets().record<Character_Classes>();
    const Character_Looks& looks = world.assets().record<Character_Looks>();
    // Stops at the shorter of the two records: with ten wardrobes and eight looks, 0 to 7 are
    // bound and the last two keep the materials they had.
    for (size_t c = 0; c < wardrobes.Characters.size() && c < looks.looks.size(); ++c) {
        Character_Class& wardrobe = wardrobes.Characters[c];
        const Character_Look& look = looks.looks[c];
        wardrobe.Tshirt_Material = Garment_Material(world, look, "shirt", look.shirt);
        wardrobe.Hat_Material = Garment_Material(world, look, "hat", look.hat);
        wardrobe.Trousers_Material = Garment_Material(world, look, "trousers", look.trousers);
        wardrobe.Shoes_Material = Garment_Material(world, look, "shoes", look.shoes);
        wardrobe.Jacket_Material = Garment_Material(world, look, "jacket", look.jacket);
    }
    Restore_Wardrobe(world.settings(), wardrobes);
}

void Add_Wardrobe_Keeper(engine::World& world) {
    auto& keeper = world.create_object("Wardrobe_Keeper").add_component<Wardrobe_Keeper>();
    keeper.character_Classes = &world.assets().record<Character_Classes>();
}
