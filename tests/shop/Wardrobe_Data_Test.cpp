// The authored wardrobes and accessory list, and the one error that names the file and the field when
// a wardrobe is malformed.
#include "platform/core/Assets.h"
#include "shop/Accesories_System_Class.h"
#include "shop/Character_Class.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The four lists of a category are parallel: a variant's icon, price, state and colour share one
// index, so a list of another length would leave some index without a partner.
TEST(WardrobeData, TheTenAuthoredWardrobesHaveFiveCategoriesOfEqualLists) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    Character_Classes& wardrobes = assets.record<Character_Classes>();
    ASSERT_EQ(wardrobes.Characters.size(), 10u);
    for (Character_Class& wardrobe : wardrobes.Characters) {
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            const auto type = static_cast<Clothes_Type>(t);
            const size_t count = wardrobe.Icons(type).size();
            EXPECT_GE(count, 2u) << wardrobe.Name << " " << Clothes_Type_Name(type);
            EXPECT_EQ(wardrobe.Prices(type).size(), count);
            EXPECT_EQ(wardrobe.States(type).size(), count);
            EXPECT_EQ(wardrobe.Color_Count(type), count);
        }
    }
    const Accesories_System_Class& accessories = assets.record<Accesories_System_Class>();
    // Two empty lists would also be equal in size, so emptiness is ruled out first.
    EXPECT_FALSE(accessories.Shop_State.empty());
    EXPECT_EQ(accessories.Price.size(), accessories.Shop_State.size());
}

TEST(WardrobeData, FloatColoursBecomeEightBitByRoundingAndClamping) {
    Character_Class wardrobe;
    // Hats hold floats that are converted: 0.5 x 255 = 127.5 rounds to 128, 1.2 is cut to 255 and
    // -0.1 to 0. T-shirts already hold bytes, so theirs come back unchanged.
    wardrobe.Hats_Colors = {{0.5f, 1.2f, -0.1f, 1.0f}};
    wardrobe.Tshirts_Colors = {{10, 20, 30, 255}};
    EXPECT_EQ(wardrobe.Color_Of(Clothes_Type::Hats, 0), (Color32{128, 255, 0, 255}));
    EXPECT_EQ(wardrobe.Color_Of(Clothes_Type::Tshirts, 0), (Color32{10, 20, 30, 255}));
    // The list has one colour, so index 1 is the first past its end.
    EXPECT_EQ(wardrobe.Color_Of(Clothes_Type::Hats, 1), (Color32{255, 255, 255, 255})) << "out of range: white";
}

// Each case damages one spot in a copy of the authored file, so the reported field can only come
// from that damage.
TEST(WardrobeData, AMalformedWardrobeIsOneErrorNamingTheFileAndTheField) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    const nlohmann::json authored = assets.file("wardrobe.json").json();
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        const char* field;
    };
    // A wrong length names the list, a bad entry adds its index, and a missing category is named
    // itself. Indices count from 0, so Characters[2] is the third wardrobe, and erasing index 9
    // removes the last of ten.
    const Case cases[] = {
        {"a price list shorter than the icons", [](nlohmann::json& j) { j["Characters"][2]["Hats"]["Price"].erase(0); },
         "Characters[2].Hats.Price"},
        {"a colour list longer than the icons",
         [](nlohmann::json& j) { j["Characters"][7]["Jackets"]["Colors"].push_back("#FFFFFF"); },
         "Characters[7].Jackets.Colors"},
        {"an unknown state", [](nlohmann::json& j) { j["Characters"][0]["Tshirts"]["State"][1] = "Sold"; },
         "Characters[0].Tshirts.State[1]"},
        {"a missing category", [](nlohmann::json& j) { j["Characters"][4].erase("Shoes"); }, "Characters[4].Shoes"},
        {"a colour that is not hex", [](nlohmann::json& j) { j["Characters"][1]["Trousers"]["Colors"][0] = "mavi"; },
         "Characters[1].Trousers.Colors[0]"},
        {"an icon no tile can draw", [](nlohmann::json& j) { j["Characters"][3]["Hats"]["Icon"][2] = "crown"; },
         "Characters[3].Hats.Icon[2]"},
        {"nine wardrobes", [](nlohmann::json& j) { j["Characters"].erase(9); }, "Characters"},
    };
    for (const Case& test_case : cases) {
        // A fresh copy per case, because spoil edits in place and damage would otherwise pile up.
        nlohmann::json spoiled = authored;
        test_case.spoil(spoiled);
        try {
            (void)Character_Classes::load(engine::AssetFields(spoiled, "assets/wardrobe.json", ""));
            // Reached only when load did not throw; without it an accepted file would pass
            // unnoticed.
            ADD_FAILURE() << test_case.what << " was accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.file, "assets/wardrobe.json") << test_case.what;
            EXPECT_EQ(error.field, test_case.field) << test_case.what << ": " << error.what();
        }
    }
    // The same rule for accessories: one price too many names the list, an unknown state names its
    // entry.
    const std::pair<const char*, const char*> accessory_cases[] = {{"Price", "Accesories.Price"},
                                                                   {"Shop_State", "Accesories.Shop_State[0]"}};
    for (const auto& [list, field] : accessory_cases) {
        nlohmann::json spoiled = authored;
        // Compared as std::string because list is a plain char pointer, and == on two of those
        // compares addresses.
        if (std::string(list) == "Price") {
            spoiled["Accesories"]["Price"].push_back(5);
        } else {
            spoiled["Accesories"]["Shop_State"][0] = "Worn";
        }
        try {
            (void)Accesories_System_Class::load(engine::AssetFields(spoiled, "assets/wardrobe.json", ""));
            ADD_FAILURE() << field << " was accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.field, field) << error.what();
        }
    }
}
