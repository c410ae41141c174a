// Every part the autopilot and the tests look for by path is where its path says in the scene as built
// from the authored assets, shown or hidden: a part renamed in a builder or its JSON tree fails here.
#include "menus/Scene_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "shop/Character_Class.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The object at PATH, active or not: the first root of its first name, then the rest below it.
engine::Object* Find_Anywhere(const engine::World& world, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string root_name = path.substr(0, slash);
    for (engine::Object* root : world.roots()) {
        if (root->name == root_name) {
            return slash == std::string::npos ? root : root->find_child(path.substr(slash + 1));
        }
    }
    return nullptr;
}

/// The first object named NAME at or below NODE, active or not.
engine::Object* Find_Named(engine::Object& node, const std::string& name) {
    if (node.name == name) {
        return &node;
    }
    for (engine::Object* child : node.children()) {
        if (engine::Object* found = Find_Named(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

/// The wardrobe's parts made one per entry: every tab's tab, page and colour category, a variant's tile
/// with its buttons and a swatch.
std::vector<std::string> Wardrobe_Paths() {
    std::vector<std::string> paths;
    for (const Wardrobe_Tab& tab : WARDROBE_TABS) {
        paths.push_back(Wardrobe_Part(WARDROBE_TAB_PREFIX, tab.name));
        const std::string page = Wardrobe_Part(WARDROBE_PAGE_PREFIX, tab.name);
        paths.push_back(page);
        paths.push_back(page + "/" + WARDROBE_TILE_PREFIX + "0/" + SELECT_BUTTON);
        paths.push_back(page + "/" + WARDROBE_TILE_PREFIX + "0/" + BUY_BUTTON);
        paths.push_back(Wardrobe_Part(WARDROBE_CATEGORY_PREFIX, Clothes_Type_Name(tab.type)));
    }
    paths.push_back(Wardrobe_Part(WARDROBE_SWATCH_PREFIX, "0"));
    return paths;
}

struct Scene_Paths {
    const char* scene;
    std::vector<std::string> paths;
};

std::vector<Scene_Paths> Paths_By_Scene() {
    std::vector<std::string> menu = {CANVAS_PATH,
                                     MENU_BOTTOM_BAR,
                                     MENU_MAIN_BUTTON,
                                     MENU_CHARACTER_BUTTON,
                                     MENU_WARDROBE_BUTTON,
                                     MENU_PANELS,
                                     MENU_MAIN_PAGE,
                                     MENU_PLAY_BUTTON,
                                     MENU_WAITING_BUTTON,
                                     MENU_WHEEL_BUTTON,
                                     MENU_CHARACTER_PANEL,
                                     MENU_NEXT_CHARACTER,
                                     MENU_PREVIOUS_CHARACTER,
                                     MENU_CHARACTER_STATE,
                                     MENU_CHARACTER_SELECT,
                                     MENU_CHARACTER_BUY,
                                     MENU_WARDROBE_PANEL,
                                     MENU_SETTINGS_POPUP,
                                     MENU_SETTINGS_CLOSE,
                                     MENU_WHEEL_POPUP,
                                     MENU_WHEEL,
                                     MENU_WHEEL_CLOSE,
                                     MENU_ANNOUNCEMENT_POPUP,
                                     MENU_ANNOUNCEMENT_CLOSE,
                                     std::string(MENU_WARDROBE_PANEL) + "/" + WARDROBE_COLOUR_PANEL};
    for (const std::string& path : Wardrobe_Paths()) {
        menu.push_back(path);
    }
    return {{MAIN_MENU_SCENE_NAME, menu},
            {GAME_SCENE_NAME,
             {CANVAS_PATH, TUTORIAL, TUTORIAL_MAIN_CLOSE, TUTORIAL_POPUP_CLOSE, ADVERT_CARD, ADVERT_CLOSE, END_SCREEN,
              END_CLAIM_BUTTON, END_DOUBLED_CLAIM_BUTTON, END_CONTINUE_BUTTON}}};
}

class ElementPaths : public ::testing::Test {
  protected:
    /// A world of its own with SCENE built from the authored assets.
    std::unique_ptr<engine::World> world_with(const char* scene) {
        auto world = std::make_unique<engine::World>(engine::WorldDesc{.seed = 2, .assets = &assets});
        Register_Scenes(*world);
        world->system<engine::AudioSystem>().load_sound_bank(assets);
        EXPECT_TRUE(world->load_scene_now(scene)) << scene;
        return world;
    }
    engine::Assets assets{KALABALIK_ASSET_DIR};
};

TEST_F(ElementPaths, EveryPathOfAScenesInterfaceLeadsToAPart) {
    for (const Scene_Paths& entry : Paths_By_Scene()) {
        SCOPED_TRACE(entry.scene);
        const std::unique_ptr<engine::World> world = world_with(entry.scene);
        for (const std::string& path : entry.paths) {
            EXPECT_NE(Find_Anywhere(*world, path), nullptr) << path;
        }
    }
}

// The name panel is looked for by its name alone, wherever the menu puts it, and its parts below it.
TEST_F(ElementPaths, TheNamePanelsKeysAndButtonsHangUnderIt) {
    const std::unique_ptr<engine::World> world = world_with(MAIN_MENU_SCENE_NAME);
    engine::Object* canvas = Find_Anywhere(*world, CANVAS_PATH);
    ASSERT_NE(canvas, nullptr);
    engine::Object* panel = Find_Named(*canvas, NAME_PANEL);
    ASSERT_NE(panel, nullptr);
    for (const std::string& part : {std::string(NAME_PANEL_KEYS) + "/" + NAME_PANEL_KEY_PREFIX + "O",
                                    std::string(NAME_PANEL_KEYS) + "/" + NAME_PANEL_KEY_PREFIX + "İ",
                                    std::string(NAME_PANEL_CONFIRM), std::string(NAME_PANEL_CLOSE)}) {
        EXPECT_NE(panel->find_child(part), nullptr) << part;
    }
}

// A builder names a part by its path's last name, which ends its path.
TEST(ElementName, IsThePathsLastName) {
    struct Case {
        const char* path;
        std::string name;
    };
    for (const Case& c : {Case{"Canvas", "Canvas"}, Case{"Canvas/Bottom_Bar", "Bottom_Bar"},
                          Case{"Canvas/End_Screen/Card/Button_x2", "Button_x2"}, Case{"Tiles/Tile_", "Tile_"}}) {
        EXPECT_EQ(Element_Name(c.path), c.name) << c.path;
    }
}

} // namespace
