// Frame pacing: present keeps to the frame rate when the swap does not wait (the offscreen target's
// never does), never adds to frames that are already slow, and a hidden window sleeps until an event.

#include "Project_Font.h"
#include "platform/client/Client.h"
#include "platform/core/World.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

double milliseconds_since(Clock::time_point start) {
    return Milliseconds(Clock::now() - start).count();
}

void push_window_event(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

void push_app_event(SDL_EventType what) {
    SDL_Event event{};
    event.type = what;
    SDL_PushEvent(&event);
}

TEST(FramePacing, PresentKeepsToTheFrameRateWithoutSlowingSlowFrames) {
    struct Case {
        const char* name;
        int frame_rate;
        int work_milliseconds; ///< time each frame takes before it is presented
        double at_least;       ///< for 10 presents, milliseconds
        double under;
    };
    // 10 presents are 9 periods after the first; sleeps never end early, so the lower bounds are exact.
    const Case cases[] = {
        {"unpaced", 0, 0, 0.0, 100.0},
        {"50 a second", 50, 0, 9 * 20.0, 4 * 10 * 20.0},
        {"25 a second", 25, 0, 9 * 40.0, 4 * 10 * 40.0},
        // Frames of 25 ms at 50 a second are already past their period: no sleep on top (that would be 450 ms).
        {"slow frames", 50, 25, 10 * 25.0, 10 * 25.0 + 150.0},
    };
    for (const Case& c : cases) {
        engine::World world;
        engine::Client& client = world.system<engine::Client>();
        const engine::ClientDesc desc{
            .offscreen = true, .width = 64, .height = 64, .frame_rate = c.frame_rate, .font = project_font()};
        ASSERT_TRUE(client.open(desc).ok());
        EXPECT_EQ(client.refresh_rate(), 0) << "offscreen has no display to pace it";
        client.present(); // the first present starts the clock
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.work_milliseconds));
            client.present();
        }
        const double took = milliseconds_since(start);
        EXPECT_GE(took, c.at_least) << c.name;
        EXPECT_LT(took, c.under) << c.name;
    }
}

TEST(FramePacing, HiddenMinimisedOrBackgroundWindowIsNotVisibleUntilShownAgain) {
    struct Step {
        bool window_event;
        SDL_WindowEventID window;
        SDL_EventType app;
        bool visible_after;
    };
    const Step steps[] = {
        {true, SDL_WINDOWEVENT_HIDDEN, {}, false},
        {true, SDL_WINDOWEVENT_SHOWN, {}, true},
        {true, SDL_WINDOWEVENT_MINIMIZED, {}, false},
        {true, SDL_WINDOWEVENT_RESTORED, {}, true},
        {false, {}, SDL_APP_WILLENTERBACKGROUND, false},
        {true, SDL_WINDOWEVENT_EXPOSED, {}, false}, // still in the background
        {false, {}, SDL_APP_DIDENTERFOREGROUND, true},
    };
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    ASSERT_TRUE(client.open({.offscreen = true, .width = 64, .height = 64, .font = project_font()}).ok());
    ASSERT_TRUE(client.poll_events());
    EXPECT_TRUE(client.is_visible());
    int index = 0;
    for (const Step& step : steps) {
        step.window_event ? push_window_event(step.window) : push_app_event(step.app);
        ASSERT_TRUE(client.poll_events());
        EXPECT_EQ(client.is_visible(), step.visible_after) << "step " << index;
        ++index;
    }
    client.close();
    EXPECT_FALSE(client.is_visible());
}

TEST(FramePacing, WaitingForEventsSleepsUntilTheTimeoutOrTheNextEvent) {
    engine::World world;
    engine::Client& client = world.system<engine::Client>();
    ASSERT_TRUE(client.open({.offscreen = true, .width = 64, .height = 64, .font = project_font()}).ok());
    ASSERT_TRUE(client.poll_events()); // what opening the window queued
    push_window_event(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(client.poll_events());
    ASSERT_FALSE(client.is_visible());

    Clock::time_point start = Clock::now();
    EXPECT_TRUE(client.wait_events(60));
    EXPECT_GE(milliseconds_since(start), 55.0) << "nothing happened: it slept";
    EXPECT_FALSE(client.is_visible());

    std::thread shower([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        push_window_event(SDL_WINDOWEVENT_SHOWN); // SDL_PushEvent may be called from any thread
    });
    start = Clock::now();
    EXPECT_TRUE(client.wait_events(5000));
    const double woke_after = milliseconds_since(start);
    shower.join();
    EXPECT_LT(woke_after, 2000.0) << "the event woke it";
    EXPECT_TRUE(client.is_visible());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(client.wait_events(5000)) << "a quit while waiting ends the loop";
}

} // namespace
