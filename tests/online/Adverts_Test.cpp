// The rewarded advert: shown on the in-game card once loaded, 100 coins for each reward earned, paid on
// the main thread exactly once, whatever thread or order the events come in.
#include "Online_Fixture.h"
#include "online/Advert_Card.h"
#include "online/GMA_Rew.h"
#include "platform/ui/TextLabel.h"
#include "state/Stored_Keys.h"

#include <atomic>
#include <limits>

namespace {

using online_test::step_seconds;
using online_test::step_until;

// Follows a rewarded advert from loading through showing and closing to payment, with frames
// stepped by hand. The fixture joins GMA_Rew to a desktop advert with a short countdown, shown on
// a card, while Racing_Adverts stands in for an SDK that raises its events on other threads. A
// reward reaches the Coin total, the wallet it pays into and the stored Wallet_Money during a
// later step, and a close brings the next advert. The last test calls the payment directly to try
// its limits.
class AdvertsTest : public online_test::Online_Fixture {
  protected:
    AdvertsTest() {
        engine::OnlineServices& services = world.system<engine::OnlineServices>();
        // Put in place before GMA_Rew exists, so its first advert already comes from here. The
        // half-second countdown is what the waits below are measured against: 0.6 s is past it,
        // 0.2 s is not.
        services.replace_adverts(std::make_unique<engine::DesktopAdverts>(
            engine::DesktopAdvertsDesc{.load_ms = 10, .countdown_seconds = 0.5}));
        engine::Object& holder = world.create_object("Advert_Card");
        engine::Object& overlay = world.create_object("Advert_Overlay", &holder);
        auto& label = world.create_object("Advert_Countdown", &overlay).add_component<engine::TextLabel>();
        // Hidden from the start, so overlay_open turns true only once an advert is shown.
        overlay.set_active(false);
        card = &holder.add_component<Advert_Card>();
        card->Overlay = engine::Ref<engine::Object>(overlay);
        card->Countdown_Text = engine::Ref<engine::TextLabel>(label);
        engine::Object& holder_of_rew = world.create_object("GMA_Rew");
        holder_of_rew.set_active(false); // the authored unit is set before the component wakes
        rew = &holder_of_rew.add_component<GMA_Rew>();
        rew->Android_Unit_Id = "unit-1";
        rew->Pay_Into(&wallet);
        holder_of_rew.set_active(true);
    }
    bool overlay_open() const { return card->Overlay->active_self(); }
    void wait_loaded() {
        // ASSERT_TRUE leaves the function with a plain return, which is why this helper returns
        // void.
        ASSERT_TRUE(step_until(world, [this] { return rew->rewardedAd->is_loaded(); }));
    }

    Advert_Card* card = nullptr;
    GMA_Rew* rew = nullptr;
    int wallet = 40; ///< the balance the player spends
};

TEST_F(AdvertsTest, AWatchedAdvertPaysOnceAndTheNextOneLoadsAtOnce) {
    engine::LogCapture log;
    world.step_fixed();
    EXPECT_EQ(rew->adUnitId, "unit-1");
    rew->UserChoseToWatchAd(); // not loaded yet: nothing, no message
    EXPECT_FALSE(overlay_open());
    wait_loaded();
    ASSERT_TRUE(step_until(
        world, [&] { return log.count(engine::LogLevel::INFO, "HandleRewardedAdLoaded event received") == 1; }));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        rew->UserChoseToWatchAd();
        ASSERT_TRUE(overlay_open());
        // Half a second left shows as 1: the countdown rounds up.
        EXPECT_EQ(card->Countdown_Text->text, "Ödül için: 1");
        step_seconds(world, 0.6);
        ASSERT_TRUE(step_until(world, [&] { return state::Get(settings, state::Keys::Coin) == 100 * round; }));
        // The wallet starts at 40, so it holds 140 after the first round and 240 after the second,
        // while the Coin total goes from 100 to 200.
        EXPECT_EQ(wallet, 40 + 100 * round) << "the reward is coins the player can spend";
        EXPECT_EQ(state::Get(settings, state::Keys::Wallet_Money), wallet) << "and kept as such";
        EXPECT_EQ(card->Countdown_Text->text, "Ödül kazanıldı!");
        // Kept only to compare addresses. It is not dereferenced after the close, when the advert
        // may be gone.
        const auto* watched = rew->rewardedAd.get();
        card->Close_It();
        EXPECT_FALSE(overlay_open());
        ASSERT_TRUE(step_until(world, [&] { return rew->rewardedAd.get() != watched; }));
        wait_loaded();
        // Gives a second payment for the same advert time to show up before the total is checked
        // again.
        step_seconds(world, 0.2);
        EXPECT_EQ(state::Get(settings, state::Keys::Coin), 100 * round);
    }
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "+100 Coin added"), 2);
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "HandleRewardedAdClosed event received"), 2);
}

TEST_F(AdvertsTest, ClosingBeforeTheCountdownEndsPaysNothing) {
    world.step_fixed();
    wait_loaded();
    rew->UserChoseToWatchAd();
    step_seconds(world, 0.2);
    card->Close_It();
    // Far longer than the 0.3 s left on the countdown, so one that ran on after the close would
    // have paid by now.
    step_seconds(world, 1.0);
    ASSERT_TRUE(step_until(world, [&] { return rew->rewardedAd->is_loaded(); }));
    EXPECT_EQ(state::Get(settings, state::Keys::Coin), 0);
    EXPECT_EQ(wallet, 40);
}

TEST_F(AdvertsTest, ARewardEarnedJustBeforeTheSceneWentIsStillPaid) {
    world.step_fixed();
    wait_loaded();
    rew->UserChoseToWatchAd();
    step_seconds(world, 0.6);
    // The countdown has ended but the card was not closed, so the reward must not depend on the
    // close or on the component. The wallet belongs to the fixture and outlives the removal.
    world.remove(rew->object());
    ASSERT_TRUE(step_until(world, [&] { return state::Get(settings, state::Keys::Coin) == 100; }));
    EXPECT_EQ(wallet, 140) << "into the wallet too, though the component has gone";
}

// An advert SDK that raises its events on several threads at once, duplicated and out of order.
class Racing_Adverts final : public engine::RewardedAdverts {
  public:
    struct Advert final : engine::RewardedAdvert {
        engine::AdvertEvents events;
        void load() override {}
        [[nodiscard]] bool is_loaded() const override { return true; }
        // Joins its threads before it returns, so every event of this advert has been raised once
        // the call that showed it is over. The order among the threads is left to chance.
        void show() override {
            std::vector<std::thread> threads;
            // The close comes first on one thread, rewards on three others, a second close last.
            threads.emplace_back([this] { events.closed(); });
            // Three rewards for one showing, of which one may be paid.
            for (int i = 0; i < 3; ++i) {
                threads.emplace_back([this] { events.earned_reward("coins", 100.0); });
            }
            threads.emplace_back([this] { events.closed(); });
            for (auto& thread : threads) {
                thread.join();
            }
        }
    };
    // Each advert keeps its own events, so late or repeated ones can be told apart from those of
    // the next advert.
    std::shared_ptr<engine::RewardedAdvert> create(const std::string&, engine::AdvertEvents events) override {
        ++created;
        auto advert = std::make_shared<Advert>();
        advert->events = std::move(events);
        return advert;
    }
    void set_test_devices(std::vector<std::string> devices) override { test_devices = std::move(devices); }
    // Atomic, so adverts asked for from several threads at once would still be counted right.
    std::atomic<int> created{0};
    std::vector<std::string> test_devices;
};

TEST(GMA_Rew_Events, EachAdvertPaysOnceWhateverThreadOrOrderItsEventsComeIn) {
    engine::World world;
    auto adverts = std::make_unique<Racing_Adverts>();
    // Taken before the pointer is moved into the service, which owns the object from then on.
    Racing_Adverts& sdk = *adverts;
    world.system<engine::OnlineServices>().replace_adverts(std::move(adverts));
    auto& rew = world.create_object("GMA_Rew").add_component<GMA_Rew>();
    world.step_fixed();
    ASSERT_EQ(sdk.created, 1);
    for (int shown = 1; shown <= 3; ++shown) {
        rew.UserChoseToWatchAd();
        // The events have all been raised, yet the total still stands at the previous round's
        // value: payment waits for a step on the main thread.
        EXPECT_EQ(state::Get(world.settings(), state::Keys::Coin), 100 * (shown - 1)) << "paid off the main thread";
        world.step_fixed();
        world.step_fixed();
        EXPECT_EQ(state::Get(world.settings(), state::Keys::Coin), 100 * shown);
        // One advert from the first step plus one for each showing, so 2, 3 and 4, although every
        // showing closes twice.
        EXPECT_EQ(sdk.created, shown + 1) << "a repeated close loaded more than one advert";
    }
    rew.RequestForTestDevices();
    EXPECT_EQ(sdk.test_devices, world.system<engine::OnlineServices>().advert_test_devices);
}

TEST(GMA_Rew_Reward, TheRewardKeepsAFullCoinTotalFullAndTakesADebtAsNone) {
    struct Case {
        int stored;
        int paid;
    };
    // Each pair is the balance before and after 100 coins. A full balance stays full, one 50 short
    // of full stops at the limit, -40 counts as 0 and gives 100 rather than 60, and 250 becomes
    // 350.
    for (const Case test_case : {Case{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                                 Case{std::numeric_limits<int>::max() - 50, std::numeric_limits<int>::max()},
                                 Case{-40, GMA_Rew::REWARD_COINS}, Case{250, 250 + GMA_Rew::REWARD_COINS}}) {
        SCOPED_TRACE(test_case.stored);
        engine::World world;
        state::Set(world.settings(), state::Keys::Coin, test_case.stored);
        int wallet = test_case.stored;
        GMA_Rew::Pay_Reward(world, &wallet);
        EXPECT_EQ(state::Get(world.settings(), state::Keys::Coin), test_case.paid);
        EXPECT_EQ(wallet, test_case.paid);
        // Wallet_Money was not set beforehand and no frame has run, so Pay_Reward must have stored
        // it itself.
        EXPECT_EQ(state::Get(world.settings(), state::Keys::Wallet_Money), test_case.paid);
    }
}

} // namespace
