#pragma once
// The in-game advert card: the desktop's rewarded advert, a full-screen overlay with a countdown and a
// close button.
//
// At creation it offers itself to the desktop advert provider as the place adverts are shown (the last
// card created is the one used). Showing an advert opens the overlay and counts down in real time (it
// runs while game time is stopped); at 0 the viewer has earned the reward. The close button closes the
// overlay and the advert, earned or not. The component sits on an always-active holder; the overlay is
// its own object, authored inactive.

#include "platform/core/Object.h"
#include "platform/services/RewardedAdverts.h"

namespace engine {
class TextLabel;
}

class Advert_Card : public engine::ComponentBase<Advert_Card> {
  public:
    ENGINE_COMPONENT(Advert_Card)

    engine::Ref<engine::Object> Overlay;
    engine::Ref<engine::TextLabel> Countdown_Text;
    std::string Countdown_Format = "Ödül için: {0}"; ///< {0} is the whole seconds left
    std::string Earned_Text = "Ödül kazanıldı!";
    double Remaining = 0.0; ///< real seconds left on the countdown
    bool Showing = false;
    bool Earned = false;

    void awake() override;
    void on_destroy() override;
    void update() override;
    /// Opens the overlay for SHOWING (the provider calls it on the main thread).
    void Show_It(engine::AdvertShowing showing);
    /// The close button.
    void Close_It();
    ENGINE_OPERATIONS(Advert_Card, Close_It)

  private:
    void Show_Countdown();
    engine::AdvertShowing m_showing;
};
