/*
 * Keeps one rewarded advert in hand and turns its events into main-thread work. Creation loads an
 * advert, a request shows it, an earned reward pays, and a close builds the successor with the
 * same unit id. The flag, identity and wallet slot are shared with the callbacks, so they outlive
 * the call that made them.
 */
#include "online/GMA_Rew.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "state/Stored_Keys.h"

#include <atomic>

void GMA_Rew::awake() {
    if (Android_Unit_Id.empty()) {
        Android_Unit_Id = world().system<engine::OnlineServices>().advert_unit_id;
    }
    adUnitId = Android_Unit_Id;
    rewardedAd = CreateAndLoadRewardedAd(adUnitId);
}

std::shared_ptr<engine::RewardedAdvert> GMA_Rew::CreateAndLoadRewardedAd(const std::string& unitId) {
    engine::World& game = world();
    engine::MainThreadQueue& queue = game.main_thread();
    const engine::Ref<GMA_Rew> self(*this);
    // Each call makes its own flag, so the next advert can pay again.
    auto paid = std::make_shared<std::atomic<bool>>(false);
    // Filled in once the advert exists, so its close can tell it from a newer advert.
    auto identity = std::make_shared<const engine::RewardedAdvert*>(nullptr);
    engine::AdvertEvents events{
        .loaded =
            [&queue, self] {
                queue.post([self] {
                    if (GMA_Rew* rew = self.get()) {
                        rew->HandleRewardedAdLoaded();
                    }
                });
            },
        .failed_to_load = {},
        .earned_reward =
            [&queue, &game, paid, wallet = m_wallet](const std::string&, double) {
                // The exchange returns the old value: the first event gets false and goes on to
                // pay, a second gets true and stops, even when two threads deliver them together.
                if (paid->exchange(true)) {
                    return;
                }
                // The slot is read when the payment runs, so a wallet given through Pay_Into after
                // the load still receives the coins.
                queue.post([&game, wallet] { Pay_Reward(game, *wallet); });
            },
        .closed =
            [&queue, self, identity] {
                queue.post([self, identity] {
                    GMA_Rew* rew = self.get();
                    if (rew != nullptr && rew->rewardedAd.get() == *identity) {
                        rew->HandleRewardedAdClosed();
                    }
                });
            },
    };
    std::shared_ptr<engine::RewardedAdvert> advert =
        game.system<engine::OnlineServices>().adverts().create(unitId, std::move(events));
    *identity = advert.get();
    // Loading starts after the identity is set, so an event the load causes finds it filled in.
    advert->load();
    return advert;
}

void GMA_Rew::UserChoseToWatchAd() {
    if (rewardedAd && rewardedAd->is_loaded()) {
        rewardedAd->show();
    }
}

void GMA_Rew::RequestForTestDevices() {
    engine::OnlineServices& services = world().system<engine::OnlineServices>();
    services.adverts().set_test_devices(services.advert_test_devices);
}

void GMA_Rew::HandleRewardedAdLoaded() {
    engine::log_info("HandleRewardedAdLoaded event received");
}

void GMA_Rew::HandleUserEarnedReward() {
    Pay_Reward(world(), *m_wallet);
}

void GMA_Rew::Pay_Reward(engine::World& world, int* wallet) {
    engine::Settings& settings = world.settings();
    // The branch picks where the balance grows; "Coin" grows in both cases, for example from 250
    // to 350.
    if (wallet != nullptr) {
        state::Pay_Into_Wallet(settings, *wallet, REWARD_COINS);
    } else {
        state::Add_Amount(settings, state::Keys::Wallet_Money, REWARD_COINS);
    }
    state::Add_Amount(settings, state::Keys::Coin, REWARD_COINS);
    engine::log_info("+100 Coin added");
}

void GMA_Rew::HandleRewardedAdClosed() {
    engine::log_info("HandleRewardedAdClosed event received");
    rewardedAd = CreateAndLoadRewardedAd(adUnitId);
}
