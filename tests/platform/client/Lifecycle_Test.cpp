// The app's lifecycle as a phone drives it: every way of going away commits the stored settings at once,
// silences the sound and lets go of held fingers; coming back gives the sound back. Losing the keyboard
// alone is not going away. The system ending
// the app, or warning that memory runs low, commits too.

#include "Project_Font.h"
#include "platform/audio/AudioSystem.h"
#include "platform/client/Client.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/settings/Settings.h"

#include <SDL2/SDL.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Only queues the event; suspension and commits are checked after the poll_events() that handles
// it.
void push_app_event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

void push_window_event(Uint8 which) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    SDL_PushEvent(&event);
}

// Both halves must concern the same cause, because a return event for another cause would leave
// the client suspended.
struct LeaveCase {
    const char* name;
    std::function<void()> leave;
    std::function<void()> come_back;
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        settings = engine::Settings::open(folder / "prefs.db");
        // The world gets a plain pointer to the settings, so they must be opened before it and
        // outlive it.
        world = std::make_unique<engine::World>(engine::WorldDesc{.settings = settings.get()});
        audio().set_master_volume(0.8f);
        const engine::ClientDesc desc{
            .offscreen = true, .width = 90, .height = 160, .vsync = false, .font = project_font()};
        ASSERT_TRUE(client().open(desc).ok());
    }
    void TearDown() override {
        // The world goes first because it still points at the settings. The settings go next,
        // before the folder holding their file is deleted.
        world.reset();
        settings.reset();
        std::filesystem::remove_all(folder);
    }
    engine::Client& client() { return world->system<engine::Client>(); }
    engine::AudioSystem& audio() { return world->system<engine::AudioSystem>(); }
    /// What a fresh process would read from the file now (the game killed at this moment).
    int32_t stored_on_disk(const char* key) { return engine::Settings::open(folder / "prefs.db")->get_int(key, -1); }

    // The random suffix keeps test processes running at the same time out of each other's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kalabalik_lifecycle_" + std::to_string(std::random_device{}()));
    std::unique_ptr<engine::Settings> settings;
    std::unique_ptr<engine::World> world;
};

TEST_F(LifecycleTest, EveryWayOfGoingAwayCommitsSilencesAndReleasesThenComingBackResumes) {
    const LeaveCase cases[] = {
        {"will enter background", [] { push_app_event(SDL_APP_WILLENTERBACKGROUND); },
         [] { push_app_event(SDL_APP_WILLENTERFOREGROUND); }},
        {"did enter background", [] { push_app_event(SDL_APP_DIDENTERBACKGROUND); },
         [] { push_app_event(SDL_APP_DIDENTERFOREGROUND); }},
        {"minimised", [] { push_window_event(SDL_WINDOWEVENT_MINIMIZED); },
         [] { push_window_event(SDL_WINDOWEVENT_RESTORED); }},
        {"hidden", [] { push_window_event(SDL_WINDOWEVENT_HIDDEN); }, [] { push_window_event(SDL_WINDOWEVENT_SHOWN); }},
    };
    engine::Input& input = world->system<engine::Input>();
    int32_t coins = 100;
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        input.touch_began(7, {10, 10});
        world->step(1.0f / 60.0f);
        ASSERT_EQ(input.touch_count(), 1u);
        ++coins;
        settings->set_int("coins", coins); // mid-frame: the frame's own commit has not come yet
        ASSERT_NE(stored_on_disk("coins"), coins);

        c.leave();
        ASSERT_TRUE(client().poll_events());
        EXPECT_TRUE(client().is_suspended());
        EXPECT_EQ(stored_on_disk("coins"), coins);
        EXPECT_FALSE(settings->has_pending_changes());
        EXPECT_TRUE(audio().silenced());
        EXPECT_EQ(audio().output_gain(), 0.0f);
        audio().set_master_volume(0.6f); // the settings panel may still be applied meanwhile
        EXPECT_EQ(audio().output_gain(), 0.0f);
        world->step(1.0f / 60.0f);
        const engine::Touch* finger = input.find_touch(7);
        ASSERT_NE(finger, nullptr);
        EXPECT_EQ(finger->phase, engine::TouchPhase::ENDED) << "a finger held when the app went away is let go";
        world->step(1.0f / 60.0f);

        c.come_back();
        ASSERT_TRUE(client().poll_events());
        EXPECT_FALSE(client().is_suspended());
        EXPECT_FALSE(audio().silenced());
        EXPECT_FLOAT_EQ(audio().output_gain(), 0.6f);
        audio().set_master_volume(0.8f);
    }
}

// A window that is still on screen plays on when another window takes the keyboard: without a window
// manager focus may never come back. What was held is let go, since its release goes to the other window.
TEST_F(LifecycleTest, AVisibleWindowThatOnlyLosesFocusPlaysOnAndLetsGoOfWhatWasHeld) {
    engine::Input& input = world->system<engine::Input>();
    input.touch_began(7, {10, 10});
    world->step(1.0f / 60.0f);
    ASSERT_EQ(input.touch_count(), 1u);

    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(client().poll_events());
    EXPECT_FALSE(client().is_suspended());
    EXPECT_TRUE(client().is_visible());
    EXPECT_FALSE(audio().silenced());
    EXPECT_FLOAT_EQ(audio().output_gain(), 0.8f);
    world->step(1.0f / 60.0f);
    const engine::Touch* finger = input.find_touch(7);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->phase, engine::TouchPhase::ENDED);

    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(client().poll_events());
    EXPECT_FALSE(client().is_suspended());
}

TEST_F(LifecycleTest, TheSystemEndingTheAppOrRunningLowOnMemoryCommitsAtOnce) {
    settings->set_int("coins", 5);
    push_app_event(SDL_APP_LOWMEMORY);
    EXPECT_TRUE(client().poll_events());
    EXPECT_EQ(stored_on_disk("coins"), 5);
    // A second value is needed because 5 is already on disk, so only a new commit on termination
    // can produce 6.
    settings->set_int("coins", 6);
    push_app_event(SDL_APP_TERMINATING);
    EXPECT_FALSE(client().poll_events()) << "the system ending the app ends the loop";
    EXPECT_EQ(stored_on_disk("coins"), 6);
}

// Minimising and entering the background are held as separate causes. Restoring the window clears
// the first only, so the client stays suspended and silent until the foreground event clears the
// second.
TEST_F(LifecycleTest, ComingBackFromOneCauseStaysSuspendedWhileAnotherHolds) {
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    push_app_event(SDL_APP_WILLENTERBACKGROUND);
    ASSERT_TRUE(client().poll_events());
    push_window_event(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(client().poll_events());
    EXPECT_TRUE(client().is_suspended());
    EXPECT_EQ(audio().output_gain(), 0.0f);
    // The background was entered with the "will" event and is left with the "did" event, so either
    // foreground event has to end that one cause.
    push_app_event(SDL_APP_DIDENTERFOREGROUND);
    ASSERT_TRUE(client().poll_events());
    EXPECT_FALSE(client().is_suspended());
    EXPECT_FLOAT_EQ(audio().output_gain(), 0.8f);
}

} // namespace
