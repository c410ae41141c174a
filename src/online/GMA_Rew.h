#pragma once
// The rewarded advert of the end screen: loads one at creation, shows it when asked (if it has loaded),
// pays 100 coins into the wallet (the balance the player spends; see `Pay_Into`) and the stored "Coin"
// tally when the viewer earns the reward, and loads the next when one is closed.
//
// The advert's events may come on any thread and in any order: each is handed to the main thread
// before it touches anything, a reward is paid at most once per advert (a repeated reward event of
// the same advert pays nothing more), a reward earned before the component went away is still paid,
// and only the close of the current advert starts the next load.

#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace engine {
class RewardedAdvert;
}

class GMA_Rew : public engine::ComponentBase<GMA_Rew> {
  public:
    ENGINE_COMPONENT(GMA_Rew)

    static constexpr int REWARD_COINS = 100;

    std::shared_ptr<engine::RewardedAdvert> rewardedAd;
    std::string adUnitId;
    std::string Android_Unit_Id; ///< authored; empty: the project's advert unit (OnlineServices)

    void awake() override;
    std::shared_ptr<engine::RewardedAdvert> CreateAndLoadRewardedAd(const std::string& unitId);
    /// Shows the advert if it has loaded; otherwise nothing.
    void UserChoseToWatchAd();
    void RequestForTestDevices();
    void HandleRewardedAdLoaded();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    ENGINE_OPERATIONS(GMA_Rew, UserChoseToWatchAd, RequestForTestDevices)

    /// Rewards go into WALLET, the live balance the shops spend (the wallet record's Money, which outlives
    /// the scene); without one they reach the stored "Wallet_Money" alone.
    void Pay_Into(int* wallet) { *m_wallet = wallet; }

    /// Pays the reward into WALLET (may be null) and the stored coins (main thread); the one way an advert pays.
    static void Pay_Reward(engine::World& world, int* wallet);

  private:
    // Shared with the reward callbacks, so a reward earned just before the component went still finds it.
    std::shared_ptr<int*> m_wallet = std::make_shared<int*>(nullptr);
};
