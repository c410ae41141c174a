#pragma once
// The end screen's coin reward: an amount drawn once per end screen (kept in the stored "Claim_Size"
// while the screen lives; a stored amount outside the range below is drawn anew), claimed once, plain or
// doubled, with a burst of coins flying to the coin counter. A plain claim adds the amount to the wallet
// and to the stored "Coin"; a doubled claim adds twice the amount to the wallet only. Either hides both
// claim buttons and shows the continue button at once, so the next step is always on screen. Every sum
// stops at the integer maximum (state/Saturating.h).
// A second press of either claim button pays nothing: the screen pays once.

#include "platform/core/Object.h"

#include <vector>

namespace engine {
class TextLabel;
}
struct Monetary_System_Class;
class Final_Panel;

/// The claim amount is drawn from this range, both ends included.
inline constexpr int CLAIM_LOWEST = 100;
inline constexpr int CLAIM_HIGHEST = 499;

class Coin_Claim : public engine::ComponentBase<Coin_Claim> {
  public:
    ENGINE_COMPONENT(Coin_Claim)

    engine::Ref<engine::Object> Coin_Template;
    engine::Ref<engine::Object> Target_Coin; ///< the coin counter the coins fly to
    bool Claim_State = false;                ///< a burst is pending
    engine::Ref<engine::Object> Final_Panel; ///< the node the flying coins are placed under
    /// Flight seconds of coin i at entry i, counting coins from 1 (entry 0 is never read).
    std::vector<float> Times;
    int Coin_Number = 0;
    ::Monetary_System_Class* monetary_System_Class = nullptr;
    int Claim_Coin = 0;
    engine::Ref<engine::TextLabel> Coin_Text;
    engine::Ref<::Final_Panel> final_Panel;

    /// Draws the amount when none is stored, and shows it.
    void awake() override;
    /// The next end screen draws a new amount.
    void on_disable() override;
    /// Launches a pending burst.
    void update() override;

    void Claim_It();
    void Claim_It_X2();
    /// Shows the end screen's continue button.
    void Delay_Menu();
    ENGINE_OPERATIONS(Coin_Claim, Claim_It, Claim_It_X2, Delay_Menu)

    [[nodiscard]] bool Claimed() const { return m_claimed; }

  private:
    /// False (and nothing done) when this screen has already paid.
    bool Take_Claim();
    /// Into the wallet, the coins the player can spend.
    void Pay(int coins);
    void Launch_Burst();

    bool m_claimed = false;
};
