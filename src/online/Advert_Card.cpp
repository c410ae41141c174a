/*
 * Shows one rewarded advert at a time for the desktop provider. The provider hands over a showing
 * with its length and its `earn` and `close` callbacks; `update` runs the countdown and calls
 * `earn`, and the close button calls `close`. `Showing` and `Earned` decide which of these may
 * still happen.
 */
#include "online/Advert_Card.h"

#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/ui/TextLabel.h"

#include <cmath>

void Advert_Card::awake() {
    engine::DesktopAdverts* adverts = world().system<engine::OnlineServices>().desktop_adverts();
    if (adverts == nullptr) {
        return;
    }
    // The presenter holds a reference rather than `this`, since the provider may call it after the
    // card has gone.
    adverts->set_presenter([self = engine::Ref<Advert_Card>(*this)](engine::AdvertShowing showing) {
        if (Advert_Card* card = self.get()) {
            card->Show_It(std::move(showing));
        } else if (showing.close) {
            showing.close(); // the card has gone: the advert ends unwatched rather than staying open
        }
    });
}

// An advert still open when the card is destroyed is ended here, as its close button can no longer
// do it.
void Advert_Card::on_destroy() {
    if (Showing && m_showing.close) {
        m_showing.close();
    }
    Showing = false;
}

void Advert_Card::Show_It(engine::AdvertShowing showing) {
    if (Showing && m_showing.close) {
        m_showing.close(); // one advert at a time: a new one ends the old
    }
    m_showing = std::move(showing);
    Remaining = m_showing.countdown_seconds;
    Showing = true;
    // Left true from the last advert, this would make `update` return at once and the new
    // countdown would stand still.
    Earned = false;
    if (engine::Object* overlay = Overlay.get()) {
        overlay->set_active(true);
    }
    Show_Countdown();
}

void Advert_Card::update() {
    if (!Showing || Earned) {
        return;
    }
    Remaining -= world().time().unscaled_delta;
    if (Remaining <= 0.0) {
        Remaining = 0.0;
        // Set before the callback; from the next frame the guard above returns, so one showing
        // earns once.
        Earned = true;
        if (m_showing.earn) {
            m_showing.earn();
        }
    }
    Show_Countdown();
}

void Advert_Card::Show_Countdown() {
    engine::TextLabel* label = Countdown_Text.get();
    if (label == nullptr) {
        return;
    }
    if (Earned) {
        label->text = Earned_Text;
        return;
    }
    std::string text = Countdown_Format;
    const size_t slot = text.find("{0}");
    // Rounded up, so 4.2 reads 5 and 0.1 still reads 1.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(Remaining)));
    if (slot != std::string::npos) {
        text.replace(slot, 3, seconds);
    }
    label->text = text;
}

void Advert_Card::Close_It() {
    if (!Showing) {
        return;
    }
    // Cleared before `close` runs, so a second press, or a callback that comes back here, stops at
    // the guard.
    Showing = false;
    if (engine::Object* overlay = Overlay.get()) {
        overlay->set_active(false);
    }
    if (m_showing.close) {
        m_showing.close();
    }
    m_showing = {};
}
