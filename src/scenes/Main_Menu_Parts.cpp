/*
 * Checks the records the main menu is built from and builds its panels, with the main page's rank
 * card, name plate and buttons. Check_Menu_Records must run first: it fills the record pointers in
 * Menu_Build that the later steps hand to components, and reports bad data before the panels are
 * built. Build_Menu_Panels then sets up the controller and its three pages, and leaves the panels
 * object and the main page in Menu_Build for the bars and popups. Menu_Text and On_Click give the
 * menu's builders a common text style and click sound.
 */
#include "scenes/Main_Menu_Parts.h"

#include "menus/Character_Drag_Area.h"
#include "menus/Character_Group.h"
#include "menus/Menu_Controller.h"
#include "menus/Menu_Sound.h"
#include "menus/Rank_System.h"
#include "scenes/Element_Paths.h"
#include "shop/Level_Unlocks.h"
#include "online/GOManager.h"
#include "menus/Scene_Manager.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Main_Menu_Carousel.h"
#include "scenes/Scene_Data.h"

namespace {

void check_pictures(const Menu_Build& build, const engine::Assets& assets) {
    // Rank icons come from another file than the cards, so the error needs this path to point the
    // reader at the right one.
    const std::string ranks_file = (assets.folder() / My_Scriptable_Objects_Class::ASSET_FILE).string();
    for (size_t i = 0; i < build.ranks->Rank_Icons.size(); ++i) {
        if (build.pictures->find(build.ranks->Rank_Icons[i]) == nullptr) {
            throw engine::AssetError(ranks_file, "Rank_Icons[" + std::to_string(i) + "]",
                                     "no picture '" + build.ranks->Rank_Icons[i] + "' in main_menu.json's pictures");
        }
    }
    for (size_t i = 0; i < build.data.cards.size(); ++i) {
        if (build.pictures->find(build.data.cards[i].picture) == nullptr) {
            throw engine::AssetError(build.data.file,
                                     "carousel.cards[" + std::to_string(i) + "].picture",
                                     "no picture '" + build.data.cards[i].picture + "' in pictures");
        }
    }
}

// The cards start from the authored slots (not the record's, which the last visit moved): ten cards on
// ten slots, one each, or the carousel would show a gap and stack two cards.
void check_starting_slots(engine::Assets& assets) {
    const engine::AssetFields shop = assets.file(Shop_System_Class::ASSET_FILE);
    const std::vector<int> slots = shop.integers("Character_Index");
    std::array<int, 10> holder{};
    // -1 marks a free slot, as 0 is a character's index.
    holder.fill(-1);
    for (size_t c = 0; c < slots.size() && c < CHARACTER_COUNT; ++c) {
        const int slot = slots[c];
        // Slots -4 to 5 map to places 0 to 9. If character 2 starts on slot 1 it takes holder[5],
        // and character 6 on slot 1 then finds 2 there and fails. The index is computed before the
        // range is known but used only behind the range tests: slot -5 would wrap to a huge
        // number.
        const size_t at = static_cast<size_t>(slot + 4);
        if (slot >= -4 && slot <= 5 && holder[at] >= 0) {
            shop.fail("Character_Index[" + std::to_string(c) + "]",
                      "slot " + std::to_string(slot) + " already holds character " + std::to_string(holder[at]) +
                          ": every carousel slot needs its own card");
        }
        if (slot >= -4 && slot <= 5) {
            holder[at] = static_cast<int>(c);
        }
    }
}

// Every level a locked item shows is one the ladder reaches, or the item would stay locked for ever.
void check_levels_reachable(const Menu_Build& build, engine::Assets& assets) {
    // The top level itself counts as reachable: with top 20, level 20 passes and 21 is an error.
    const int top = build.ranks->Top_Level();
    const std::string reach = " but the rank ladder (ranks.json) reaches level " + std::to_string(top);
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const int level = build.shop->Unlock_Level[static_cast<size_t>(c)];
        if (level > top) {
            assets.file(Shop_System_Class::ASSET_FILE)
                .fail("Unlock_Level[" + std::to_string(c) + "]", "level " + std::to_string(level) + reach);
        }
    }
    const Character_Classes& wardrobes = assets.record<Character_Classes>();
    for (const Character_Class& wardrobe : wardrobes.Characters) {
        // The cast needs the Clothes_Type values to run from 0 without holes up to
        // CLOTHES_TYPE_COUNT.
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            const auto type = static_cast<Clothes_Type>(t);
            for (size_t i = 0; i < wardrobe.Levels(type).size(); ++i) {
                if (wardrobe.Level_Of(type, i) > top) {
                    throw engine::AssetError((assets.folder() / Character_Classes::ASSET_FILE).string(),
                                             wardrobe.Name + "." + std::string(Clothes_Type_Name(type)) + ".Level[" +
                                                 std::to_string(i) + "]",
                                             "level " + std::to_string(wardrobe.Level_Of(type, i)) + reach);
                }
            }
        }
    }
}

} // namespace

// Passes on the record pointers from Check_Menu_Records, so it must be called after it. The
// wardrobes are fetched here because that function stores no pointer to them.
void Add_Level_Unlocks(Menu_Build& build) {
    auto& unlocks = build.world.create_object("Level_Unlocks").add_component<Level_Unlocks>();
    unlocks.ranks = build.ranks;
    unlocks.shop = build.shop;
    unlocks.wardrobes = &build.world.assets().record<Character_Classes>();
}

void Check_Menu_Records(Menu_Build& build) {
    engine::Assets& assets = build.world.assets();
    build.ranks = &assets.record<My_Scriptable_Objects_Class>();
    build.wallet = &assets.record<Monetary_System_Class>();
    build.shop = &assets.record<Shop_System_Class>();
    build.navigation = &assets.record<Menu_Navigation_Class>();
    build.sound_settings = &assets.record<Sound_System_Class>();
    build.pictures = &assets.record<Picture_Book>();
    build.looks = &assets.record<Character_Looks>();
    // The checks follow the assignments because they read ranks, pictures and shop through BUILD.
    check_pictures(build, assets);
    check_starting_slots(assets);
    check_levels_reachable(build, assets);
}

// One name is looked up both as a size and as a colour, so a new style needs an entry under that
// name for each.
Text_Style Menu_Text(const Menu_Build& build, const std::string& name) {
    return {.size = build.data.size(name), .colour = build.data.colour(name), .outlined = true};
}

// BUTTON must carry a Button component, and ACTION must not be empty, or calling it throws at the
// click. The sound comes first, so it is asked for even when the action leaves the scene.
void On_Click(engine::Object& button, std::function<void()> action) {
    button.get_component<engine::Button>()->add_listener([action = std::move(action)] {
        Menu_Sound(GameSound::Button_Click);
        action();
    });
}

namespace {

engine::Object& build_rank_card(Menu_Build& build, engine::Object& page) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& card = Add_Panel(
        world, "Rank_Card", page, At({0.5f, 1}, {0, -data.size("rank_card_top")}, {data.size("rank_card_width"), 190}),
        data.colour("card"), 36);
    auto& rank = card.add_component<Rank_System>();
    rank._My_Scriptable_Objects_Class = build.ranks;
    rank.pictures = build.pictures;
    rank.Point_Val = data.Point_Val;
    rank.Delay_State = data.Delay_State;
    // Makes an empty slot: a clear circle with a blank symbol, handed to Rank_System through SLOT.
    // Ring and symbol are children of the icon and fill it; the symbol's text size follows the
    // icon's, 58.8 for 140.
    auto add_icon = [&](Picture_Slot& slot, engine::Vec2 anchor, engine::Vec2 at, float size) {
        slot.image =
            Add_Shape(world, "Rank_Icon", card, At(anchor, at, {size, size}), engine::Color::clear(), "circle");
        Add_Shape(world, "Ring", slot.image->object(), Fill_Parent(), data.colour("rank_ring"), "ring");
        slot.label = Add_Text(world, "Symbol", slot.image->object(), Fill_Parent(), "", {.size = size * 0.42f});
    };
    add_icon(rank.Current_Rank_Icon, {0, 0.5f}, {24, 0}, 140);
    add_icon(rank.Next_Rank_Icon, {1, 0.5f}, {-24, 0}, 96);
    const Text_Style name_style = Menu_Text(build, "rank_name");
    rank.Current_Rank_Name =
        Add_Text(world, "Current_Rank_Name", card, At({0, 1}, {190, -14}, {420, 60}), "", name_style);
    rank.Current_Rank_Name->horizontal_alignment = engine::HorizontalAlignment::LEFT;
    rank.Next_Rank_Name =
        Add_Text(world, "Next_Rank_Name", card, At({1, 1}, {-140, -22}, {300, 44}), "", Menu_Text(build, "rank_next"));
    rank.Next_Rank_Name->horizontal_alignment = engine::HorizontalAlignment::RIGHT;
    // Keeps 190 on the left and 150 on the right clear for the two icons: a card 940 wide gets a
    // track of 600.
    const float track_width = data.size("rank_card_width") - 190 - 150;
    Add_Shape(world, "Bar_Track", card, At({0, 0}, {190, 66}, {track_width, 40}), data.colour("bar_track"));
    // Same place and size as the track, so an x scale of 1 covers it and 0 shows it empty.
    engine::Image& bar =
        Add_Shape(world, "Bar", card, At({0, 0}, {190, 66}, {track_width, 40}), data.colour("bar_fill"));
    rank.Bar = bar.object();
    bar.object().set_local_scale({0.0f, 1.0f, 1.0f}); // it fills when the display starts
    Add_Text(world, "Point_Caption", card, At({0, 0}, {190, 14}, {130, 44}), data.text("points"),
             Menu_Text(build, "caption"))
        .horizontal_alignment = engine::HorizontalAlignment::LEFT;
    rank.Current_Point =
        Add_Text(world, "Current_Point", card, At({0, 0}, {320, 10}, {200, 50}), "0", Menu_Text(build, "rank_points"));
    rank.Current_Point->horizontal_alignment = engine::HorizontalAlignment::LEFT;
    // The tournament name the points count for, once the player has chosen one.
    engine::TextLabel& tournament_name = Add_Text(world, "Tournament_Name", card, At({1, 0}, {-24, 14}, {330, 44}), "",
                                                 Menu_Text(build, "caption"));
    tournament_name.horizontal_alignment = engine::HorizontalAlignment::RIGHT;
    tournament_name.object().add_component<GOManager>();
    return card;
}

void build_name_plate(Menu_Build& build, engine::Object& page) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    // character_group must be set before the panels are built, as the component is added to that
    // object.
    auto& group = build.character_group->add_component<Character_Group>();
    group.shop_System_Class = build.shop;
    group.pictures = build.pictures;
    // Filled in card order, so a name picture has the same index as its card.
    for (const Carousel_Card& card : data.cards) {
        group.Name_Image_Array.push_back(card.picture);
    }
    engine::Image& plate =
        Add_Shape(world, "Name_Image", page, At({0.5f, 0}, {0, data.size("name_plate_bottom")}, {420, 96}),
                  engine::Color::clear());
    group.Name_Image.image = plate;
    group.Name_Image.label = Add_Text(world, "Name", plate.object(), Fill_Parent(), "", Menu_Text(build, "name_plate"));
    Add_Text(world, "Drag_Hint", page, At({0.5f, 0}, {0, data.size("name_plate_bottom") - 56}, {700, 44}),
             data.text("drag_hint"), Menu_Text(build, "hint"));
    engine::Object& area =
        Add_Rect(world, "Drag_Area", page,
                 At({0.5f, 0.5f}, {0, data.size("drag_area_y")}, {620, data.size("drag_area_height")}));
    // The rect draws nothing by itself; the clear image gives it a surface for drags to land on
    // without covering the character.
    auto& catcher = area.add_component<engine::Image>();
    catcher.color = engine::Color::clear();
    area.add_component<Character_Drag_Area>().character_Group = group;
}

void build_play_buttons(Menu_Build& build, engine::Object& page) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    // All three buttons are placed from this bottom line, and the offsets bring their middles
    // level: 170 / 2, 10 + 150 / 2 and 5 + 160 / 2 are each 85.
    const float y = data.size("play_button_bottom");
    engine::Object& play =
        Add_Game_Button(world, Element_Name(MENU_PLAY_BUTTON), page, At({0.5f, 0}, {0, y}, {560, 170}), data.colour("play"),
                        data.colour("play_edge"), data.text("play"), Menu_Text(build, "play_text"));
    engine::Ref<Scene_Manager> manager = world.find_component<Scene_Manager>();
    // Scene_Manager is found once, while building; if it is gone at the click, only the sound
    // plays.
    On_Click(play, [manager] {
        if (Scene_Manager* scenes = manager.get()) {
            scenes->Game_Scene();
        }
    });
    // This button and the wheel's get no action yet: their popups do not exist until
    // Build_Menu_Popups, which finds both buttons by name.
    Add_Game_Button(world, Element_Name(MENU_WAITING_BUTTON), page, At({0.5f, 0}, {400, y + 10}, {200, 150}), data.colour("secondary"),
                    data.colour("secondary_edge"), data.text("find_rivals"), Menu_Text(build, "small_button"));
    engine::Object& wheel = Add_Round_Button(world, Element_Name(MENU_WHEEL_BUTTON), page, At({0.5f, 0}, {-410, y + 5}, {160, 160}),
                                             data.colour("wheel_button"), data.colour("wheel_button_edge"));
    Add_Text(world, "Text", wheel, Fill_Parent(), data.text("wheel_button"), Menu_Text(build, "small_button"));
}

engine::Object& build_main_page(Menu_Build& build, engine::Object& panels) {
    engine::World& world = build.world;
    engine::Object& page =
        Add_Rect(world, Element_Name(MENU_MAIN_PAGE), panels, {.position = {}, .size = {}, .anchor_min = {0, 0}, .anchor_max = {1, 1}});
    const Main_Menu_Data& data = build.data;
    // The shade fades to its own colour at alpha 0, so only the opacity changes along the strip.
    // The lower one lists its clear end first, since it darkens downwards.
    Add_Gradient(world, "Top_Shade", page,
                 {.position = {}, .size = {0, 700}, .anchor_min = {0, 1}, .anchor_max = {1, 1}, .pivot = {0.5f, 1}},
                 data.colour("shade_top"), data.colour("shade_top").with_alpha(0.0f), 16);
    Add_Gradient(world, "Bottom_Shade", page,
                 {.position = {}, .size = {0, 760}, .anchor_min = {0, 0}, .anchor_max = {1, 0}, .pivot = {0.5f, 0}},
                 data.colour("shade_bottom").with_alpha(0.0f), data.colour("shade_bottom"), 16);
    build_rank_card(build, page);
    build_name_plate(build, page);
    build_play_buttons(build, page);
    build.main_page = &page;
    return page;
}

} // namespace

void Build_Menu_Panels(Menu_Build& build) {
    engine::World& world = build.world;
    engine::Object& panels = Add_Rect(world, Element_Name(MENU_PANELS), *build.canvas, Fill_Parent());
    auto& controller = panels.add_component<Menu_Controller>();
    controller.menu_Navigation_Class = build.navigation;
    build.menu_controller = &panels;
    for (int k = 0; k < 5; ++k) {
        // Anchors count in panel widths: k = 0 to 4 gives -1.5, -0.5, 0.5, 1.5 and 2.5. Point 2 is
        // the middle of the panels object, and the others lie one or two full widths to its sides,
        // whatever its size.
        const float anchor = static_cast<float>(k - 2) + 0.5f;
        controller.Points[static_cast<size_t>(k)] =
            Add_Rect(world, "Point_" + std::to_string(k), panels,
                     {.position = {}, .size = {0, 0}, .anchor_min = {anchor, 0.5f}, .anchor_max = {anchor, 0.5f}});
    }
    // The pages go in the same order as the bottom bar's entries: main, character, wardrobe.
    // Building the main page also sets main_page, which the popups need later.
    controller.Menus[0] = build_main_page(build, panels);
    controller.Menus[1] = Build_Character_Panel(build, panels);
    controller.Menus[2] = Build_Wardrobe_Panel(build, panels);
}
