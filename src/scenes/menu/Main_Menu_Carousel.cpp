/*
 * Builds the main menu's character panel from the authored data: a title, a carousel of cards, a
 * name plate, and a state button between two arrows. Build_Character_Panel is the entry; it makes
 * the Character_Select_System before the cards and arrows that are tied to it, and the Shop_System
 * before the state button that refers to it. The picture, look and shop pointers come from
 * Menu_Build, so Check_Menu_Records must have filled them by then. Some objects are found again by
 * child position or by name, so the order of the Add calls and the names matter as much as the
 * layout.
 */
#include "scenes/menu/Main_Menu_Carousel.h"

#include "menus/Button_System.h"
#include "menus/Character_Card_Look.h"
#include "menus/Character_Select.h"
#include "menus/Character_Select_System.h"
#include "menus/Shop_System.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/shared/Scene_Data.h"

namespace {

// Canvas units. The spotlight behind the carousel is derived from this too, so the two grow
// together.
constexpr engine::Vec2 CARD_SIZE{300, 430};

// The state badges in the card's top corners; the look shows the one that fits.
void build_card_badges(Menu_Build& build, engine::Object& card) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    auto& look = card.add_component<Character_Card_Look>();
    look.shop_System_Class = build.shop;
    engine::Object& lock =
        Add_Shape(world, "Lock_Badge", card, At({1, 1}, {-4, -4}, {92, 92}), data.colour("locked"), "circle").object();
    Add_Shape(world, "Shackle", lock, At({0.5f, 1}, {0, -14}, {38, 38}), data.colour("locked_text"), "ring");
    Add_Shape(world, "Body", lock, At({0.5f, 0}, {0, 16}, {48, 38}), data.colour("locked_text"));
    look.Lock_Badge = lock;
    // The level is written over the padlock's body, in the badge's own colour. It has to be added
    // after Body, because what is built later lies on top.
    look.Level_Text = Add_Text(world, "Level", lock, At({0.5f, 0}, {0, 14}, {48, 38}), "",
                               {.size = 28, .colour = data.colour("locked"), .outlined = false});
    engine::Object& price =
        Add_Shape(world, "Price_Badge", card, At({0.5f, 1}, {0, -12}, {200, 64}), data.colour("pill")).object();
    Add_Coin_Icon(world, "Coin_Icon", price, At({0, 0.5f}, {8, 0}, {50, 50}), data.colour("gold"),
                  data.colour("gold_rim"));
    look.Price_Badge = price;
    // Stretched over the badge but 60 narrower and moved 26 right: on the 200 wide badge that is
    // 140 units, which leaves the left end to the coin.
    look.Price_Text = Add_Text(world, "Price", price,
                               {.position = {26, 0}, .size = {-60, 0}, .anchor_min = {0, 0}, .anchor_max = {1, 1}}, "",
                               Menu_Text(build, "pill_text"));
    // Takes the same top-centre spot as the price badge, 220 wide against 200, so the two would
    // overlap if both were shown.
    engine::Object& ribbon =
        Add_Shape(world, "Selected_Ribbon", card, At({0.5f, 1}, {0, -12}, {220, 64}), data.colour("selected")).object();
    Add_Text(world, "Text", ribbon, Fill_Parent(), data.text("selected"), Menu_Text(build, "pill_text"));
    look.Selected_Ribbon = ribbon;
}

// Character indexes both the looks and data.cards, which works because read_cards insists that
// card i belongs to character i. The result of find is used without a null test: check_pictures
// has already refused a card whose picture is not in the book, so that check must run before this.
void build_card_face(Menu_Build& build, engine::Object& card, int character) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    const Character_Look& look = build.looks->looks[static_cast<size_t>(character)];
    const Picture_Look* name = build.pictures->find(data.cards[static_cast<size_t>(character)].picture);
    Add_Gradient(world, "Backdrop", card, Fill_Parent(14), name->colour.scaled(1.1f), name->colour.scaled(0.55f), 12);
    // The hidden character keeps the same portrait shape, but its four colours all become the
    // silhouette shade and a question mark goes on top. The name band below is built the same way
    // for both cases.
    const bool hidden = character == HIDDEN_CHARACTER_INDEX;
    const engine::Color shade = data.colour("silhouette");
    Add_Person_Icon(world, "Portrait", card, At({0.5f, 0}, {0, 96}, {230, 280}), hidden ? shade : look.skin,
                    hidden ? shade : look.hat, hidden ? shade : look.jacket, hidden ? shade : look.shirt);
    if (hidden) {
        Add_Text(world, "Mystery", card, At({0.5f, 0}, {0, 230}, {200, 160}), "?", Menu_Text(build, "mystery"));
    }
    // Band and name share one rectangle, as wide as the card less 28 and 16 above its bottom edge:
    // 272 by 80 on a 300 wide card. Change both together or the text leaves its band.
    Add_Shape(world, "Name_Band", card,
              {.position = {0, 16}, .size = {-28, 80}, .anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0}},
              data.colour("card_band"));
    Add_Text(world, "Name", card,
             {.position = {0, 16}, .size = {-28, 80}, .anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0}},
             name->text, Menu_Text(build, "card_name"));
    build_card_badges(build, card);
}

// The cards are the carousel's only children, so a card's place among them is its character.
void build_cards(Menu_Build& build, engine::Object& panel, Character_Select_System& carousel) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    // The slots hang under the panel, not under the carousel's object, because anything else among
    // the cards would shift their places. This object and the carousel's have the same anchor and
    // offset, so a slot position means the same spot in either.
    engine::Object& slots = Add_Rect(world, "Slots", panel, At({0.5f, 0.5f}, {0, data.size("carousel_y")}, {0, 0}));
    std::array<engine::Ref<engine::Object>, SLOT_COUNT> points;
    for (size_t s = 0; s < points.size(); ++s) {
        // Array index 0 is slot -4, so the name is the index less 4: index 4 becomes Slot_0.
        points[s] = Add_Rect(world, "Slot_" + std::to_string(static_cast<int>(s) - 4), slots,
                             At({0.5f, 0.5f}, data.slot_positions[s], {0, 0}));
    }
    const std::vector<int> starting = world.assets().file(Shop_System_Class::ASSET_FILE).integers("Character_Index");
    engine::Object& holder = carousel.object();
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        // Needs one entry per character, from -4 to 5. Adding 4 turns the slot into an index of
        // slot_positions: slot -4 reads entry 0, slot 5 reads entry 9.
        const int slot = starting[static_cast<size_t>(c)];
        engine::Object& card =
            Add_Panel(world, "Card_" + std::to_string(c), holder,
                      At({0.5f, 0.5f}, data.slot_positions[static_cast<size_t>(slot + 4)], CARD_SIZE),
                      data.colour("card_frame"), 30);
        build_card_face(build, card, c);
        auto& select = card.add_component<Character_Select>();
        // Points and Index must agree with the position the card was just given: the card stands
        // on slot_positions[slot + 4], the same place as Points[slot + 4].
        select.Points = points;
        select.Index = slot;
        select.shop_System_Class = build.shop;
    }
}

// One colour name gives two palette entries: "buy" reads "buy" for the face and "buy_edge" for the
// edge. If either is absent, data.colour throws an AssetError.
engine::Object& add_state_child(Menu_Build& build, engine::Object& button, const std::string& name, const char* colour,
                                const std::string& text) {
    const Main_Menu_Data& data = build.data;
    return Add_Game_Button(build.world, name, button, Fill_Parent(), data.colour(colour),
                           data.colour(std::string(colour) + "_edge"), text, Menu_Text(build, "state_button"));
}

// Children by place: 0 select, 1 buy (its child 2 the price), 2 locked (its child 0 the level), 3 the
// frame, 4 the selected marker.
void build_state_button(Menu_Build& build, engine::Object& panel, engine::Object& shop) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& button = Add_Rect(world, Element_Name(MENU_CHARACTER_STATE), panel,
                                      At({0.5f, 0.5f}, {0, data.size("state_button_y")}, {440, 150}));
    add_state_child(build, button, SELECT_BUTTON, "select", data.text("select"));
    engine::Object& buy = add_state_child(build, button, BUY_BUTTON, "buy", "");
    // Goes in before the coin, since the price is looked for by its place among the buy button's
    // children. The text starts empty.
    Add_Text(world, "Price", buy,
             {.position = {34, 0}, .size = {-100, 0}, .anchor_min = {0, 0.09f}, .anchor_max = {1, 1}}, "",
             Menu_Text(build, "state_button"));
    Add_Coin_Icon(world, "Coin_Icon", buy, At({0, 0.5f}, {50, 6}, {74, 74}), data.colour("gold"),
                  data.colour("gold_rim"));
    engine::Object& locked = Add_Rect(world, "Locked_Button", button, Fill_Parent());
    // Must stay the first child of the locked button, ahead of the padlock, because the level is
    // found as child 0.
    Add_Text(world, "Level", locked, Fill_Parent(), "", Menu_Text(build, "locked_text"));
    engine::Object& padlock = Add_Rect(world, "Padlock", locked, At({0, 0.5f}, {44, 0}, {70, 84}));
    Add_Shape(world, "Shackle", padlock, At({0.5f, 1}, {0, 0}, {52, 52}), data.colour("locked_text"), "ring");
    Add_Shape(world, "Body", padlock, At({0.5f, 0}, {0, 0}, {70, 54}), data.colour("locked_text"));
    Add_Shape(world, "Keyhole", padlock, At({0.5f, 0}, {0, 16}, {16, 22}), data.colour("locked"), "circle");
    auto& locked_image = locked.add_component<engine::Image>();
    locked_image.color = data.colour("locked");
    locked_image.picture = "rounded";
    // The loop below looks this object up by name and uses its Button without a null test, so the
    // component has to be here before the loop runs.
    locked.add_component<engine::Button>();
    Add_Rect(world, "Frame", button, Fill_Parent()); // child 3: the state button leaves it as it is
    engine::Object& marker =
        Add_Shape(world, "Selected_Marker", button, Fill_Parent(), data.colour("selected")).object();
    Add_Text(world, "Text", marker, Fill_Parent(), data.text("selected"), Menu_Text(build, "state_button"));
    auto& state = button.add_component<Button_System>();
    state.shop_System_Class = build.shop;
    state._shop_System = shop;
    for (const char* name : {SELECT_BUTTON, BUY_BUTTON, "Locked_Button"}) {
        // The three buttons run the same Click_It, so the listener carries nothing about which was
        // pressed. It holds a Ref and asks it on each click, so a click after the component is
        // gone does nothing.
        engine::Ref<Button_System> ref(state);
        button.find_child(name)->get_component<engine::Button>()->add_listener([ref] {
            if (Button_System* system = ref.get()) {
                system->Click_It();
            }
        });
    }
}

// The arrows share the state button's height. Their centres are 370 to either side and they are
// 150 wide, so the inner edge is at 295, 75 clear of the 440 wide button, which ends at 220.
void build_arrows(Menu_Build& build, engine::Object& panel, Character_Select_System& carousel) {
    const Main_Menu_Data& data = build.data;
    const float y = data.size("state_button_y");
    engine::Ref<Character_Select_System> ref(carousel);
    struct Arrow {
        const char* name;
        float x;
        const char* symbol;
        bool next;
    };
    for (const Arrow& arrow : {Arrow{Element_Name(MENU_PREVIOUS_CHARACTER), -370, "<", false},
                               Arrow{Element_Name(MENU_NEXT_CHARACTER), 370, ">", true}}) {
        engine::Object& button =
            Add_Round_Button(build.world, arrow.name, panel, At({0.5f, 0.5f}, {arrow.x, y}, {150, 150}),
                             data.colour("arrow"), data.colour("arrow_edge"));
        Add_Text(build.world, "Text", button, Fill_Parent(), arrow.symbol, Menu_Text(build, "arrow"));
        // Copied out of the loop variable because the Arrow list is a temporary that ends with the
        // loop, while the listener lives on with the button.
        const bool next = arrow.next;
        button.get_component<engine::Button>()->add_listener([ref, next] {
            if (Character_Select_System* system = ref.get()) {
                next ? system->Next_Character() : system->Previous_Character();
            }
        });
    }
}

} // namespace

engine::Object& Build_Character_Panel(Menu_Build& build, engine::Object& panels) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& panel = Add_Rect(world, Element_Name(MENU_CHARACTER_PANEL), panels,
                                     {.position = {}, .size = {}, .anchor_min = {1, 0}, .anchor_max = {2, 1}});
    Add_Gradient(world, "Background", panel, Fill_Parent(), data.colour("characters_top"),
                 data.colour("characters_bottom"));
    Add_Text(world, "Title", panel, At({0.5f, 1}, {0, -data.size("panel_title_top")}, {900, 100}),
             data.text("characters"), Menu_Text(build, "title"));
    // Shows as a rim of 20 units around a card at the carousel's centre: 340 by 470 against 300 by
    // 430. It is built before the cards so that it lies behind them.
    Add_Shape(world, "Spotlight", panel,
              At({0.5f, 0.5f}, {0, data.size("carousel_y")}, CARD_SIZE + engine::Vec2{40, 40}),
              data.colour("spotlight"));
    engine::Object& holder = Add_Rect(world, "Carousel", panel, At({0.5f, 0.5f}, {0, data.size("carousel_y")}, {0, 0}));
    auto& carousel = holder.add_component<Character_Select_System>();
    carousel.shop_System_Class = build.shop;
    carousel.pictures = build.pictures;
    // Pushed in card order, so an index into Name_Image_Array is a character index.
    for (const Carousel_Card& card : data.cards) {
        carousel.Name_Image_Array.push_back(card.picture);
    }
    build_cards(build, panel, carousel);
    // Its centre is 300 below the carousel's. A centred card ends 215 below and the plate's top is
    // at 250, which leaves a gap of 35. It starts clear and with an empty label; the carousel is
    // handed both.
    engine::Image& name =
        Add_Shape(world, "Name_Image_2", panel, At({0.5f, 0.5f}, {0, data.size("carousel_y") - 300}, {460, 100}),
                  engine::Color::clear());
    carousel.Name_Image_2.image = name;
    carousel.Name_Image_2.label =
        Add_Text(world, "Name", name.object(), Fill_Parent(), "", Menu_Text(build, "name_plate"));
    // Has to exist, with its Shop_System, before build_state_button stores a reference to it.
    engine::Object& shop = world.create_object("Shop", &panel);
    auto& actions = shop.add_component<Shop_System>();
    actions.shop_System_Class = build.shop;
    actions.monetary_System_Class = build.wallet;
    build_state_button(build, panel, shop);
    build_arrows(build, panel, carousel);
    return panel;
}
