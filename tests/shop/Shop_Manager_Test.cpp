// The colour panel and the accessory buttons as a player meets them: categories repaint the swatches, a
// swatch puts an owned colour on or offers the variant, the buy button, and the hidden character's lock.
#include "Wardrobe_Fixture.h"
#include "platform/base/Log.h"
#include "shop/Shop_Manager.h"

namespace {

// One Shop_Manager is driven through its buttons. Categories pass their type by name, while
// swatches and the buy button pass nothing, so the manager itself has to know which swatch and
// variant are meant.
class ShopManager : public WardrobeFixture {
  protected:
    std::shared_ptr<engine::Material> outline = materials().create("Outline", {.color = engine::Color::red()});
    std::shared_ptr<engine::Material> outline_2 = materials().create("Outline_2", {.color = engine::Color::white()});
    std::shared_ptr<engine::Material> plain = materials().create("Default", {.color = engine::Color::clear()});
    engine::Object& panel = element("Colour_Panel", &root, {0, -400}, {1000, 600});
    std::vector<engine::Object*> categories;
    std::vector<engine::Object*> swatches;
    // Must stay above manager: members are initialised in the order of declaration, and if this
    // one came later its nullptr would overwrite the button that make_manager() has stored.
    engine::Object* buy = nullptr;
    Shop_Manager& manager = make_manager(); // after the lists it fills

    engine::MaterialLibrary& materials() { return world.system<engine::RenderSystem>().materials(); }
    static const engine::Material* ring_of(const engine::Object& node) {
        return node.child(0)->get_component<engine::Image>()->material.get();
    }
    static float scale_of(const engine::Object& node) { return node.local_scale().x; }

  private:
    // The ring is made first and so is child 0, which ring_of() relies on. It is not a raycast
    // target, so that a press on it goes to the button underneath.
    engine::Object& round_control(const std::string& name, engine::Object& parent, float x) {
        engine::Object& node = element(name, &parent, {x, 0}, {140, 140});
        node.add_component<engine::Image>();
        node.add_component<engine::Button>();
        element("Outline", &node).add_component<engine::Image>().raycast_target = false;
        return node;
    }
    Shop_Manager& make_manager() {
        auto& shop_manager = panel.add_component<Shop_Manager>();
        // The manager gets the addresses of the elements of wardrobes.Characters, so that vector
        // must not grow or be rebuilt while the panel is in use.
        for (Character_Class& wardrobe : wardrobes.Characters) {
            shop_manager.character_Classes.push_back(&wardrobe);
        }
        shop_manager.shop_System_Class = &shop;
        shop_manager.monetary_System_Class = &wallet;
        shop_manager.Outline_Mat = outline;
        shop_manager.Outline_Mat_2 = outline_2;
        shop_manager.Default_Mat = plain;
        engine::Object& row = element("Categories", &panel, {0, 200}, {1000, 150});
        engine::Object& swatch_row = element("Swatches", &panel, {0, 0}, {1000, 150});
        // The listeners run after this function has returned, so each copies the Ref, and a
        // category's listener also its type string, instead of referring to locals.
        engine::Ref<Shop_Manager> self(shop_manager);
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            engine::Object& button = round_control("Category", row, -400.0f + 200.0f * static_cast<float>(t));
            const std::string type(Clothes_Type_Name(static_cast<Clothes_Type>(t)));
            button.get_component<engine::Button>()->add_listener([self, type] { self.get()->_Click_Clothes(type); });
            shop_manager.Clothes.emplace_back(*button.get_component<engine::Image>());
            categories.push_back(&button);
        }
        for (int i = 0; i < 3; ++i) {
            engine::Object& swatch = round_control("Swatch", swatch_row, -200.0f + 200.0f * static_cast<float>(i));
            swatch.get_component<engine::Button>()->add_listener([self] { self.get()->_Click_Color(); });
            shop_manager.Colors.emplace_back(*swatch.get_component<engine::Image>());
            swatches.push_back(&swatch);
        }
        buy = &element("Buy_Button", &panel, {0, -200}, {300, 100});
        buy->add_component<engine::Image>();
        buy->add_component<engine::Button>().add_listener([self] { self.get()->Buy_It(); });
        // The coin goes in first, which makes the price child 1, the place where the tests read
        // it.
        element("Coin", buy);
        label("Price", buy);
        buy->set_active(false);
        shop_manager.Buy_Button = *buy;
        return shop_manager;
    }
};

} // namespace

TEST_F(ShopManager, TheHatsButtonRepaintsTheSwatchesAndHighlightsItselfAndTheFirstSwatch) {
    // The fixture gives every category red, green and blue, so without other colours for the hats
    // a repaint could not be told from no repaint.
    selected().Hats_Colors = {{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    step();
    EXPECT_EQ(manager.Colors[1].get()->color, To_Color(GREEN)) << "T-shirts are shown first";
    tap(*categories[1]);
    // Time passes before the sizes are read, so the checks below see them settled: 1.0 for what is
    // highlighted, 0.64 for a swatch at rest and 0.75 for a category at rest.
    run_for(1.1);
    EXPECT_EQ(manager.Clothes_Type, "Hats");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(manager.Colors[i].get()->color, To_Color(selected().Color_Of(Clothes_Type::Hats, i))) << i;
    }
    EXPECT_FLOAT_EQ(scale_of(*swatches[0]), 1.0f);
    EXPECT_FLOAT_EQ(scale_of(*swatches[2]), 0.64f);
    EXPECT_FLOAT_EQ(scale_of(*categories[1]), 1.0f);
    EXPECT_FLOAT_EQ(scale_of(*categories[0]), 0.75f);
    EXPECT_EQ(ring_of(*categories[1]), outline.get());
    EXPECT_EQ(ring_of(*categories[0]), plain.get());
    EXPECT_EQ(manager.Shop_State, &selected().Hats_State) << "the wardrobe's own list, not a copy";
}

TEST_F(ShopManager, AnOwnedSwatchPutsItsColourOnAndOnlyAVariantForSaleIsOffered) {
    struct Case {
        const char* state;
        bool coloured, offered;
    };
    // The order matters: Locked comes right after Buy, so its case also shows that pressing a
    // locked swatch hides the buy button which the case before had brought up.
    const Case cases[] = {
        {"Selectable", true, false}, {"Selected", true, false}, {"Buy", false, true}, {"Locked", false, false}};
    selected().Trousers_Level = {0, 7, 0};
    step();
    tap(*categories[2]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Assigning new contents leaves the vector object where it is, so the list the manager
        // points to since the trousers button was pressed is still the one it reads.
        selected().Trousers_State = {"Selectable", c.state, "Buy"};
        // Back to grey, or the green from an owned case would still be there when the Buy and
        // Locked cases check that nothing was coloured.
        selected().Trousers_Material->color = engine::Color::grey();
        wallet.Money = 1000;
        engine::LogCapture log;
        tap(*swatches[1]);
        EXPECT_EQ(selected().Trousers_Material->color, c.coloured ? To_Color(GREEN) : engine::Color::grey());
        EXPECT_EQ(buy->active_self(), c.offered);
        EXPECT_EQ(ring_of(*swatches[1]), outline_2.get());
        if (c.offered) {
            EXPECT_EQ(buy->child(1)->get_component<engine::TextLabel>()->text, "150");
        }
        EXPECT_EQ(Logged(log, "Bu kıyafet 7.seviyede açılacaktır."), std::string(c.state) == "Locked" ? 1 : 0);
        if (!c.offered) {
            manager.Buy_It(); // a buy button left over cannot buy what is not for sale
            EXPECT_EQ(selected().Trousers_State[1], c.state) << "the worn one stays worn, the locked one locked";
            // The balance would cover the price of 150, so finding it unchanged means that the
            // state stopped the purchase and not a lack of money.
            EXPECT_EQ(wallet.Money, 1000);
        }
    }
}

TEST_F(ShopManager, BuyingTakesExactlyThePriceAndTheColourGoesOnWithTheNextPressOfTheSwatch) {
    selected().Jackets_State = {"Selected", "Buy", "Locked"};
    step();
    tap(*categories[4]);
    tap(*swatches[1]);
    // The balance is set after the variant was offered, so the refusal shows that money is checked
    // when the buy button is pressed. 149 is one short of the price.
    wallet.Money = 149;
    engine::LogCapture log;
    tap(*buy);
    EXPECT_EQ(Logged(log, "yeterli paranız bulunmamaktadır"), 1);
    EXPECT_EQ(wallet.Money, 149);
    EXPECT_EQ(selected().Jackets_State[1], "Buy");
    EXPECT_TRUE(buy->active_self());
    wallet.Money = 150;
    // No swatch is pressed in between: the variant stays chosen through the refused attempt, and
    // 150 - 150 leaves 0.
    tap(*buy);
    EXPECT_EQ(wallet.Money, 0);
    EXPECT_EQ(selected().Jackets_State[1], "Selectable");
    EXPECT_FALSE(buy->active_self());
    EXPECT_EQ(selected().Jacket_Material->color, engine::Color::grey()) << "bought, not yet put on";
    tap(*swatches[1]);
    EXPECT_EQ(selected().Jacket_Material->color, To_Color(GREEN));
}

TEST_F(ShopManager, TheHiddenCharacterLocksThePanelUntilAnotherIsSelected) {
    ASSERT_EQ(shop.Character_Aka[HIDDEN_CHARACTER_INDEX], "Gizemli");
    step();
    // Variant 1 of the T-shirts, the category shown at the start, is for sale. Bringing the buy
    // button up first makes its disappearance under the lock a real change.
    tap(*swatches[1]);
    ASSERT_TRUE(buy->active_self());
    shop.Shop_State[0] = "Selectable";
    shop.Shop_State[HIDDEN_CHARACTER_INDEX] = "Selected";
    engine::LogCapture log;
    step();
    EXPECT_EQ(Logged(log, "gizemli adam"), 1);
    EXPECT_FALSE(buy->active_self());
    for (engine::Object* swatch : swatches) {
        EXPECT_FALSE(swatch->active_self());
    }
    tap(*categories[1]);
    EXPECT_EQ(manager.Clothes_Type, "Tshirts") << "a locked category button cannot be pressed";
    // The lock closes the controls, but the manager still follows whichever character is selected.
    EXPECT_EQ(manager.current_Character_Class, &wardrobes.Characters[HIDDEN_CHARACTER_INDEX]);
    shop.Shop_State[HIDDEN_CHARACTER_INDEX] = "Selectable";
    shop.Shop_State[2] = "Selected";
    step();
    EXPECT_TRUE(swatches[0]->active_self());
    EXPECT_FALSE(buy->active_self()) << "unlocking does not bring the buy button back";
    tap(*categories[1]);
    EXPECT_EQ(manager.Clothes_Type, "Hats");
    EXPECT_EQ(manager.current_Character_Class, &wardrobes.Characters[2]);
}

TEST_F(ShopManager, AccessoryButtonsSelectEachOneAndTheBuyButtonDoesNothing) {
    Accesories_System_Class list{.Accesories_Name = {"A", "B", "C"},
                                 .Price = {0, 50, 0},
                                 .Unlock_Level = {0, 0, 3},
                                 .Icons = {"", "", ""},
                                 .Shop_State = {"Selectable", "Selectable", "Locked"}};
    auto& accessories = *root.get_component<Accesories_System>();
    accessories.accesories_System_Class = &list;
    accessories.monetary_System_Class = &wallet;
    engine::Object& row = element("Accessories", &root, {0, 600}, {1000, 120});
    accessories.Accessory_List = row;
    engine::Ref<Accesories_System> self(accessories);
    std::vector<engine::Object*> entries;
    for (int i = 0; i < 3; ++i) {
        engine::Object& entry = element("Accessory", &row, {-300.0f + 300.0f * static_cast<float>(i), 0}, {280, 110});
        // This order fixes the places at 0 select, 1 buy and 2 locked, with no background in front
        // as a clothes tile has. The three lie on top of each other and share Click_It, which gets
        // no argument, so a tap depends on the right one being active.
        for (const char* name : {"Select_Button", "Buy_Button", "Locked_Button"}) {
            engine::Object& button = element(name, &entry, {}, {260, 100});
            button.add_component<engine::Image>();
            button.add_component<engine::Button>().add_listener([self] { self.get()->Click_It(); });
            label("Text", &button);
        }
        entries.push_back(&entry);
    }
    wallet.Money = 500;
    step();
    tap(*entries[0]->child(0));
    tap(*entries[1]->child(0));
    // Both stay selected: unlike clothes of one category, putting an accessory on does not take
    // another one off.
    EXPECT_EQ(list.Shop_State, (std::vector<std::string>{"Selected", "Selected", "Locked"}));
    // Forced back to Buy to bring up the buy button of an accessory already put on. The 500 in the
    // wallet covers its price of 50, so the unchanged balance below is not down to a shortage.
    list.Shop_State[1] = "Buy";
    step();
    ASSERT_TRUE(entries[1]->child(1)->active_self());
    EXPECT_EQ(entries[1]->child(1)->child(0)->get_component<engine::TextLabel>()->text, "50");
    tap(*entries[1]->child(1));
    EXPECT_EQ(wallet.Money, 500);
    EXPECT_EQ(list.Shop_State[1], "Buy");
    engine::LogCapture log;
    tap(*entries[2]->child(2));
    EXPECT_EQ(Logged(log, "Bu aksesuar 3.seviyede açılacaktır."), 1) << "its own level";
    EXPECT_EQ(Logged(log, "2"), 1) << "the pressed button's place";
}
