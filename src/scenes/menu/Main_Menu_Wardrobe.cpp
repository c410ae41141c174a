// The wardrobe panel: the tab strip over five category pages of tiles, the accessory row, and the colour
// panel (category buttons, swatches, buy button), all on the selected character's wardrobe.

#include "menus/Menu_Tab_Controller.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/menu/Main_Menu_Parts.h"
#include "scenes/shared/Scene_Data.h"
#include "shop/Accesories_System.h"
#include "shop/Clothes_Manager.h"
#include "shop/Garment_Icon.h"
#include "shop/Shop_Manager.h"
#include "shop/Wardrobe_Preview.h"

#include <algorithm>

namespace {

// One entry of the tab strip: the name that forms the object names and the "tab_" text keys, and
// the clothes category whose tiles the page holds.
struct Tab_Category {
    const char* tab; ///< the tab's and the page's name part, as the autopilot finds them
    Clothes_Type type;
    const char* icon;
};
// The names and types come from WARDROBE_TABS, so the strip keeps that table's order. Entry 0 is
// the one that starts selected. The loops over this table count to a literal 5 and must change
// with its size.
constexpr Tab_Category TABS[5] = {{WARDROBE_TABS[0].name, WARDROBE_TABS[0].type, "hat"},
                                  {WARDROBE_TABS[1].name, WARDROBE_TABS[1].type, "jacket"},
                                  {WARDROBE_TABS[2].name, WARDROBE_TABS[2].type, "tshirt"},
                                  {WARDROBE_TABS[3].name, WARDROBE_TABS[3].type, "trousers"},
                                  {WARDROBE_TABS[4].name, WARDROBE_TABS[4].type, "shoes"}};
// Four tiles, the most a page gets, need 4 * 215 plus three gaps of 14, which is 902 and fits the
// 980 wide row.
constexpr float TILE_WIDTH = 215;
constexpr float TILE_HEIGHT = 370;
constexpr float SWATCH = 150;

// What the builders of this panel share. The list points into the wardrobe record itself, and the
// accessory system, shop manager and preview each receive these pointers, so the record's
// characters must not be moved or removed while the panel is in use.
struct Wardrobe_Build {
    Menu_Build& menu;
    Character_Classes& wardrobes;
    std::vector<Character_Class*> list;
};

/// A button whose child 0 is its label, as the tiles and the accessory entries read it.
engine::Object& add_labelled_button(Menu_Build& build, const std::string& name, engine::Object& parent,
                                    const Rect_Layout& layout, engine::Color face, const std::string& text) {
    engine::Object& button = Add_Rect(build.world, name, parent, layout);
    auto& image = button.add_component<engine::Image>();
    image.picture = "rounded";
    image.color = face;
    button.add_component<engine::Button>();
    Add_Text(build.world, "Text", button, Fill_Parent(4), text, Menu_Text(build, "small_button"));
    On_Click(button, [] {}); // the click sound; the owner's listener acts
    return button;
}

// The smallest variant count of a category over the ten wardrobes: every tile must be a variant of
// whichever character is selected.
size_t variant_count(const Wardrobe_Build& wardrobe, Clothes_Type type) {
    // Starts at the largest value so that the first character's count always replaces it.
    size_t count = SIZE_MAX;
    for (Character_Class* character : wardrobe.list) {
        count = std::min(count, character->States(type).size());
    }
    // The start value survives only when the list is empty, and then there are no tiles. Otherwise
    // the minimum is capped at four: counts of 6, 5 and 7 give 5 and so 4 tiles, while 6, 3 and 7
    // give 3.
    return count == SIZE_MAX ? 0 : std::min<size_t>(count, 4);
}

// The four buttons share one rectangle at the tile's foot, one for each state. Child order is
// fixed by the order of creation: background 0, select 1, worn marker 2, locked 3, buy 4, icon
// holder 5.
void build_tile(Wardrobe_Build& wardrobe, engine::Object& row, Clothes_Type type, size_t i, size_t count) {
    Menu_Build& build = wardrobe.menu;
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    // Centres the row around 0 with a step of 229. Four tiles stand at -343.5, -114.5, 114.5 and
    // 343.5; a single tile stands at 0.
    const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * (TILE_WIDTH + 14);
    engine::Object& tile = Add_Rect(world, Wardrobe_Part_Name(WARDROBE_TILE_PREFIX, std::to_string(i)), row,
                                    At({0.5f, 0.5f}, {x, 0}, {TILE_WIDTH, TILE_HEIGHT}));
    Add_Shape(world, "Background", tile, Fill_Parent(), data.colour("tile"));
    const Rect_Layout button_at = At({0.5f, 0}, {0, 14}, {TILE_WIDTH - 24, 96});
    add_labelled_button(build, SELECT_BUTTON, tile, button_at, data.colour("select"), data.text("wear"));
    add_labelled_button(build, "Selected_Marker", tile, button_at, data.colour("selected"), data.text("worn"));
    add_labelled_button(build, "Locked_Button", tile, button_at, data.colour("locked"), "");
    add_labelled_button(build, BUY_BUTTON, tile, button_at, data.colour("buy"), "");
    engine::Object& holder =
        Add_Rect(world, "Icon_Holder", tile, At({0.5f, 1}, {0, -16}, {TILE_WIDTH - 20, TILE_WIDTH - 20}));
    Add_Shape(world, "Icon", holder, Fill_Parent(), engine::Color::white(), "");
    // The range 1 to 4 relies on the background being child 0 and the buttons following it
    // directly. A part inserted before them would shift the range and leave a button showing.
    for (size_t child = 1; child <= 4; ++child) {
        tile.child(child)->set_active(false); // the manager shows the one the state asks for
    }
    // The tile is told its category but not its variant, which follows from its place in the row.
    auto& manager = tile.add_component<Clothes_Manager>();
    manager.monetary_System_Class = build.wallet;
    manager.shop_System_Class = build.shop;
    manager.CT = type;
}

// All pages take the same rectangle, so only one may be active at a time; the caller sees to that.
// The offsets below the title stack up: tabs at 130 with height 120 end at 250, pages run from 270
// to 740, and accessories start at 760. A change to one height means moving what lies below.
engine::Object& build_category_page(Wardrobe_Build& wardrobe, engine::Object& panel, const Tab_Category& tab) {
    Menu_Build& build = wardrobe.menu;
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& page =
        Add_Panel(world, Wardrobe_Part_Name(WARDROBE_PAGE_PREFIX, tab.tab), panel,
                  At({0.5f, 1}, {0, -data.size("panel_title_top") - 270}, {1040, 470}), data.colour("card"), 36);
    // Uses the same text key as the tab itself, so the caption and the tab always read alike.
    Add_Text(world, "Caption", page, At({0.5f, 1}, {0, -10}, {880, 60}), data.text(std::string("tab_") + tab.tab),
             Menu_Text(build, "tab"));
    // The tiles are the row's only children: a tile's place is its variant.
    engine::Object& row = Add_Rect(world, "Tiles", page, At({0.5f, 0}, {0, 20}, {980, TILE_HEIGHT}));
    const size_t count = variant_count(wardrobe, tab.type);
    // With a count of 0 the page keeps its caption and an empty row.
    for (size_t i = 0; i < count; ++i) {
        build_tile(wardrobe, row, tab.type, i, count);
    }
    return page;
}

// The strip's first child is its background, so the tabs stand at places 1 to 5, as the tab
// controller counts them.
void build_tabs(Menu_Build& build, engine::Object& panel, const std::vector<engine::Object*>& pages) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& strip =
        Add_Rect(world, "Tabs", panel, At({0.5f, 1}, {0, -data.size("panel_title_top") - 130}, {1040, 120}));
    Add_Panel(world, "Background", strip, Fill_Parent(), data.colour("card"), 30);
    // Each tab spans a fifth of the strip through its anchors, so tab 2 runs from 0.4 to 0.6. The
    // negative size then trims that span: 1040 / 5 is 208, less 10 gives a width of 198.
    for (size_t i = 0; i < 5; ++i) {
        engine::Object& tab = Add_Rect(
            world, Wardrobe_Part_Name(WARDROBE_TAB_PREFIX, TABS[i].tab), strip,
            {.position = {}, .size = {-10, -16}, .anchor_min = {0.2f * i, 0}, .anchor_max = {0.2f * (i + 1), 1}});
        tab.set_tag("Tab_Menu");
        auto& image = tab.add_component<engine::Image>();
        image.picture = "rounded";
        // The first tab starts highlighted because the panel leaves only the first page active;
        // the two choices must agree.
        image.color = i == 0 ? engine::Color::blue() : engine::Color::grey();
        tab.add_component<engine::Button>();
        Add_Text(world, "Text", tab, Fill_Parent(6), data.text(std::string("tab_") + TABS[i].tab),
                 Menu_Text(build, "tab"));
        auto& tabs = tab.add_component<Menu_Tab_Controller>();
        // Every tab gets all the pages, in tab order, and not just its own. The pages must
        // therefore exist before the strip is built.
        for (engine::Object* tab_page : pages) {
            tabs.Scroll_Views.emplace_back(tab_page);
        }
        On_Click(tab, [] {}); // the click sound; the tab's own controller shows its page
    }
}

void build_accessories(Wardrobe_Build& wardrobe, engine::Object& panel, Accesories_System& root) {
    Menu_Build& build = wardrobe.menu;
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    // The caller must have set this record on the root already, as it is dereferenced here.
    const Accesories_System_Class& list = *root.accesories_System_Class;
    engine::Object& row =
        Add_Rect(world, "Accessories", panel, At({0.5f, 1}, {0, -data.size("panel_title_top") - 760}, {1040, 110}));
    // At most three entries fit: at a step of 330 they stand at -330, 0 and 330, each 320 wide.
    // The count comes from the shop states, but the names are read with the same index, so the
    // record needs a name for each entry shown.
    const size_t count = std::min<size_t>(list.Shop_State.size(), 3);
    engine::Ref<Accesories_System> self(root);
    // One listener serves all the buttons and carries neither the entry nor the kind of button, so
    // Click_It has to work out by itself what was pressed. The reference is tested at each click,
    // so nothing happens when the component is no longer there.
    auto act = [self] {
        if (Accesories_System* accessories = self.get()) {
            accessories->Click_It();
        }
    };
    for (size_t i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * 330;
        engine::Object& entry =
            Add_Rect(world, "Accessory_" + std::to_string(i), row, At({0.5f, 0.5f}, {x, 0}, {320, 110}));
        Add_Shape(world, "Background", entry, Fill_Parent(), data.colour("tile"));
        Add_Text(world, "Name", entry, At({0, 0.5f}, {12, 0}, {140, 60}), list.Accesories_Name[i],
                 Menu_Text(build, "caption"))
            .horizontal_alignment = engine::HorizontalAlignment::LEFT;
        const Rect_Layout at = At({1, 0.5f}, {-10, 0}, {160, 86});
        // The three buttons lie on top of each other in one rectangle and are told apart by name.
        // Their labels start empty.
        for (const auto& [name, colour] :
             {std::pair{SELECT_BUTTON, "select"}, std::pair{BUY_BUTTON, "buy"}, std::pair{"Locked_Button", "locked"}}) {
            engine::Object& button = add_labelled_button(build, name, entry, at, data.colour(colour), "");
            button.get_component<engine::Button>()->add_listener(act);
        }
    }
    // The entries are the row's only children and were added in record order, so child i is
    // accessory i.
    root.Accessory_List = row;
    root.Select_Text = data.text("select");
    root.Selected_Text = data.text("selected");
}

engine::Object& add_round_control(Menu_Build& build, const std::string& name, engine::Object& parent,
                                  const Rect_Layout& layout, engine::Color colour) {
    engine::Object& node = Add_Rect(build.world, name, parent, layout);
    auto& image = node.add_component<engine::Image>();
    image.picture = "circle";
    image.color = colour;
    node.add_component<engine::Button>();
    // The negative inset makes the ring reach 8 units beyond the control on each side.
    Add_Rect(build.world, "Outline", node, Fill_Parent(-8)).add_component<engine::Image>().picture = "ring";
    // Child 0 is the ring just added. It must not catch clicks, since it lies over the control
    // whose button should receive them.
    node.child(0)->get_component<engine::Image>()->raycast_target = false;
    return node;
}

void build_category_buttons(Menu_Build& build, engine::Object& box, Shop_Manager& manager) {
    // Indexed by the value of Clothes_Type, so the order here must follow the enum and not the
    // order of the tabs.
    static constexpr const char* ICONS[CLOTHES_TYPE_COUNT] = {"tshirt", "hat", "trousers", "shoes", "jacket"};
    engine::World& world = build.world;
    engine::Ref<Shop_Manager> self(manager);
    engine::Object& categories = Add_Rect(world, "Categories", box, At({0.5f, 1}, {0, -70}, {980, 160}));
    // The buttons stand 190 apart around the middle one: types 0 to 4 lie at -380, -190, 0, 190
    // and 380.
    for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
        const std::string name(Clothes_Type_Name(static_cast<Clothes_Type>(t)));
        engine::Object& button =
            add_round_control(build, Wardrobe_Part_Name(WARDROBE_CATEGORY_PREFIX, name), categories,
                              At({0.5f, 0.5f}, {(t - 2) * 190.0f, 0}, {150, 150}), build.data.colour("select"));
        Show_Garment_Icon(Add_Shape(world, "Icon", button, Fill_Parent(26), engine::Color::white(), ""), ICONS[t],
                          engine::Color::white());
        // The category the manager starts with is drawn at full size, the others at three
        // quarters.
        button.set_local_scale(engine::Vec3::one() * (name == manager.Clothes_Type ? 1.0f : 0.75f));
        // The name is captured by value because it lives only for this turn of the loop, while the
        // listener runs much later.
        On_Click(button, [self, name] {
            if (Shop_Manager* shop = self.get()) {
                shop->_Click_Clothes(name);
            }
        });
        // Added in enum order, so Clothes[t] is the button of type t.
        manager.Clothes.emplace_back(*button.get_component<engine::Image>());
    }
}

// As many swatches as the smallest category has variants, in every wardrobe.
void build_swatches(Wardrobe_Build& wardrobe, engine::Object& box, Shop_Manager& manager) {
    Menu_Build& build = wardrobe.menu;
    engine::Ref<Shop_Manager> self(manager);
    engine::Object& swatches = Add_Rect(build.world, "Swatches", box, At({0.5f, 1}, {0, -240}, {980, SWATCH}));
    // The result is the smallest of the category counts, so each swatch has a variant in every
    // category. Counts of 4, 4, 3, 4 and 4 give three swatches, at -190, 0 and 190. The cap in
    // variant_count keeps the number at four or fewer.
    size_t count = SIZE_MAX;
    for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
        count = std::min(count, variant_count(wardrobe, static_cast<Clothes_Type>(t)));
    }
    for (size_t i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1) / 2) * 190.0f;
        engine::Object& swatch =
            add_round_control(build, Wardrobe_Part_Name(WARDROBE_SWATCH_PREFIX, std::to_string(i)), swatches,
                              At({0.5f, 0.5f}, {x, 0}, {SWATCH, SWATCH}), engine::Color::white());
        // The first swatch starts as the chosen one at full size; the others shrink from 150 to
        // 96.
        swatch.set_local_scale(engine::Vec3::one() * (i == 0 ? 1.0f : 0.64f));
        // Unlike the category buttons, this listener passes nothing on, so _Click_Color has to
        // find the pressed swatch itself.
        On_Click(swatch, [self] {
            if (Shop_Manager* shop = self.get()) {
                shop->_Click_Color();
            }
        });
        // Colors[i] is swatch i, matching the number in the swatch's name.
        manager.Colors.emplace_back(*swatch.get_component<engine::Image>());
    }
}

// The buy button: child 0 the coin, child 1 the price label. Hidden until a swatch offers a variant.
void build_buy_button(Menu_Build& build, engine::Object& box, Shop_Manager& manager) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Ref<Shop_Manager> self(manager);
    engine::Object& buy = Add_Rect(world, "Colour_Buy_Button", box, At({0.5f, 0}, {0, 30}, {380, 120}));
    auto& face = buy.add_component<engine::Image>();
    face.picture = "rounded";
    face.color = data.colour("buy");
    buy.add_component<engine::Button>();
    // The coin must be added before the price, because the children are found by their place.
    Add_Coin_Icon(world, "Coin_Icon", buy, At({0, 0.5f}, {40, 0}, {70, 70}), data.colour("gold"),
                  data.colour("gold_rim"));
    Add_Text(world, "Price", buy, At({0, 0.5f}, {130, 0}, {230, 90}), "", Menu_Text(build, "small_button"));
    On_Click(buy, [self] {
        if (Shop_Manager* shop = self.get()) {
            shop->Buy_It();
        }
    });
    buy.set_active(false);
    // The button is inactive at this point, so the manager is given a reference to it instead of
    // having to look it up.
    manager.Buy_Button = buy;
}

// The parts fill the 560 high box from both ends: categories run from 70 to 230 below the top,
// swatches from 240 to 390, and the buy button takes 30 to 150 above the bottom, which leaves 20
// units between it and the swatches.
void build_colour_panel(Wardrobe_Build& wardrobe, engine::Object& panel) {
    Menu_Build& build = wardrobe.menu;
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    engine::Object& box =
        Add_Panel(world, WARDROBE_COLOUR_PANEL, panel, At({0.5f, 0}, {0, data.bottom_bar_height + 20}, {1040, 560}),
                  data.colour("card"), 36);
    Add_Text(world, "Caption", box, At({0.5f, 1}, {0, -8}, {880, 56}), data.text("colours"), Menu_Text(build, "tab"));
    // The manager is created before the controls because the three builders below store their
    // images and the buy button in it, and their listeners call back into it.
    auto& manager = box.add_component<Shop_Manager>();
    manager.character_Classes = wardrobe.list;
    manager.shop_System_Class = build.shop;
    manager.monetary_System_Class = build.wallet;
    auto& materials = world.system<engine::RenderSystem>().materials();
    manager.Outline_Mat = materials.find_or_create("Wardrobe/Outline", {.color = data.colour("outline")});
    manager.Outline_Mat_2 = materials.find_or_create("Wardrobe/Outline_2", {.color = data.colour("swatch_ring")});
    // Fully transparent, so whatever is drawn with it does not show, unlike the two outline
    // materials with their authored colours.
    manager.Default_Mat = materials.find_or_create("Wardrobe/Default", {.color = engine::Color::clear()});
    build_category_buttons(build, box, manager);
    build_swatches(wardrobe, box, manager);
    build_buy_button(build, box, manager);
}

// A standing figure of the selected character beside the title, in the colours it wears.
void build_preview(Wardrobe_Build& wardrobe, engine::Object& panel) {
    Menu_Build& build = wardrobe.menu;
    engine::World& world = build.world;
    engine::Object& figure =
        Add_Rect(world, "Preview", panel, At({1, 1}, {-40, -build.data.size("panel_title_top") + 30}, {110, 150}));
    auto& preview = figure.add_component<Wardrobe_Preview>();
    preview.shop_System_Class = build.shop;
    preview.Characters = wardrobe.list;
    // Skins follow the order of the looks and Characters the order of the wardrobes. Both records
    // must list the characters in the same order for an index to mean the same one.
    for (const Character_Look& look : build.looks->looks) {
        preview.Skins.push_back(look.skin);
    }
    // Corners are given as fractions of the figure, with y rising from the feet. The head, from
    // 0.34 to 0.66 across and 0.74 to 0.92 up a 110 by 150 figure, is about 35 wide and 27 high.
    auto part = [&](const char* name, float x0, float y0, float x1, float y1, const char* picture) {
        const Rect_Layout at{.position = {}, .size = {0, 0}, .anchor_min = {x0, y0}, .anchor_max = {x1, y1}};
        return engine::Ref<engine::Image>(Add_Shape(world, name, figure, at, engine::Color::white(), picture));
    };
    auto& parts = preview.Parts;
    // The return type is written out so that a reference comes back; a plain lambda would return a
    // copy and the assignments below would be lost.
    auto of = [&](Clothes_Type type) -> std::vector<engine::Ref<engine::Image>>& {
        return parts[static_cast<size_t>(type)];
    };
    // The order of these statements is the order in which the parts become children, and so how
    // they overlap: shoes, trousers, jacket, shirt, head, hat. Braced lists are evaluated from
    // left to right, so the same holds within each list.
    of(Clothes_Type::Shoes) = {part("Left_Shoe", 0.26f, 0.0f, 0.48f, 0.06f, "rounded"),
                               part("Right_Shoe", 0.52f, 0.0f, 0.74f, 0.06f, "rounded")};
    of(Clothes_Type::Trousers) = {part("Left_Leg", 0.30f, 0.05f, 0.48f, 0.44f, ""),
                                  part("Right_Leg", 0.52f, 0.05f, 0.70f, 0.44f, "")};
    of(Clothes_Type::Jackets) = {part("Left_Arm", 0.08f, 0.38f, 0.24f, 0.72f, "rounded"),
                                 part("Right_Arm", 0.76f, 0.38f, 0.92f, 0.72f, "rounded"),
                                 part("Jacket", 0.22f, 0.42f, 0.78f, 0.74f, "rounded")};
    // Comes after the jacket because its narrow strip, 0.40 to 0.60, lies wholly inside the
    // jacket's 0.22 to 0.78 and would otherwise be covered.
    of(Clothes_Type::Tshirts) = {part("Shirt", 0.40f, 0.44f, 0.60f, 0.74f, "")};
    preview.Skin_Parts = {part("Head", 0.34f, 0.74f, 0.66f, 0.92f, "circle")};
    // The brim starts at 0.86, below the top of the head at 0.92, so the hat has to follow the
    // head.
    of(Clothes_Type::Hats) = {part("Hat_Brim", 0.28f, 0.86f, 0.72f, 0.90f, ""),
                              part("Hat", 0.36f, 0.88f, 0.64f, 1.0f, "rounded")};
}

} // namespace

// Collects the wardrobes, sets up the panel and its accessory system, then adds the parts from
// back to front. Pages come before the tabs that refer to them, and the root's records are set
// before the accessories are read from them.
engine::Object& Build_Wardrobe_Panel(Menu_Build& build, engine::Object& panels) {
    engine::World& world = build.world;
    const Main_Menu_Data& data = build.data;
    Wardrobe_Build wardrobe{build, world.assets().record<Character_Classes>(), {}};
    // Taken by reference so that the list points at the record's own characters and not at a loop
    // copy.
    for (Character_Class& character : wardrobe.wardrobes.Characters) {
        wardrobe.list.push_back(&character);
    }
    // Anchors 2 to 3 place the panel two parent widths to the right, as the third in the row of
    // sliding panels.
    engine::Object& panel = Add_Rect(world, Element_Name(MENU_WARDROBE_PANEL), panels,
                                     {.position = {}, .size = {}, .anchor_min = {2, 0}, .anchor_max = {3, 1}});
    auto& root = panel.add_component<Accesories_System>();
    root.Characters = wardrobe.list;
    root.monetary_System_Class = build.wallet;
    root.accesories_System_Class = &world.assets().record<Accesories_System_Class>();
    Add_Gradient(world, "Background", panel, Fill_Parent(), data.colour("wardrobe_top"),
                 data.colour("wardrobe_bottom"));
    Add_Text(world, "Title", panel, At({0.5f, 1}, {0, -data.size("panel_title_top")}, {900, 100}),
             data.text("wardrobe"), Menu_Text(build, "title"));
    std::vector<engine::Object*> pages;
    for (size_t i = 0; i < 5; ++i) {
        engine::Object& page = build_category_page(wardrobe, panel, TABS[i]);
        // Only the first page starts active, to match the tab that starts highlighted.
        page.set_active(i == 0);
        pages.push_back(&page);
    }
    build_tabs(build, panel, pages);
    build_preview(wardrobe, panel);
    build_accessories(wardrobe, panel, root);
    build_colour_panel(wardrobe, panel);
    return panel;
}
