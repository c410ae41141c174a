/*
 * Readies the shared menu records at launch, then lets a scene add a keeper that points at those
 * same wallet and shop records.
 */
#include "scenes/menu/Menu_Records.h"

#include "menus/Progress_Keeper.h"
#include "menus/Settings_System.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "scenes/menu/Main_Menu_Parts.h"
#include "scenes/menu/Wardrobe_Records.h"

void Prepare_Menu_Records(engine::World& world) {
    engine::Assets& assets = world.assets();
    Menu_Build menu{world, assets.record<Main_Menu_Data>()};
    Check_Menu_Records(menu);
    // Follows the check, the only call given the build before its wallet and shop are used here.
    // Stored progress is thus laid over records already checked.
    Restore_Progress(world.settings(), menu.wallet, menu.shop);
    Apply_First_Launch_Levels(world, *menu.sound_settings);
    Prepare_Wardrobe(world); // a bad wardrobe stops the launch here, with its file and field
}

void Add_Progress_Keeper(engine::World& world) {
    engine::Assets& assets = world.assets();
    auto& keeper = world.create_object("Progress_Keeper").add_component<Progress_Keeper>();
    keeper.monetary_System_Class = &assets.record<Monetary_System_Class>();
    keeper.shop_System_Class = &assets.record<Shop_System_Class>();
}
