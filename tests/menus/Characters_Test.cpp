/*
 * Checks three things: how a registry object lists its child templates, how the selected character
 * comes out of the shop's state array, and how the shop record loads. The first test builds a
 * small world and lets one fixed step fill the list and the index. The second calls the shop
 * record on its own. The third loads the authored asset, then a spoiled copy that must be refused.
 */
#include "menus/Characters.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

TEST(Characters, TheRegistryListsItsChildrenInOrderAndTakesTheLastSelected) {
    engine::World world;
    Shop_System_Class shop;
    shop.Shop_State.fill("Buy");
    shop.Shop_State[2] = "Selected";
    shop.Shop_State[6] = "Selected";
    engine::Object& registry = world.create_object("Managements");
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        world.create_template("Follower_" + std::to_string(i), &registry);
    }
    auto& characters = registry.add_component<Characters>();
    characters.shop_System_Class = &shop;
    world.step_fixed();
    ASSERT_EQ(characters.Characters_List.size(), 10u);
    EXPECT_EQ(characters.Characters_List[3]->name, "Follower_3");
    EXPECT_EQ(characters.Character_Index, 6) << "with two selected, the higher index wins";
    EXPECT_EQ(characters.Template_Of(10), nullptr);
}

TEST(Characters, WithNoneSelectedTheIndexKeepsItsValue) {
    Shop_System_Class shop;
    shop.Shop_State.fill("Selectable");
    EXPECT_EQ(shop.Selected_Character(4), 4);
    // The argument is the fallback: with no entry selected 4 comes back as 4, and with entry 9
    // selected the result is 9.
    shop.Shop_State[9] = "Selected";
    EXPECT_EQ(shop.Selected_Character(4), 9);
}

TEST(Characters, TheAuthoredShopIsValidAndBadStatesAreNamed) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const Shop_System_Class& shop = assets.record<Shop_System_Class>();
    EXPECT_EQ(shop.Character_Aka[HIDDEN_CHARACTER_INDEX], "Gizemli");
    EXPECT_EQ(std::count(shop.Shop_State.begin(), shop.Shop_State.end(), "Selected"), 1);

    nlohmann::json bad = assets.file("shop.json").json();
    // Only this parsed copy is changed, and the error must name the entry with its index.
    bad["Shop_State"][3] = "Sold";
    try {
        (void)Shop_System_Class::load(engine::AssetFields(bad, "assets/shop.json", ""));
        FAIL() << "a bad state must be refused";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.field, "Shop_State[3]");
    }
}
