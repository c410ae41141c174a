// The desktop advert provider: loads on its worker and raises its events there; a shown advert goes to
// the presenter, which earns and closes it once each.
#include "platform/services/RewardedAdverts.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

/// Waits until DONE holds; false only after two minutes (a hang, not a slow machine).
bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts the events of one advert. The fields are atomic because the provider raises events on its
// own thread while the test polls them. The callbacks keep a pointer to this object, so it must
// stay in place for as long as they can run.
struct Seen {
    std::atomic<int> loaded{0}, failed{0}, earned{0}, closed{0};
    std::atomic<bool> on_main_thread{false};
    // Taken at construction, so the object has to be made on the test's own thread.
    std::thread::id main = std::this_thread::get_id();
    engine::AdvertEvents events() {
        const auto note = [this] {
            if (std::this_thread::get_id() == main) {
                // Set once and never cleared, so a single event on the wrong thread is enough to
                // fail the check.
                on_main_thread = true;
            }
        };
        // The comma runs note() before the count goes up, so a test that sees the new count also
        // sees what note() recorded.
        return {.loaded = [this, note] { note(), ++loaded; },
                .failed_to_load = [this, note](const std::string&) { note(), ++failed; },
                .earned_reward = [this, note](const std::string&, double) { note(), ++earned; },
                .closed = [this, note] { note(), ++closed; }};
    }
};

TEST(DesktopAdverts, AnAdvertLoadsShowsEarnsOnceAndClosesOnTheWorker) {
    engine::DesktopAdverts provider({.load_ms = 20});
    std::vector<engine::AdvertShowing> shown;
    // A plain vector works without waiting because the test expects show() to call the presenter
    // before it returns.
    provider.set_presenter([&shown](engine::AdvertShowing showing) { shown.push_back(std::move(showing)); });
    Seen seen;
    auto advert = provider.create("unit", seen.events());
    advert->show(); // not loaded yet: nothing
    EXPECT_TRUE(shown.empty());
    advert->load();
    ASSERT_TRUE(wait_for([&seen] { return seen.loaded == 1; }));
    ASSERT_TRUE(advert->is_loaded());
    advert->show();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].unit_id, "unit");
    shown[0].earn();
    // The repeated earn and close calls must raise no second event.
    shown[0].earn();
    shown[0].close();
    shown[0].close();
    ASSERT_TRUE(wait_for([&seen] { return seen.closed == 1; }));
    // Leaves time for a surplus event to arrive; checking straight after the first close could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(seen.earned, 1);
    EXPECT_EQ(seen.closed, 1);
    EXPECT_FALSE(seen.on_main_thread) << "the desktop raises its events on its own thread";
    advert->show(); // used: nothing more
    EXPECT_EQ(shown.size(), 1u);
}

TEST(DesktopAdverts, WithoutAPresenterAShownAdvertClosesUnwatched) {
    // No presenter is set, so show() has nobody to hand the advert to and must still end in a
    // close, with no reward.
    engine::DesktopAdverts provider({.load_ms = 0});
    Seen seen;
    auto advert = provider.create("unit", seen.events());
    advert->load();
    ASSERT_TRUE(wait_for([&seen] { return seen.loaded == 1; }));
    advert->show();
    ASSERT_TRUE(wait_for([&seen] { return seen.closed == 1; }));
    EXPECT_EQ(seen.earned, 0);
}

TEST(DesktopAdverts, AFailedLoadIsReportedAndNeverShows) {
    engine::DesktopAdverts provider({.load_ms = 0, .fail_loads = true});
    Seen seen;
    auto advert = provider.create("unit", seen.events());
    advert->load();
    // Waiting for the failure first gives the two checks below a settled load to look at, not one
    // still under way.
    ASSERT_TRUE(wait_for([&seen] { return seen.failed == 1; }));
    EXPECT_FALSE(advert->is_loaded());
    EXPECT_EQ(seen.loaded, 0);
}

} // namespace
