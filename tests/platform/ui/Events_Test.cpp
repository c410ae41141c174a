/*
 * Simulates presses, drags and touches and checks which control reacts, what becomes selected and
 * when listeners hear of it. The fixture-based tests build controls under one canvas, feed pointer
 * or touch state into the input and run a frame before checking the result. Button clicks land by
 * name in a shared list, so its order shows who was hit first. The last test builds its own world
 * and gathers phases, listener calls and updates in one journal, which shows their order within a
 * frame.
 */
#include "Ui_Fixture.h"
#include "platform/base/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

using engine::Button;
using engine::Image;
using engine::Object;
using engine::Vec2;

namespace {

class EventsTest : public UiFixture {
  protected:
    /// A button with an image, counting its clicks.
    Button& button(const std::string& name, Object& parent, const RectDesc& desc = {.size = {200, 100}}) {
        Object& node = element(name, parent, desc);
        node.add_component<Image>();
        Button& made = node.add_component<Button>();
        // The name is captured by value, which copies the string behind the reference, so the
        // listener still has it after button() returns.
        made.add_listener([this, name] { clicks.push_back(name); });
        return made;
    }
    std::vector<std::string> clicks;
};

// Middle of the 1080 by 1920 screen, with y growing upwards. A 200 by 100 button placed there
// covers x 440..640 and y 910..1010.
constexpr Vec2 CENTRE{540, 960};

} // namespace

TEST_F(EventsTest, PressedButtonIsTheSelectionDuringItsListenersAndStaysAfter) {
    Button& play = button("Play_Button", canvas_object);
    Button& shop = button("Shop_Button", canvas_object, {.position = {0, 400}, .size = {200, 100}});
    Object* seen_during_click = nullptr;
    // Reads the selection from inside the click, to show that it is already set when the listeners
    // run and not just afterwards.
    play.add_listener([&] { seen_during_click = events.current_selected.get(); });

    input.set_pointer(CENTRE, true);
    step();
    EXPECT_TRUE(clicks.empty()) << "a click needs the release";
    EXPECT_EQ(events.current_selected.get(), &play.object());
    EXPECT_TRUE(play.is_pressed());
    EXPECT_EQ(play.tint(), play.pressed_color);
    // The release lands at (570, 940), away from the press point but still within the button, so
    // it counts as a click.
    input.set_pointer(CENTRE + Vec2{30, -20}, false);
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play_Button"}));
    EXPECT_EQ(seen_during_click, &play.object());
    EXPECT_FALSE(play.is_pressed());
    step();
    EXPECT_EQ(events.current_selected.get(), &play.object()) << "the selection outlives the click";

    tap(CENTRE + Vec2{0, 400});
    EXPECT_EQ(events.current_selected.get(), &shop.object());
    tap({20, 20});
    EXPECT_EQ(events.current_selected.get(), nullptr) << "pressing empty space clears the selection";

    // Press on Play, release in the corner. The count stays at 2, one from Play and one from Shop,
    // yet Play is selected because the selection follows the press and not the click.
    tap(CENTRE, {20, 20});
    EXPECT_EQ(clicks.size(), 2u) << "released away from the button: no click";
    EXPECT_EQ(events.current_selected.get(), &play.object());
}

// Both buttons sit on the same spot, with Front drawn later. A case alters Front, and one tap at
// the centre then shows whether Front takes it, blocks it or lets it through to Back.
TEST_F(EventsTest, InactiveDisabledAndNonInteractableButtonsIgnorePresses) {
    struct Case {
        const char* what;
        std::function<void(Button& front)> change;
        std::vector<std::string> clicked;
        const char* selected; // name or null
    };
    const Case cases[] = {
        {"as built, the front one wins", [](Button&) {}, {"Front"}, "Front"},
        {"not interactable: swallowed", [](Button& front) { front.interactable = false; }, {}, nullptr},
        {"inactive: the one behind gets it", [](Button& front) { front.object().set_active(false); }, {"Back"}, "Back"},
        {"button disabled, image still covers", [](Button& front) { front.set_enabled(false); }, {}, nullptr},
        {"image not a target: the control still is",
         [](Button& front) { front.object().get_component<Image>()->raycast_target = false; },
         {"Front"},
         "Front"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Button& back = button("Back", canvas_object);
        Button& front = button("Front", canvas_object);
        c.change(front);
        clicks.clear();
        tap(CENTRE);
        EXPECT_EQ(clicks, c.clicked);
        Object* selected = events.current_selected.get();
        EXPECT_EQ(selected != nullptr ? selected->name : "none", c.selected != nullptr ? c.selected : "none");
        EXPECT_FALSE(front.is_pressed());
        // Both go before the next case, whose buttons would otherwise share the spot with these.
        world.remove(back.object());
        world.remove(front.object());
    }
}

// Back spans x 240..840, Back_Child 440..640 and Front 590..790. The taps at x 620, 480 and 290
// therefore meet Front over Back_Child, the child over its parent, and Back alone. A tap gives one
// click to the top button and none to those underneath.
TEST_F(EventsTest, TopmostElementWins) {
    Button& back = button("Back", canvas_object, {.size = {600, 600}});
    button("Back_Child", back.object());
    button("Front", canvas_object, {.position = {150, 0}, .size = {200, 100}});

    tap(CENTRE + Vec2{80, 0});     // Front and Back_Child overlap here; Front is drawn later
    tap(CENTRE + Vec2{-60, 0});    // only Back_Child
    tap(CENTRE + Vec2{-250, 250}); // only Back
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back_Child", "Back"}));

    Object& popup_canvas_object = world.create_object("Popup_Canvas");
    popup_canvas_object.add_component<engine::Canvas>().sort_order = 1;
    button("Popup", popup_canvas_object);
    canvas.sort_order = 0;
    // Ties with the main canvas at 0 but comes later, so the popup has to win by its sort order
    // rather than by being the newest canvas.
    world.create_object("Later_Canvas").add_component<engine::Canvas>(); // enabled later, sort order 0
    clicks.clear();
    tap(CENTRE);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup"})) << "the higher sort order is on top";
}

// A button whose right half lies under something drawn after it: a tap there goes to what is on top, or
// nowhere, unless the cover is marked as letting taps through; the left half is the button's.
TEST_F(EventsTest, ACoveredStripOfAButtonTakesNoTapsAndItsUncoveredPartDoes) {
    struct Case {
        const char* cover;
        std::function<void(Object& cover)> make;
        std::vector<std::string> covered_strip_clicks;
    };
    const Case cases[] = {
        {"another button",
         [this](Object& cover) {
             cover.add_component<Image>();
             cover.add_component<Button>().add_listener([this] { clicks.push_back("Cover"); });
         },
         {"Cover"}},
        {"an opaque panel", [](Object& cover) { cover.add_component<Image>().color = engine::Color::black(); }, {}},
        {"a transparent panel that catches", [](Object& cover) { cover.add_component<Image>().color.a = 0.0f; }, {}},
        {"a panel marked to let taps through",
         [](Object& cover) { cover.add_component<Image>().raycast_target = false; },
         {"Lower"}},
        {"a label", [](Object& cover) { cover.add_component<engine::TextLabel>().text = "DEVAM"; }, {"Lower"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        // Lower covers x 440..640 and Cover 540..740, so they share 540..640. The tap at x 590
        // falls in that strip, and the one at 490 meets Lower alone.
        Button& lower = button("Lower", canvas_object, {.size = {200, 100}});
        Object& cover = element("Cover", canvas_object, {.position = {100, 0}, .size = {200, 100}});
        c.make(cover);
        clicks.clear();
        tap(CENTRE + Vec2{50, 0}); // the covered half
        EXPECT_EQ(clicks, c.covered_strip_clicks);
        EXPECT_FALSE(lower.is_pressed());
        clicks.clear();
        tap(CENTRE + Vec2{-50, 0}); // the half still in view
        EXPECT_EQ(clicks, (std::vector<std::string>{"Lower"}));
        world.remove(lower.object());
        world.remove(cover);
        step();
    }
}

TEST_F(EventsTest, LabelOnAButtonPassesThePressToTheButton) {
    Button& buy = button("Buy_Button", canvas_object);
    Object& price = element("Price", buy.object(), {.size = {80, 40}});
    // Makes the label a target itself, so the press hits it and has to travel up to the button.
    // Left at its default the label would let the tap through, as the covered-strip cases show,
    // and this path would go untested.
    price.add_component<engine::TextLabel>().raycast_target = true;
    tap(CENTRE);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Buy_Button"}));
    EXPECT_EQ(events.current_selected.get(), &buy.object()) << "the selection is the button, not the label";
}

TEST_F(EventsTest, SliderFollowsThePointerAndNotifiesOnChangeOnly) {
    Object& node = element("Music_Slider", canvas_object, {.size = {400, 40}}); // x 340..740
    auto& slider = node.add_component<engine::Slider>();
    std::vector<float> values;
    slider.add_listener([&](float value) { values.push_back(value); });

    // The value is the pointer's place along the 400-unit track: x 440 gives (440 - 340) / 400 =
    // 0.25 and 640 gives 0.75. At 900 the result is 1.4, held at 1, so 950 changes nothing and
    // adds no call. Both of those points lie off the track, yet the drag stays with the slider
    // that was pressed.
    input.set_pointer({440, 960}, true);
    step();
    input.set_pointer({640, 970}, true);
    step();
    input.set_pointer({900, 970}, true);
    step();
    input.set_pointer({950, 970}, true);
    step();
    input.set_pointer({950, 970}, false);
    step();
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f})) << "beyond the end stays 1 and is not repeated";
    EXPECT_EQ(events.current_selected.get(), &node);

    values.clear();
    // The drag left the value at 1, so this call notifies nobody. Then 0.5 is reported, 0.2 is
    // stored silently, and 7 is held at 1 and reported because it differs from 0.2.
    slider.set_value(1.0f);
    slider.set_value(0.5f);
    slider.set_value_without_notify(0.2f);
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);
    slider.set_value(7.0f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 1.0f}));

    slider.interactable = false;
    // A press at the left end would give 0 if the slider reacted, so a value still at 1 shows that
    // the tap was ignored.
    tap({340, 960});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST_F(EventsTest, SwitchFlipsOnClickAndNotifiesOnChangeOnly) {
    // No image is added here, so the toggle itself has to catch the tap.
    Object& node = element("Vibration_Toggle", canvas_object);
    auto& toggle = node.add_component<engine::Toggle>();
    Object& mark = element("Checkmark", node);
    toggle.checkmark = &mark;
    toggle.set_is_on_without_notify(false);
    std::vector<bool> states;
    toggle.add_listener([&](bool on) { states.push_back(on); });

    tap(CENTRE);
    EXPECT_TRUE(toggle.is_on());
    EXPECT_TRUE(mark.active_self());
    tap(CENTRE);
    EXPECT_FALSE(toggle.is_on());
    EXPECT_FALSE(mark.active_self());
    // The second tap already turned it off, so this makes no call. Turning it on silently makes
    // the last set_is_on(true) a repeat too, which leaves just the two changes made by taps.
    toggle.set_is_on(false);
    toggle.set_is_on_without_notify(true);
    toggle.set_is_on(true);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(EventsTest, TouchesPressIndependently) {
    button("Left", canvas_object, {.position = {-300, 0}, .size = {200, 100}});
    button("Right", canvas_object, {.position = {300, 0}, .size = {200, 100}});
    input.touch_began(1, CENTRE + Vec2{-300, 0});
    step();
    // Finger 2 goes down and up before a single step, so looking at the final state alone would
    // miss it. Finger 1 is still held and must not delay that click.
    input.touch_began(2, CENTRE + Vec2{300, 0});
    input.touch_ended(2, CENTRE + Vec2{300, 0}); // a tap within one frame
    step();
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"})) << "finger 1 is still down";
    input.touch_ended(1, CENTRE + Vec2{-300, 0});
    step();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right", "Left"}));
}

TEST_F(EventsTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    engine::LogCapture capture;
    Button& play = button("Play_Button", canvas_object);
    Button* removed_by_listener = &button("Other", canvas_object, {.position = {0, 300}, .size = {100, 100}});
    // Put at the front so that it throws before the helper's counting listener; the click recorded
    // afterwards proves that one exception does not stop the rest. The list it grows is the one
    // being run, and the object it removes lies away from the tap.
    play.on_click_listeners.insert(play.on_click_listeners.begin(), [&] {
        play.add_listener([] {}); // changing the list while it runs is safe
        world.remove(removed_by_listener->object());
        throw std::runtime_error("boom");
    });
    tap(CENTRE);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play_Button"}));
    EXPECT_EQ(capture.count(engine::LogItem::CALL_THREW, "boom"), 1);
    EXPECT_EQ(world.find("Canvas/Other"), nullptr);
}

// ---- the pointer phase

namespace {

using Journal = std::vector<std::string>;

/// Notes each phase it sees; made before the event system, so its note opens the phase.
class Phase_Journal : public engine::System {
  public:
    explicit Phase_Journal(engine::World& /*world*/) {}
    void run_phase(engine::Phase phase) override {
        switch (phase) {
        case engine::Phase::INPUT:
            journal.emplace_back("input");
            break;
        case engine::Phase::PHYSICS:
            journal.emplace_back("physics");
            break;
        case engine::Phase::POINTERS:
            journal.emplace_back("pointers");
            break;
        case engine::Phase::NAVIGATION:
            journal.emplace_back("navigation");
            break;
        case engine::Phase::ANIMATION:
            journal.emplace_back("animation");
            break;
        case engine::Phase::TWEENS:
            journal.emplace_back("tweens");
            break;
        case engine::Phase::DRAW:
            journal.emplace_back("draw");
            break;
        }
    }
    // Listeners and Update_Note write here too, so a place in the list means a place in time.
    Journal journal;
};

/// Notes its update and what the slider reads then.
struct Update_Note : engine::ComponentBase<Update_Note> {
    ENGINE_COMPONENT(Update_Note)
    Journal* journal = nullptr;
    const engine::Slider* slider = nullptr;
    // Rounds to the nearest tenth, so a value a hair under 0.7 still reads as 7 rather than 6.
    // Both pointers must be set before the first step, since neither is checked here.
    void update() override { journal->push_back("update " + std::to_string(int(slider->value() * 10.0f + 0.5f))); }
};

} // namespace

TEST(PointerPhase, ClicksAndDragsAreDispatchedAfterPhysicsAndBeforeTheUpdatesThatReadThem) {
    engine::World world;
    Journal& journal = world.system<Phase_Journal>().journal;
    engine::Input& input = world.system<engine::Input>();
    Object& canvas = world.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    Object& node = world.create_object("Slider", &canvas);
    node.add_component<engine::RectTransform>().size_delta = {1000, 100}; // x 40..1040
    auto& slider = node.add_component<engine::Slider>();
    slider.add_listener([&journal](float) { journal.emplace_back("change"); });
    Object& button_node = world.create_object("Button", &canvas);
    auto& button_rect = button_node.add_component<engine::RectTransform>();
    button_rect.anchored_position = {0, 400};
    button_rect.size_delta = {200, 100};
    button_node.add_component<Button>().add_listener([&journal] { journal.emplace_back("click"); });
    Object& noter = world.create_object("Noter");
    auto& note = noter.add_component<Update_Note>();
    note.journal = &journal;
    note.slider = &slider;
    world.step(1.0f / 60.0f);

    struct Frame {
        std::vector<engine::InputEvent> events;
        Journal expected; ///< between the physics note and the navigation note
    };
    const auto on_slider = [](float x) { return Vec2{40.0f + x * 1000.0f, 960.0f}; };
    const auto mouse = [](engine::InputEventKind kind, Vec2 position) {
        return engine::InputEvent{.kind = kind, .source = engine::PointerSource::MOUSE, .position = position};
    };
    const Vec2 on_button = CENTRE + Vec2{0, 400};
    // A drag, then a click, one event per frame. Releasing at 0.7 adds no "change" because the
    // value is the same, and pressing the button adds no "click" until the release.
    const Frame frames[] = {
        {{mouse(engine::InputEventKind::POINTER_DOWN, on_slider(0.2f))}, {"pointers", "change", "update 2"}},
        {{mouse(engine::InputEventKind::POINTER_MOVE, on_slider(0.7f))}, {"pointers", "change", "update 7"}},
        {{mouse(engine::InputEventKind::POINTER_UP, on_slider(0.7f))}, {"pointers", "update 7"}},
        {{mouse(engine::InputEventKind::POINTER_DOWN, on_button)}, {"pointers", "update 7"}},
        {{mouse(engine::InputEventKind::POINTER_UP, on_button)}, {"pointers", "click", "update 7"}},
    };
    for (const Frame& frame : frames) {
        for (const engine::InputEvent& event : frame.events) {
            input.push(event);
        }
        journal.clear();
        world.step(1.0f / 60.0f);
        ASSERT_EQ(journal.front(), "input");
        const auto begin = std::find(journal.begin(), journal.end(), "physics");
        const auto end = std::find(journal.begin(), journal.end(), "navigation");
        // Has to hold before the next check, which builds a range from begin + 1; with no physics
        // note that would start past the end.
        ASSERT_TRUE(begin != journal.end() && end != journal.end());
        // Takes what lies strictly between the two notes. A change or click dispatched outside
        // this stretch, or after the update, would fail the comparison.
        EXPECT_EQ(Journal(begin + 1, end), frame.expected);
    }
    EXPECT_GT(world.profile().pointers_us, 0.0) << "the pointer phase is timed on its own";
}
