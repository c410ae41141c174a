// Every screen shape a phone or tablet may have, and a window on its side: the round's interface, its
// end screen and the main menu keep each control and text inside the screen (and inside its safe area),
// and none of them lies over another. Each layout is drawn once offscreen at its size, so a text is
// judged by where its letters fall, not by its (often wider) box. Panels parked wholly off the screen
// (the menu's other pages, a carousel's far cards) are not on it and are left out; one cut by an edge
// is a fault. Each shape has a real device's density, and every text must be readable on it.

#include "Test_Tree.h"
#include "crowd/Crowd_Labels.h"
#include "crowd/Player.h"
#include "menus/Scene_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/client/Client.h"
#include "platform/client/Project_Font.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"
#include "round/Panel_Manager.h"
#include "round/Timer.h"
#include "scenes/Element_Paths.h"
#include "scenes/Scenes.h"
#include "state/Stored_Keys.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Shape {
    int width;
    int height;
    float pixels_per_inch;   ///< the density of the smallest device sold with this many pixels
    engine::SafeInsets safe; ///< a simulated notch and rounded corners
};

// Densities: a 4.5" 540×960 phone, 5" 720p, 5.5" 1080p, 6.4" 20:9, 6.8" 1440p, a 7.9" tablet, and
// windows on a monitor at 96 (a phone keeps the game upright, so only a window lies on its side).
const Shape SHAPES[] = {
    {540, 960, 245, {}},
    {720, 1280, 294, {}},
    {1080, 1920, 401, {}},
    {1080, 2400, 411, {}},
    {1440, 3200, 516, {}},
    {1536, 2048, 324, {}},
    {1920, 1080, 96, {}},
    {1280, 720, 96, {}},
    {1080, 2400, 411, {.left = 0, .top = 130, .right = 0, .bottom = 70}},
    {2400, 1080, 96, {.left = 130, .top = 0, .right = 70, .bottom = 0}},
};

/// The shortest line a player can read at arm's length: 2 mm is the line of an 11-point type.
constexpr float MIN_LINE_MM = 2.0f;

/// The sanitizer tree's shapes: the smallest phone, the tall one with a notch, and a window on its side with
/// insets (every branch of the layout: the text floor, the safe area, the landscape fit).
bool in_short_form(const Shape& shape) {
    return (shape.width == 540 && shape.height == 960) || shape.safe != engine::SafeInsets{};
}

std::string name_of(const Shape& shape) {
    std::string name = std::to_string(shape.width) + "x" + std::to_string(shape.height);
    if (shape.safe != engine::SafeInsets{}) {
        name += " with a notch";
    }
    return name;
}

/// What a player reads or presses: a control, or a text that is not part of a control.
struct Widget {
    std::string path;
    engine::Object* node;
    engine::Rect rect;
};

std::string path_of(const engine::Object& node) {
    return node.parent() == nullptr ? node.name : path_of(*node.parent()) + "/" + node.name;
}

bool is_control(const engine::Object& node) {
    for (const auto& component : node.components()) {
        if (dynamic_cast<const engine::Selectable*>(component.get()) != nullptr && component->is_active_and_enabled()) {
            return true;
        }
    }
    return false;
}

bool inside_control(const engine::Object& node) {
    for (const engine::Object* up = node.parent(); up != nullptr; up = up->parent()) {
        if (is_control(*up)) {
            return true;
        }
    }
    return false;
}

bool shows_text(const engine::Object& node) {
    const auto* label = node.get_component<engine::TextLabel>();
    return label != nullptr && label->is_active_and_enabled() && label->color.a > 0.05f &&
           label->text.find_first_not_of(" ") != std::string::npos;
}

bool contains(const engine::Object& ancestor, const engine::Object* node) {
    for (; node != nullptr; node = node->parent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

bool off_screen(const engine::Rect& rect, const Shape& shape) {
    return rect.max.x <= 0.0f || rect.min.x >= float(shape.width) || rect.max.y <= 0.0f ||
           rect.min.y >= float(shape.height);
}

/// The widgets on the screen; OVERLAPPING: those the overlap check compares (not the texts of controls).
std::vector<Widget> widgets_of(engine::World& world, const Shape& shape, bool overlapping, const engine::Object* only) {
    std::vector<Widget> found;
    for (engine::Canvas* canvas : world.system<engine::EventSystem>().canvases()) {
        for (engine::Object* node : canvas->draw_order()) {
            if (only != nullptr && !contains(*only, node)) {
                continue;
            }
            auto* rect = node->get_component<engine::RectTransform>();
            const bool control = is_control(*node);
            if (rect == nullptr || !(control || shows_text(*node)) || (overlapping && inside_control(*node))) {
                continue;
            }
            const engine::Rect where =
                control ? rect->screen_rect() : node->get_component<engine::TextLabel>()->drawn_rect;
            EXPECT_GT(where.width(), 0.0f) << path_of(*node) << " was not drawn";
            if (!off_screen(where, shape)) {
                found.push_back({path_of(*node), node, where});
            }
        }
    }
    return found;
}

/// Checks every widget (under ONLY, when given: a popup over the rest) against the screen's safe part
/// and against every other widget.
void expect_laid_out(engine::World& world, const Shape& shape, const std::string& screen,
                     const engine::Object* only = nullptr) {
    constexpr float SLACK = 1.0f; // pixels of rounding
    const engine::Rect safe{{shape.safe.left, shape.safe.bottom},
                            {float(shape.width) - shape.safe.right, float(shape.height) - shape.safe.top}};
    ASSERT_GE(widgets_of(world, shape, true, only).size(), 2u) << screen;
    for (const Widget& w : widgets_of(world, shape, false, only)) {
        EXPECT_TRUE(w.rect.min.x >= safe.min.x - SLACK && w.rect.min.y >= safe.min.y - SLACK &&
                    w.rect.max.x <= safe.max.x + SLACK && w.rect.max.y <= safe.max.y + SLACK)
            << screen << ": " << w.path << " [" << w.rect.min.x << "," << w.rect.min.y << " .. " << w.rect.max.x << ","
            << w.rect.max.y << "] leaves the screen's safe part";
    }
    const std::vector<Widget> widgets = widgets_of(world, shape, true, only);
    for (size_t i = 0; i < widgets.size(); ++i) {
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget& a = widgets[i];
            const Widget& b = widgets[j];
            if (contains(*a.node, b.node) || contains(*b.node, a.node)) {
                continue;
            }
            const float across = std::min(a.rect.max.x, b.rect.max.x) - std::max(a.rect.min.x, b.rect.min.x);
            const float up = std::min(a.rect.max.y, b.rect.max.y) - std::max(a.rect.min.y, b.rect.min.y);
            EXPECT_FALSE(across > SLACK && up > SLACK) << screen << ": " << a.path << " overlaps " << b.path;
        }
    }
}

const engine::Object* control_above(const engine::Object& node) {
    for (const engine::Object* up = node.parent(); up != nullptr; up = up->parent()) {
        if (is_control(*up)) {
            return up;
        }
    }
    return nullptr;
}

/// Every text on the screen (under ONLY, when given) has lines at least MIN_LINE_MM tall on the device,
/// and a control's own text stays on the control (a text grown to be readable must still fit it).
void expect_readable(engine::World& world, const Shape& shape, const std::string& screen,
                     const engine::Object* only = nullptr) {
    constexpr float ROUNDING_MM = 0.01f;
    for (const Widget& w : widgets_of(world, shape, false, only)) {
        const auto* label = w.node->get_component<engine::TextLabel>();
        if (label == nullptr || !shows_text(*w.node)) {
            continue;
        }
        const float line_pixels = label->drawn_rect.height() / float(label->split_lines().size());
        const float line_mm = line_pixels / shape.pixels_per_inch * 25.4f;
        EXPECT_GE(line_mm, MIN_LINE_MM - ROUNDING_MM)
            << screen << ": " << w.path << " '" << label->text << "' has lines " << line_mm << " mm tall";
        if (const engine::Object* control = control_above(*w.node)) {
            constexpr float SLACK = 1.0f;
            const engine::Rect box = control->get_component<engine::RectTransform>()->screen_rect();
            const engine::Rect& text = label->drawn_rect;
            EXPECT_TRUE(text.min.x >= box.min.x - SLACK && text.max.x <= box.max.x + SLACK &&
                        text.min.y >= box.min.y - SLACK && text.max.y <= box.max.y + SLACK)
                << screen << ": " << w.path << " '" << label->text << "' spills out of its control";
        }
    }
}

class ScreenShapes : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets}};
    Shape shape{};

    void SetUp() override {
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        state::Set_Flag(world.settings(), state::Keys::Tutorial_State);       // a player who has seen the tutorial
        state::Set(world.settings(), state::Keys::username, "abc123-Oyuncu"); // and has a tournament name
    }
    /// What the client does at each frame's start: every canvas gets the screen and its safe area.
    void apply_screen() {
        world.system<engine::RenderSystem>().screen = {shape.width, shape.height};
        for (engine::Canvas* canvas : world.system<engine::EventSystem>().canvases()) {
            canvas->screen_size = {float(shape.width), float(shape.height)};
            canvas->safe_insets = shape.safe;
            canvas->pixels_per_inch = shape.pixels_per_inch;
        }
    }
    /// Steps SECONDS at the fixed step, by frames: an open popup may have stopped game time.
    void step_seconds(double seconds) {
        const auto frames = static_cast<int>(seconds / double(world.time().fixed_step) + 0.5);
        for (int frame = 0; frame < frames; ++frame) {
            apply_screen();
            world.step_fixed();
        }
    }
    /// Draws the frame offscreen at the shape's size, which places every text.
    void draw() {
        engine::Client& client = world.system<engine::Client>();
        const engine::ClientResult opened = client.open({.offscreen = true,
                                                         .width = shape.width,
                                                         .height = shape.height,
                                                         .vsync = false,
                                                         .safe_insets = shape.safe,
                                                         .pixels_per_inch = shape.pixels_per_inch,
                                                         .font = project_font()});
        ASSERT_TRUE(opened.ok()) << opened.reason;
        world.step_fixed();
        client.close();
    }
    void for_each_shape(const std::function<void()>& check) {
        for (const Shape& each : SHAPES) {
            if (test_tree::SHORT_FORM && !in_short_form(each)) {
                continue;
            }
            shape = each;
            SCOPED_TRACE(name_of(shape));
            check();
        }
    }
};

TEST_F(ScreenShapes, TheRoundsInterfaceFitsEveryScreen) {
    for_each_shape([this] {
        ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
        step_seconds(5.5); // the countdown is over, the standings have settled after their first sort
        draw();
        expect_laid_out(world, shape, "round");
        expect_readable(world, shape, "round");
    });
}

// A round's banners (a rival out, the player out) lie over no text of the interface (the clock, the
// standings board) and clear of the crowd count over the player's leader.
TEST_F(ScreenShapes, TheRoundsBannersLieClearOfTheInterfaceAndTheCrowdCount) {
    for (const char* state : {"Positive", "Negative"}) {
        SCOPED_TRACE(state);
        for_each_shape([this, state] {
            ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
            step_seconds(5.5);
            Panel_Manager* panels = world.find_component<Panel_Manager>();
            ASSERT_NE(panels, nullptr);
            panels->Spawn_Eliminated_Popup(state);
            engine::Object* container = world.find("Canvas/Panel_Popup");
            ASSERT_NE(container, nullptr);
            ASSERT_GT(container->child_count(), 0u) << "the banner was placed";
            draw();
            expect_laid_out(world, shape, std::string("round with a banner, ") + state);
            const engine::TextLabel* banner = container->get_component_in_children<engine::TextLabel>(true);
            ASSERT_NE(banner, nullptr);
            const Player* player = world.find_component<Player>();
            ASSERT_NE(player, nullptr);
            const engine::TextLabel* count = player->Size_Text.get();
            const engine::Camera* camera = engine::Camera::main(world);
            ASSERT_NE(count, nullptr);
            ASSERT_NE(camera, nullptr);
            const Crowd_Labels::Box over_leader = Crowd_Labels::Label_Box(*camera, *count, count->object().position());
            const engine::Rect& text = banner->drawn_rect;
            const bool apart = text.min.y >= over_leader.top || text.max.y <= over_leader.bottom ||
                               text.min.x >= over_leader.right || text.max.x <= over_leader.left;
            EXPECT_TRUE(apart) << "banner [" << text.min.x << "," << text.min.y << " .. " << text.max.x << ","
                               << text.max.y << "] over the crowd count [" << over_leader.left << ","
                               << over_leader.bottom << " .. " << over_leader.right << "," << over_leader.top << "]";
        });
    }
}

TEST_F(ScreenShapes, TheEndScreenFitsEveryScreen) {
    for_each_shape([this] {
        ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
        step_seconds(5.0);
        Timer* clock = world.find_component<Timer>();
        ASSERT_NE(clock, nullptr);
        clock->timeRemaining = 1.0f;
        step_seconds(6.0);
        ASSERT_NE(world.find(END_SCREEN), nullptr);
        draw();
        expect_laid_out(world, shape, "end screen");
        expect_readable(world, shape, "end screen");
    });
}

// The widest a board may be: sixteen wide letters of a name (the name panel's most), six-figure points, the
// longest place and status lines.
void fill_board(engine::Object& popup) {
    const auto set = [&popup](const std::string& path, const std::string& text) {
        engine::Object* node = popup.find_child(path);
        ASSERT_NE(node, nullptr) << path;
        node->get_component<engine::TextLabel>()->text = text;
    };
    for (int row = 1; row <= 10; ++row) {
        const std::string path = "Dialog/Rows/Row_" + std::to_string(row) + "/";
        set(path + "Place", std::to_string(row) + ".");
        set(path + "Name", "WWWWWWWWWWWWWWWW");
        set(path + "Points", "999999");
    }
    set("Dialog/Own_Place", "Senin yerin: 200+.");
    set("Dialog/Status", "Sunucuya ulaşılamıyor");
}

TEST_F(ScreenShapes, EveryViewOfTheMainMenuFitsEveryScreen) {
    struct View {
        const char* name;
        const char* press;       ///< the button that opens it (null: the menu as it opens)
        const char* popup;       ///< a popup shown over the rest: only it is checked
        bool first_launch;       ///< the announcement greets a first launch
        bool full_board = false; ///< the leaderboard's every row filled with the widest texts it may show
    };
    const View views[] = {
        {"announcement", nullptr, MENU_ANNOUNCEMENT_POPUP, true},
        {"tournament name", nullptr, "Canvas/Username_Panel", false},
        {"main page", nullptr, nullptr, false},
        {"settings", "Canvas/Top_Bar/Settings_Button", MENU_SETTINGS_POPUP, false},
        {"wheel", MENU_WHEEL_BUTTON, MENU_WHEEL_POPUP, false},
        {"waiting", MENU_WAITING_BUTTON, "Canvas/Waiting_Popup", false},
        {"leaderboard", "Canvas/Panels/Main_Page/Leaderboard_Button", "Canvas/Leaderboard_Popup", false, true},
        {"characters", MENU_CHARACTER_BUTTON, nullptr, false},
        {"wardrobe", MENU_WARDROBE_BUTTON, nullptr, false},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        for_each_shape([this, &view] {
            if (view.first_launch) {
                state::Clear_Flag(world.settings(), state::Keys::Announcement_State);
            } else {
                state::Set_Flag(world.settings(), state::Keys::Announcement_State);
            }
            const bool naming = std::string_view(view.name) == "tournament name";
            if (naming) {
                state::Delete(world.settings(), state::Keys::username); // the panel shows until a name is chosen
            } else {
                state::Set(world.settings(), state::Keys::username, "abc123-Oyuncu");
            }
            ASSERT_TRUE(world.load_scene_now(MAIN_MENU_SCENE_NAME));
            step_seconds(1.0);
            if (view.press != nullptr) {
                engine::Object* button = world.find(view.press);
                ASSERT_NE(button, nullptr) << view.press;
                button->get_component<engine::Button>()->click();
                step_seconds(1.0); // panels slide in
            }
            engine::Object* popup = view.popup != nullptr ? world.find(view.popup) : nullptr;
            if (view.popup != nullptr) {
                ASSERT_NE(popup, nullptr) << view.popup << " is not shown";
            }
            if (view.full_board) {
                fill_board(*popup);
            }
            draw();
            expect_laid_out(world, shape, std::string("main menu, ") + view.name, popup);
            expect_readable(world, shape, std::string("main menu, ") + view.name, popup);
        });
    }
}

} // namespace
