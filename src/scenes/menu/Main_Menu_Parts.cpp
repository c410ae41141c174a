/*
 * Checks the records the menu depends on, then builds the sliding panels and ties their elements
 * to components. Check_Menu_Records comes first: it fills the record pointers in Menu_Build that
 * the checks and the builders use without null tests. Build_Menu_Panels then makes the main page
 * from its authored tree, finds its elements by name and hands them to the components, and adds
 * the character and wardrobe panels beside it. A wrong file is reported as an AssetError that
 * names the file and the field or element, so it stops the build instead of leaving a half-bound
 * menu.
 */
#include "scenes/menu/Main_Menu_Parts.h"

#include "menus/Character_Drag_Area.h"
#include "menus/Character_Group.h"
#include "menus/Menu_Controller.h"
#include "menus/Menu_Sound.h"
#include "menus/Rank_System.h"
#include "menus/Scene_Manager.h"
#include "online/GOManager.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/menu/Main_Menu_Carousel.h"
#include "scenes/shared/Panel_Elements.h"
#include "scenes/shared/Scene_Data.h"
#include "shop/Level_Unlocks.h"

namespace {

// This is what allows the card builder to use a picture without testing for null. Rank icons and
// card pictures are named in different files, so each loop blames its own file.
void check_pictures(const Menu_Build& build, const engine::Assets& assets) {
    const std::string ranks_file = (assets.folder() / My_Scriptable_Objects_Class::ASSET_FILE).string();
    for (size_t i = 0; i < build.ranks->Rank_Icons.size(); ++i) {
        if (build.pictures->find(build.ranks->Rank_Icons[i]) == nullptr) {
            throw engine::AssetError(ranks_file, "Rank_Icons[" + std::to_string(i) + "]",
                                     "no picture '" + build.ranks->Rank_Icons[i] + "' in main_menu.json's pictures");
        }
    }
    for (size_t i = 0; i < build.data.cards.size(); ++i) {
        if (build.pictures->find(build.data.cards[i].picture) == nullptr) {
            throw engine::AssetError(build.data.file, "carousel.cards[" + std::to_string(i) + "].picture",
                                     "no picture '" + build.data.cards[i].picture + "' in pictures");
        }
    }
}

// The cards start from the authored slots (not the record's, which the last visit moved): ten cards on
// ten slots, one each, or the carousel would show a gap and stack two cards.
void check_starting_slots(engine::Assets& assets) {
    const engine::AssetFields shop = assets.file(Shop_System_Class::ASSET_FILE);
    const std::vector<int> slots = shop.integers("Character_Index");
    // Indexed by slot + 4, with -1 for a slot nobody has taken. If characters 0 and 3 both ask for
    // slot 2, holder[6] is already 0 when c is 3, and the error says that slot 2 already holds
    // character 0.
    std::array<int, 10> holder{};
    holder.fill(-1);
    for (size_t c = 0; c < slots.size() && c < CHARACTER_COUNT; ++c) {
        const int slot = slots[c];
        const size_t at = static_cast<size_t>(slot + 4);
        // The range test has to stand before holder[at]: for slot -5 the cast wraps to a huge
        // index, which must not be read.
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
    const int top = build.ranks->Top_Level();
    const std::string reach = " but the rank ladder (ranks.json) reaches level " + std::to_string(top);
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        const int level = build.shop->Unlock_Level[static_cast<size_t>(c)];
        // A level equal to the top is fine: with a top of 20, level 20 passes and 21 fails.
        if (level > top) {
            assets.file(Shop_System_Class::ASSET_FILE)
                .fail("Unlock_Level[" + std::to_string(c) + "]", "level " + std::to_string(level) + reach);
        }
    }
    const Character_Classes& wardrobes = assets.record<Character_Classes>();
    for (const Character_Class& wardrobe : wardrobes.Characters) {
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            const auto type = static_cast<Clothes_Type>(t);
            for (size_t i = 0; i < wardrobe.Levels(type).size(); ++i) {
                if (wardrobe.Level_Of(type, i) > top) {
                    // The wardrobes come as a finished record, with no file fields at hand to fail
                    // on, so the path and field name are put together here. The index in
                    // Level[...] counts from 0.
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

// Call after Check_Menu_Records, which sets ranks and shop. The wardrobes have no pointer in
// Menu_Build, so they are fetched here.
void Add_Level_Unlocks(Menu_Build& build) {
    auto& unlocks = build.world.create_object("Level_Unlocks").add_component<Level_Unlocks>();
    unlocks.ranks = build.ranks;
    unlocks.shop = build.shop;
    unlocks.wardrobes = &build.world.assets().record<Character_Classes>();
}

// The pointers are set before the checks because the checks read through them. Menu_Build only
// borrows these records from the world's assets.
void Check_Menu_Records(Menu_Build& build) {
    engine::Assets& assets = build.world.assets();
    build.ranks = &assets.record<My_Scriptable_Objects_Class>();
    build.wallet = &assets.record<Monetary_System_Class>();
    build.shop = &assets.record<Shop_System_Class>();
    build.navigation = &assets.record<Menu_Navigation_Class>();
    build.sound_settings = &assets.record<Sound_System_Class>();
    build.pictures = &assets.record<Picture_Book>();
    build.looks = &assets.record<Character_Looks>();
    check_pictures(build, assets);
    check_starting_slots(assets);
    check_levels_reachable(build, assets);
}

// One name must exist in both sizes and palette; if either lacks it, the lookup throws.
Text_Style Menu_Text(const Menu_Build& build, const std::string& name) {
    return {.size = build.data.size(name), .colour = build.data.colour(name), .outlined = true};
}

// The object must already have a Button, as it is used without a null test. The action is kept by
// the listener and runs long after the caller has returned, so it should capture Refs or values,
// not references to locals.
void On_Click(engine::Object& button, std::function<void()> action) {
    button.get_component<engine::Button>()->add_listener([action = std::move(action)] {
        Menu_Sound(GameSound::Button_Click);
        action();
    });
}

namespace {

engine::TextLabel& label_of(const Menu_Build& build, engine::Object& root, std::string_view name) {
    if (auto* label = Panel_Part(root, name, build.data.file).get_component<engine::TextLabel>()) {
        return *label;
    }
    throw engine::AssetError(build.data.file, std::string(name), "this element must carry a label");
}

// Takes the element itself where label_of searches by name, because callers have already found the
// node.
engine::Image& image_of(const Menu_Build& build, engine::Object& node) {
    if (auto* image = node.get_component<engine::Image>()) {
        return *image;
    }
    throw engine::AssetError(build.data.file, node.name, "this element must carry a colour");
}

// The rank icons, the current one first: a ring over a picture, its symbol when there is no picture.
void bind_rank_icons(const Menu_Build& build, engine::Object& card, Rank_System& rank) {
    std::vector<engine::Object*> icons;
    // Both icons have the same name, so a search by name could not tell them apart. The direct
    // children are scanned instead, and their order in the file decides: first the current rank,
    // then the next.
    for (engine::Object* child : card.children()) {
        if (child->name == "Rank_Icon") {
            icons.push_back(child);
        }
    }
    if (icons.size() != 2) {
        throw engine::AssetError(build.data.file, "Rank_Card", "the rank card needs two elements named Rank_Icon");
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        Picture_Slot& slot = i == 0 ? rank.Current_Rank_Icon : rank.Next_Rank_Icon;
        slot.image = image_of(build, *icons[i]);
        slot.label = label_of(build, *icons[i], "Symbol");
    }
}

void bind_rank_card(Menu_Build& build, engine::Object& page) {
    const Main_Menu_Data& data = build.data;
    engine::Object& card = Panel_Part(page, "Rank_Card", data.file);
    auto& rank = card.add_component<Rank_System>();
    rank._My_Scriptable_Objects_Class = build.ranks;
    rank.pictures = build.pictures;
    rank.Point_Val = data.Point_Val;
    rank.Delay_State = data.Delay_State;
    bind_rank_icons(build, card, rank);
    rank.Current_Rank_Name = label_of(build, card, "Current_Rank_Name");
    rank.Next_Rank_Name = label_of(build, card, "Next_Rank_Name");
    engine::Object& bar = Panel_Part(card, "Bar", data.file);
    rank.Bar = bar;
    // Zero in x alone flattens the bar to no width and leaves its height as authored.
    bar.set_local_scale({0.0f, 1.0f, 1.0f}); // it fills when the display starts
    rank.Current_Point = label_of(build, card, "Current_Point");
    // The tournament name the points count for, once the player has chosen one.
    label_of(build, card, "Tournament_Name").object().add_component<GOManager>();
}

// Needs build.character_group to be set already. The pictures are pushed in card order, so their
// index is the character's.
void bind_name_plate(Menu_Build& build, engine::Object& page) {
    const Main_Menu_Data& data = build.data;
    auto& group = build.character_group->add_component<Character_Group>();
    group.shop_System_Class = build.shop;
    group.pictures = build.pictures;
    for (const Carousel_Card& card : data.cards) {
        group.Name_Image_Array.push_back(card.picture);
    }
    engine::Object& plate = Panel_Part(page, "Name_Image", data.file);
    group.Name_Image.image = image_of(build, plate);
    group.Name_Image.label = label_of(build, plate, "Name");
    engine::Object& area = Panel_Part(page, "Drag_Area", data.file);
    // The returned image is not used; the call is there so that a drag area without one is
    // refused.
    image_of(build, area); // catches the drags
    area.add_component<Character_Drag_Area>().character_Group = group;
}

void bind_play_button(Menu_Build& build, engine::Object& page) {
    // Looked up once, while building, so the Scene_Manager must already be in the world. If the
    // Ref gives null at a press, the click sound plays and nothing else happens.
    engine::Ref<Scene_Manager> manager = build.world.find_component<Scene_Manager>();
    On_Click(Panel_Part(page, Element_Name(MENU_PLAY_BUTTON), build.data.file), [manager] {
        if (Scene_Manager* scenes = manager.get()) {
            scenes->Game_Scene();
        }
    });
}

// The tree is built before the bind functions run, since they search it by name. The page is also
// stored in build for the parts that are built later.
engine::Object& build_main_page(Menu_Build& build, engine::Object& panels) {
    Build_Menu_Elements(build.world, panels, build.data.part("main_page"));
    engine::Object& page = Panel_Part(panels, Element_Name(MENU_MAIN_PAGE), build.data.file);
    bind_rank_card(build, page);
    bind_name_plate(build, page);
    bind_play_button(build, page);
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
        // Five points spaced one panel width apart, given as anchors: k from 0 to 4 yields -1.5,
        // -0.5, 0.5, 1.5 and 2.5. Points[2] is thus the middle of the screen, and Points[3] the
        // middle of the character panel, which spans 1 to 2.
        const float anchor = static_cast<float>(k - 2) + 0.5f;
        controller.Points[static_cast<size_t>(k)] =
            Add_Rect(world, "Point_" + std::to_string(k), panels,
                     {.position = {}, .size = {0, 0}, .anchor_min = {anchor, 0.5f}, .anchor_max = {anchor, 0.5f}});
    }
    // The index in Menus is the panel's order from left to right, so a new panel needs both a
    // place here and matching anchors.
    controller.Menus[0] = build_main_page(build, panels);
    controller.Menus[1] = Build_Character_Panel(build, panels);
    controller.Menus[2] = Build_Wardrobe_Panel(build, panels);
}
