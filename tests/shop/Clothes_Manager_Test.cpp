// The category tiles as a player meets them: the button of each state, buying with exactly enough and
// with a coin too few, putting a variant on, and the locked refusal, with their log lines.
#include "Wardrobe_Fixture.h"
#include "platform/base/Log.h"

namespace {

class ClothesManager : public WardrobeFixture {
  protected:
    engine::Object& row = element("Tiles", &root, {0, 0}, {900, 360});
    /// Three tiles of TYPE, variants 0 to 2, started and refreshed.
    std::vector<Clothes_Manager*> page(Clothes_Type type) {
        std::vector<Clothes_Manager*> tiles;
        for (int i = 0; i < 3; ++i) {
            // A tile's variant is its place under the row, so the tiles are made in the order 0,
            // 1, 2. The x values come out as -300, 0 and 300, which leaves gaps of 100 between
            // tiles 200 wide.
            tiles.push_back(&tile(row, type, -300.0f + 300.0f * static_cast<float>(i)));
        }
        step();
        return tiles;
    }
};

} // namespace

TEST_F(ClothesManager, EachStateShowsItsButtonWithThePriceOrTheLevel) {
    selected().Hats_State = {"Selected", "Buy", "Locked"};
    const auto tiles = page(Clothes_Type::Hats);
    // Places under a tile come from the fixture: 0 background, 1 select, 2 selected marker, 3
    // locked, 4 buy, 5 icon holder. shown() looks at 1 to 4 and returns the first active one.
    EXPECT_EQ(shown(*tiles[0]), 2u) << "the selected marker";
    EXPECT_EQ(shown(*tiles[1]), 4u) << "the buy button";
    EXPECT_EQ(label_of(*tiles[1], 4), "150");
    EXPECT_EQ(shown(*tiles[2]), 3u) << "the locked button";
    EXPECT_EQ(label_of(*tiles[2], 3), "SEVİYE <BR>10");
    // Writing to the list tells the tile nothing; it is the step that makes tile 0 read its state
    // again and swap child 2 for child 1.
    selected().Hats_State[0] = "Selectable";
    step();
    EXPECT_EQ(shown(*tiles[0]), 1u) << "the select button, from the state on the next frame";
    EXPECT_FALSE(tiles[1]->this_Image.get()->object().children().empty()) << "the icon is drawn";
}

TEST_F(ClothesManager, ABuyNeedsThePriceAndAnEqualBalanceIsEnough) {
    struct Case {
        int money;
        int money_after;
        const char* state_after;
        const char* line;
    };
    // The balances sit on either side of the price of 150: 150 - 150 leaves 0 and the variant is
    // owned, while 149 is refused with money and state untouched.
    const Case cases[] = {{150, 0, "Selectable", "satın alındı"},
                          {149, 149, "Buy", "Yeterli miktarda paranız bulunmamaktadır!"}};
    for (const Case& test_case : cases) {
        // The first case leaves variant 1 as Selectable, so it is put back to Buy before the new
        // tiles read it.
        selected().Shoes_State = {"Selected", "Buy", "Locked"};
        wallet.Money = test_case.money;
        const auto tiles = page(Clothes_Type::Shoes);
        engine::LogCapture log;
        tap(*tiles[1]->object().child(4));
        EXPECT_EQ(wallet.Money, test_case.money_after) << test_case.money;
        EXPECT_EQ(selected().Shoes_State[1], test_case.state_after) << test_case.money;
        EXPECT_EQ(Logged(log, test_case.line), 1) << test_case.money;
        EXPECT_EQ(Logged(log, "4"), 1) << "the pressed button's place";
        EXPECT_EQ(shown(*tiles[1]), test_case.money_after == 0 ? 1u : 4u) << "the tile follows the state";
        // The row has to be empty before the next case, because a tile's place is its variant:
        // with these three left in, the next three would stand at places 3 to 5, past the end of
        // the three-entry lists.
        for (Clothes_Manager* manager : tiles) {
            world.remove(manager->object());
        }
        step();
    }
}

TEST_F(ClothesManager, ATshirtPutOnTakesOffTheOtherTshirtOnlyAndColoursTheMaterialAtOnce) {
    selected().Tshirts_State = {"Selected", "Selectable", "Selectable"};
    // Hats get the same pattern as the T-shirts, so a press that cleared slot 0 in more than its
    // own category would show in Hats_State.
    selected().Hats_State = {"Selected", "Selectable", "Selectable"};
    const auto tiles = page(Clothes_Type::Tshirts);
    engine::LogCapture log;
    tap(*tiles[2]->object().child(1));
    EXPECT_EQ(selected().Tshirts_State, (std::vector<std::string>{"Selectable", "Selectable", "Selected"}));
    EXPECT_EQ(selected().Hats_State[0], "Selected") << "another category keeps what it wears";
    EXPECT_EQ(selected().Tshirt_Material->color, To_Color(BLUE));
    EXPECT_EQ(Logged(log, "Selected"), 1);
    EXPECT_EQ(shown(*tiles[2]), 2u);
    EXPECT_EQ(shown(*tiles[0]), 1u);
    EXPECT_EQ(wardrobes.Characters[1].Tshirt_Material->color, engine::Color::grey()) << "another character's";
}

TEST_F(ClothesManager, AHatPutOnTakesOffTheOtherHatAndColoursTheHatAtOnce) {
    selected().Hats_State = {"Selected", "Selectable", "Selectable"};
    const auto tiles = page(Clothes_Type::Hats);
    tap(*tiles[2]->object().child(1));
    EXPECT_EQ(selected().Hats_State, (std::vector<std::string>{"Selectable", "Selectable", "Selected"}))
        << "one hat worn at a time";
    EXPECT_EQ(selected().Hat_Material->color, To_Color(selected().Color_Of(Clothes_Type::Hats, 2)));
    EXPECT_EQ(shown(*tiles[2]), 2u);
    EXPECT_EQ(shown(*tiles[0]), 1u);
}

TEST_F(ClothesManager, ALockedVariantRefusesAndTheTilesFollowTheCharacterSelected) {
    shop.Shop_State[0] = "Selectable";
    shop.Shop_State[3] = "Selected";
    wardrobes.Characters[3].Jackets_State = {"Locked", "Locked", "Locked"};
    wardrobes.Characters[3].Jackets_Level = {4, 6, 10};
    // This is above every price in the fixture, so the refusal comes from the lock and not from a
    // lack of money.
    wallet.Money = 1000;
    const auto tiles = page(Clothes_Type::Jackets);
    EXPECT_EQ(tiles[0]->character_Class, &wardrobes.Characters[3]);
    engine::LogCapture log;
    tap(*tiles[0]->object().child(3));
    EXPECT_EQ(Logged(log, "Bu kıyafet 4.seviyede açılacaktır."), 1) << "the variant's own level";
    EXPECT_EQ(wallet.Money, 1000);
    EXPECT_EQ(wardrobes.Characters[3].Jackets_State[0], "Locked");
    shop.Shop_State[3] = "Selectable";
    shop.Shop_State[5] = "Selected";
    wardrobes.Characters[5].Jackets_State = {"Selected", "Buy", "Locked"};
    wardrobes.Characters[5].Jackets_Icon = {"jacket", "jacket", "jacket"};
    // The tiles are not rebuilt. One frame moves them from wardrobe 3, where every jacket was
    // locked, to wardrobe 5, so child 3 gives way to child 2 on the first tile and to child 4 on
    // the second.
    step();
    EXPECT_EQ(tiles[0]->character_Class, &wardrobes.Characters[5]) << "the character chosen now";
    EXPECT_EQ(shown(*tiles[0]), 2u) << "its own state: worn";
    EXPECT_EQ(shown(*tiles[1]), 4u) << "for sale";
}
