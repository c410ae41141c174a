// The character carousel, its state button and shop actions, the main page's character and turning it.
#include "Menu_Fixture.h"
#include "menus/Button_System.h"
#include "menus/Character_Card_Look.h"
#include "menus/Character_Drag_Area.h"
#include "menus/Character_Group.h"
#include "menus/Character_Rotate.h"
#include "menus/Character_Select.h"
#include "menus/Character_Select_System.h"
#include "menus/Shop_System.h"
#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

namespace {

// Canvas units between neighbouring slots. Points and cards both sit at slot * SLOT_WIDTH, so slot
// 0 lies at the centre and slot -2 at x = -600, and the position checks use the same product.
constexpr float SLOT_WIDTH = 300.0f;

// The carousel, the cards, the state button and the shop actions all point at the one `shop`
// below. A turn writes Character_Index there and a purchase or selection writes Shop_State, so a
// test can change the record directly and read the result from it.
class CarouselTest : public MenuFixture {
  protected:
    // Held by value, so a test can overwrite states and slots without changing the record inside
    // `assets`.
    Shop_System_Class shop = assets.record<Shop_System_Class>();
    // Empty at the start, so a purchase can go through only after a test has put money in.
    Monetary_System_Class wallet{.Money = 0, .Gem = 0};
    Picture_Book pictures = assets.record<Picture_Book>();
    Character_Select_System* carousel = nullptr;
    // Indexed by character, not by slot: cards[3] is character 3 wherever it currently stands.
    std::vector<Character_Select*> cards;
    Button_System* state_button = nullptr;
    Shop_System* actions = nullptr;

    // Ten cards at the authored starting slots, points one slot width apart, and the state button.
    void build() {
        // The points' parent and the cards' holder get the same place and size, so a local x under
        // one means the same spot under the other.
        engine::Object& slots = element("Slots", nullptr, {}, {1080, 600});
        std::array<engine::Ref<engine::Object>, SLOT_COUNT> points;
        for (int s = FIRST_SLOT; s <= LAST_SLOT; ++s) {
            // Slots start below zero, so subtracting FIRST_SLOT turns a slot into an array index:
            // the leftmost slot goes to 0.
            points[static_cast<size_t>(s - FIRST_SLOT)] = element("Point", &slots, {s * SLOT_WIDTH, 0});
        }
        engine::Object& holder = element("Carousel", nullptr, {}, {1080, 600});
        carousel = &holder.add_component<Character_Select_System>();
        carousel->shop_System_Class = &shop;
        carousel->pictures = &pictures;
        carousel->Name_Image_2.label = label("Name_Image_2");
        for (int c = 0; c < CHARACTER_COUNT; ++c) {
            carousel->Name_Image_Array.push_back(std::string("name_") + (c == 0 ? "zorvat" : "pelmur"));
            // The card is drawn at the slot the record gives its character and is told the same
            // slot, so position, Index and record agree before the first frame.
            const int slot = shop.Character_Index[static_cast<size_t>(c)];
            auto& card =
                element("Card_" + std::to_string(c), &holder, {slot * SLOT_WIDTH, 0}).add_component<Character_Select>();
            card.Points = points;
            card.Index = slot;
            card.shop_System_Class = &shop;
            cards.push_back(&card);
        }
        engine::Object& shop_node = world.create_object("Shop");
        actions = &shop_node.add_component<Shop_System>();
        actions->shop_System_Class = &shop;
        actions->monetary_System_Class = &wallet;
        engine::Object& button = element("State_Button", nullptr, {0, -500}, {400, 150});
        // The order gives the child indices: "Spare" becomes child 3, which stays visible beside
        // whichever state child is shown. Each child needs its three labels, because the checks
        // read label 2 of the buy button and label 0 of the locked one.
        for (const char* name : {"Select_Button", "Buy_Button", "Locked_Button", "Spare", "Selected_Marker"}) {
            engine::Object& child = element(name, &button, {}, {400, 150});
            if (std::string(name) != "Spare") { // left as authored: it catches no presses
                child.add_component<engine::Image>();
            }
            for (int i = 0; i < 3; ++i) {
                label("Label_" + std::to_string(i), &child);
            }
        }
        state_button = &button.add_component<Button_System>();
        state_button->shop_System_Class = &shop;
        state_button->_shop_System = shop_node;
        for (const char* name : {"Select_Button", "Buy_Button", "Locked_Button"}) {
            // The listener keeps its own copy of this handle, since the local one ends with each
            // pass of the loop. Click_It takes no argument, so the press doesn't say which of the
            // three buttons was hit.
            engine::Ref<Button_System> ref(*state_button);
            button.find_child(name)->add_component<engine::Button>().add_listener([ref] { ref->Click_It(); });
        }
        step();
    }
    /// The character in the centre slot.
    int centred() const {
        // Looks up Character_Index backwards, from slot to character. This works because a turn
        // moves all cards together and no two share a slot. -1 means that no card is in slot 0.
        for (int c = 0; c < CHARACTER_COUNT; ++c) {
            if (shop.Character_Index[static_cast<size_t>(c)] == 0) {
                return c;
            }
        }
        return -1;
    }
    // Turns the carousel until CHARACTER is in the middle. Next_Character changes the slots at
    // once, so the loop needs no frames between calls: a character in slot 3 takes three. The
    // guard ends the loop after a full round if the character never arrives. The following 1.05
    // seconds outlast the one-second slide, and the last frame lets the state button catch up.
    void centre(int character) {
        for (int guard = 0; guard < SLOT_COUNT && centred() != character; ++guard) {
            carousel->Next_Character();
        }
        run_for(1.05);
        step();
    }
    // The first active child that isn't the spare one. When none is active it returns the button
    // node itself, whose name matches no expected child, so the caller's check fails with a
    // readable name.
    engine::Object& shown_child() const {
        for (engine::Object* child : state_button->object().children()) {
            if (child->active_self() && child->name != "Spare") {
                return *child;
            }
        }
        return state_button->object();
    }
};

} // namespace

TEST_F(CarouselTest, OneNextBringsTheCardOnTheRightToTheCentreAndTheFirstWrapsAcrossLinearly) {
    build();
    // A copy, because the calls below rewrite the array in place and each later check compares
    // with this starting order.
    const auto before = shop.Character_Index;
    // The distance from begin() is the character number: if Character_Index[3] is 1, character 3
    // stands on the right.
    const int on_the_right = static_cast<int>(std::find(before.begin(), before.end(), 1) - before.begin());
    carousel->Next_Character();
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const int was = before[static_cast<size_t>(c)];
        // Checked before any frame has run: the slots move inside the call, and the cards on
        // screen follow over the next second.
        EXPECT_EQ(shop.Character_Index[static_cast<size_t>(c)], was == FIRST_SLOT ? LAST_SLOT : was - 1) << c;
    }
    EXPECT_EQ(centred(), on_the_right) << "\">\" shows the card that stood on the right";
    const int wrapped = static_cast<int>(std::find(before.begin(), before.end(), FIRST_SLOT) - before.begin());
    engine::Object& wrapping = cards[static_cast<size_t>(wrapped)]->object();
    run_for(0.5);
    // The wrapping card crosses nine slot widths, 2700 units, in one second, about 45 a frame. A
    // tolerance of 1 therefore also demands the right number of frames.
    EXPECT_NEAR(wrapping.local_position().x, 0.5f * (LAST_SLOT + FIRST_SLOT) * SLOT_WIDTH, 1.0f)
        << "halfway in time is halfway across: a linear slide";
    run_for(0.55);
    EXPECT_NEAR(wrapping.local_position().x, LAST_SLOT * SLOT_WIDTH, 0.5f);
    const int now_centred = centred();
    EXPECT_EQ(carousel->Name_Image_2.shown, carousel->Name_Image_Array[static_cast<size_t>(now_centred)]);

    // With the call above this makes ten steps, a full round. The record then equals `before`
    // again, so Previous_Character can be judged against the same copy.
    for (int i = 0; i < 9; ++i) {
        carousel->Next_Character();
    }
    EXPECT_EQ(shop.Character_Index, before) << "ten steps bring every card back";
    carousel->Previous_Character();
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const int was = before[static_cast<size_t>(c)];
        EXPECT_EQ(shop.Character_Index[static_cast<size_t>(c)], was == LAST_SLOT ? FIRST_SLOT : was + 1) << c;
    }
    EXPECT_EQ(centred(), static_cast<int>(std::find(before.begin(), before.end(), -1) - before.begin()))
        << "\"<\" shows the card that stood on the left";
    for (int i = 0; i < 9; ++i) {
        carousel->Previous_Character();
    }
    EXPECT_EQ(shop.Character_Index, before);
}

TEST_F(CarouselTest, TheStateButtonShowsWhatTheCentredCharacterAllows) {
    // Set before build() so that the first frame already sees them. The first four characters
    // cover the four states, and the rest are filler.
    shop.Shop_State = {"Selected", "Selectable", "Buy",    "Locked", "Locked",
                       "Locked",   "Locked",     "Locked", "Locked", "Locked"};
    build();
    struct Case {
        int character;
        const char* shown;
        std::string text; // of the child's label the button writes, "" when none
    };
    const Case cases[] = {
        {0, "Selected_Marker", ""},
        {1, "Select_Button", ""},
        {2, "Buy_Button", std::to_string(shop.Price[2])},
        {3, "Locked_Button", "SEVİYE <BR>" + std::to_string(shop.Unlock_Level[3])},
    };
    for (const Case& c : cases) {
        centre(c.character);
        EXPECT_EQ(shown_child().name, c.shown) << c.character;
        if (c.text.empty()) {
            continue;
        }
        // Cases without text were skipped above, so whatever isn't the buy button here is the
        // locked one.
        const size_t label_index = std::string(c.shown) == "Buy_Button" ? 2 : 0;
        EXPECT_EQ(shown_child().child(label_index)->get_component<engine::TextLabel>()->text, c.text);
    }
    // Counted after the button has passed through all four states, so a child left on from an
    // earlier case would raise the number above 2.
    int visible = 0;
    for (const engine::Object* child : state_button->object().children()) {
        visible += child->active_self() ? 1 : 0;
    }
    EXPECT_EQ(visible, 2) << "the one that fits, and the authored child 3";
}

TEST_F(CarouselTest, BuyingTakesExactlyThePriceAndRefusesOneCoinLess) {
    build();
    centre(2);
    // The test relies on the authored record offering character 2 for sale, and stops here if that
    // changes.
    ASSERT_EQ(shop.Shop_State[2], "Buy");
    wallet.Money = shop.Price[2] - 1;
    // One capture covers both taps, so the counts below are totals. The purchase message is
    // counted once although the buy button was pressed twice.
    engine::LogCapture log;
    tap(*state_button->object().find_child("Buy_Button"));
    EXPECT_EQ(Logged(log, "clickBuy_Button"), 1);
    EXPECT_EQ(Logged(log, "Yeterli miktarda paranız bulunmamaktadır!"), 1);
    EXPECT_EQ(wallet.Money, shop.Price[2] - 1);
    EXPECT_EQ(shop.Shop_State[2], "Buy");

    // Exactly the price must be enough, which together with the refusal one coin below pins the
    // comparison to "at least". Buying leaves the character Selectable, not Selected.
    wallet.Money = shop.Price[2];
    tap(*state_button->object().find_child("Buy_Button"));
    EXPECT_EQ(Logged(log, "satın alındı"), 1);
    EXPECT_EQ(wallet.Money, 0);
    EXPECT_EQ(shop.Shop_State[2], "Selectable");
    // The purchase changes the record during the tap; this extra frame gives the button time to
    // show the new state.
    step();
    EXPECT_EQ(shown_child().name, "Select_Button");
}

TEST_F(CarouselTest, SelectingLeavesOneSelectedAndALockedCardChangesNothing) {
    build();
    // Changed after build(), so it is the frames run by centre() that bring the select button up.
    // A tap lands where the node is drawn and needs it visible.
    shop.Shop_State[1] = "Selectable";
    centre(1);
    engine::LogCapture log;
    tap(*state_button->object().find_child("Select_Button"));
    EXPECT_EQ(Logged(log, "seçildi"), 1);
    // Selecting one character has to release the previous one, and character 0 must come back as
    // Selectable, so that it can be chosen again without paying.
    EXPECT_EQ(std::count(shop.Shop_State.begin(), shop.Shop_State.end(), "Selected"), 1);
    EXPECT_EQ(shop.Shop_State[1], "Selected");
    EXPECT_EQ(shop.Shop_State[0], "Selectable");

    const int locked = 4;
    ASSERT_EQ(shop.Shop_State[locked], "Locked");
    centre(locked);
    const auto states = shop.Shop_State;
    // Enough money for the refusal to come from the lock and not from the price.
    wallet.Money = 1000000;
    tap(*state_button->object().find_child("Locked_Button"));
    EXPECT_EQ(Logged(log, "Bu karakter " + std::to_string(shop.Unlock_Level[locked]) + ".seviyede açılacaktır."), 1)
        << "its own level";
    EXPECT_EQ(shop.Shop_State, states);
    EXPECT_EQ(wallet.Money, 1000000);
    // An action name that none of the buttons in build() has: it must leave the states alone.
    actions->Interaction("Sell_Button");
    EXPECT_EQ(shop.Shop_State, states);
}

TEST_F(CarouselTest, ADisabledCardTakesItsSlotBackFromTheShop) {
    build();
    Character_Select& card = *cards[3];
    // The card and the record are made to disagree, so the result shows which side wins. No frame
    // runs after set_active(false), so the slot has to be copied during the disabling itself.
    card.Index = 5;
    shop.Character_Index[3] = -2;
    card.object().set_active(false);
    EXPECT_EQ(card.Index, -2);
}

namespace {

// The main page with one model per character under the group node. Child order is character order,
// so child(6) is the model of character 6.
class MainPageTest : public MenuFixture {
  protected:
    Shop_System_Class shop = assets.record<Shop_System_Class>();
    Picture_Book pictures = assets.record<Picture_Book>();
    Character_Group* group = nullptr;

    void build() {
        engine::Object& node = world.create_object("Characters_Group");
        for (int c = 0; c < CHARACTER_COUNT; ++c) {
            engine::Object& model = world.create_object("Model_" + std::to_string(c), &node);
            // A fixed speed, so that the drag test can work out the expected angle in degrees.
            model.add_component<Character_Rotate>().Rotation_Speed = 0.01f;
        }
        group = &node.add_component<Character_Group>();
        group->shop_System_Class = &shop;
        group->pictures = &pictures;
        group->Name_Image.label = label("Name_Image");
        for (int c = 0; c < CHARACTER_COUNT; ++c) {
            // Character 6 alone has a different name, so reading "OLVAK" on the label proves that
            // the page picked index 6.
            group->Name_Image_Array.push_back(c == 6 ? "name_olvak" : "name_zorvat");
        }
        step();
    }
    int shown_models() const {
        int shown = 0;
        for (const engine::Object* model : group->object().children()) {
            shown += model->active_self() ? 1 : 0;
        }
        return shown;
    }
};

} // namespace

TEST_F(MainPageTest, ThePageShowsTheLastSelectedCharacterAndKeepsItWhenNoneIs) {
    // Clears whatever the authored record has selected. Two characters are then marked Selected at
    // once to settle which one wins: the higher index.
    shop.Shop_State.fill("Selectable");
    shop.Shop_State[2] = "Selected";
    shop.Shop_State[6] = "Selected";
    build();
    EXPECT_EQ(group->Index, 6);
    EXPECT_TRUE(group->object().child(6)->active_self());
    EXPECT_EQ(shown_models(), 1);
    EXPECT_EQ(group->Name_Image.label->text, "OLVAK");
    shop.Shop_State[6] = "Selectable";
    step();
    EXPECT_EQ(group->Index, 2) << "the model switches on the next frame";
    shop.Shop_State[2] = "Selectable";
    step();
    EXPECT_EQ(group->Index, 2) << "with none selected the page keeps what it showed";
    EXPECT_EQ(shown_models(), 1);
}

TEST_F(MainPageTest, DraggingRightTurnsTheCharacterNegativelyFasterHigherUpAndLettingGoTurnsItBack) {
    build();
    engine::Object& area = element("Drag_Area", nullptr, {}, {1080, 1920});
    // Fully transparent, but still needed: without an image the area would catch no presses.
    area.add_component<engine::Image>().color = engine::Color::clear();
    area.add_component<Character_Drag_Area>().character_Group = *group;
    step();
    engine::Object& model = *group->Shown_Model();
    // Resets the model, presses at FROM for one frame, holds at TO for FRAMES frames and reads the
    // yaw while the pointer is still down, because letting go starts the turn back. Angles above
    // 180 become negative, so 276 reads as -84.
    auto yaw_after_drag = [&](engine::Vec2 from, engine::Vec2 to, int frames) {
        model.set_rotation(engine::Quat::identity());
        input.set_pointer(from, true);
        step();
        input.set_pointer(to, true);
        step(frames);
        const float yaw = model.rotation().to_euler().y;
        input.set_pointer(to, false);
        step();
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    };
    engine::LogCapture log;
    const float low = yaw_after_drag({500, 400}, {600, 400}, 5);
    const float high = yaw_after_drag({500, 1400}, {600, 1400}, 5);
    EXPECT_LT(low, 0.0f) << "right turns by a negative angle";
    EXPECT_LT(high, low) << "higher on the screen turns faster";
    // Five held frames and the press frame make six: 1400 * 0.01 * 6 = 84 degrees. The height of
    // the pointer sets the speed, not the 100 units it was dragged.
    EXPECT_NEAR(high, -1400.0f * 0.01f * 6, 0.5f) << "y × speed degrees for each frame the drag is held";
    EXPECT_GT(Logged(log, "You dragged right!"), 0);
    const float left = yaw_after_drag({500, 400}, {300, 400}, 3);
    EXPECT_GT(left, 0.0f);
    EXPECT_GT(Logged(log, "You dragged left!"), 0);
    run_for(1.05);
    EXPECT_NEAR(engine::angle_between(model.rotation(), engine::Quat::identity()), 0.0f, 0.05f)
        << "let go, it turns back to its rotation at creation";
}

TEST_F(MenuFixture, ACardShowsTheBadgeOfItsCharactersStateEveryFrame) {
    Shop_System_Class shop = assets.record<Shop_System_Class>();
    engine::Object& carousel = element("Carousel");
    std::vector<Character_Card_Look*> looks;
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        // No field set here tells the look its character; only the card's name and its place under
        // the carousel differ between cards.
        engine::Object& card = element("Card_" + std::to_string(c), &carousel);
        auto& look = card.add_component<Character_Card_Look>();
        look.shop_System_Class = &shop;
        look.Lock_Badge = element("Lock_Badge", &card);
        look.Level_Text = label("Level", look.Lock_Badge.get());
        look.Price_Badge = element("Price_Badge", &card);
        look.Price_Text = label("Price", look.Price_Badge.get());
        look.Selected_Ribbon = element("Selected_Ribbon", &card);
        looks.push_back(&look);
    }
    struct Case {
        const char* state;
        bool lock, price, ribbon;
    };
    const Case cases[] = {{"Locked", true, false, false},
                          {"Buy", false, true, false},
                          {"Selected", false, false, true},
                          {"Selectable", false, false, false}};
    // The same card goes through the states in turn, so a badge left over from the previous state
    // is caught as well.
    for (const Case& c : cases) {
        shop.Shop_State[5] = c.state;
        step();
        const Character_Card_Look& look = *looks[5];
        EXPECT_EQ(look.Lock_Badge->active_self(), c.lock) << c.state;
        EXPECT_EQ(look.Price_Badge->active_self(), c.price) << c.state;
        EXPECT_EQ(look.Selected_Ribbon->active_self(), c.ribbon) << c.state;
    }
    shop.Shop_State[5] = "Locked";
    step();
    EXPECT_EQ(looks[5]->Level_Text->text, std::to_string(shop.Unlock_Level[5]))
        << "the card of character 5 reads its own level";
    // The card is locked and its price badge hidden here, yet the price text is still expected to
    // be filled in.
    EXPECT_EQ(looks[5]->Price_Text->text, std::to_string(shop.Price[5]));
}
