/*
 * Simulates rewarded video adverts for a desktop build without any network. The provider creates
 * adverts and owns the timer on which their events are raised; each advert keeps its state in a
 * shared block that the timer's tasks also hold. A load goes through a delayed task to the loaded
 * or failed event. Showing hands the presenter two callbacks, which queue the reward and close
 * events rather than raising them in the caller. Those callbacks refer to the provider, so it must
 * outlive any card that can still call them.
 */
#include "platform/services/RewardedAdverts.h"

#include "platform/base/Log.h"
#include "platform/services/internal/TaskTimer.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

// An advert moves IDLE, LOADING, LOADED, SHOWING, CLOSED, or ends at FAILED after LOADING. No step
// leads back, so each advert loads and shows at most once.
enum class AdvertState { IDLE, LOADING, LOADED, FAILED, SHOWING, CLOSED };

// One desktop advert. Its state is shared with the worker's tasks, which may outlive the advert's
// owner: an event already earned is still raised after the owner has let go of the advert.
class DesktopAdvert final : public RewardedAdvert {
  public:
    struct Shared {
        std::string unit_id;
        AdvertEvents events;
        std::atomic<AdvertState> state{AdvertState::IDLE};
        std::atomic<bool> earned{false};
        std::atomic<bool> closed{false};
    };

    DesktopAdvert(DesktopAdverts& provider, std::string unit_id, AdvertEvents events)
        : m_provider(provider), m_shared(std::make_shared<Shared>()) {
        m_shared->unit_id = std::move(unit_id);
        m_shared->events = std::move(events);
    }

    void load() override {
        AdvertState idle = AdvertState::IDLE;
        // The exchange lets one caller win: a second load, even after a failure, finds a state
        // other than IDLE and does nothing.
        if (!m_shared->state.compare_exchange_strong(idle, AdvertState::LOADING)) {
            return;
        }
        const bool fail = m_provider.desc().fail_loads;
        // The task holds the shared block, not the advert, so it can still run after the advert is
        // destroyed.
        m_provider.run_later(m_provider.desc().load_ms, [shared = m_shared, fail] {
            if (fail) {
                shared->state = AdvertState::FAILED;
                if (shared->events.failed_to_load) {
                    shared->events.failed_to_load("no advert to load");
                }
                return;
            }
            // The state is set before the event, so a handler that calls is_loaded or show at once
            // finds the advert ready.
            shared->state = AdvertState::LOADED;
            if (shared->events.loaded) {
                shared->events.loaded();
            }
        });
    }

    [[nodiscard]] bool is_loaded() const override { return m_shared->state == AdvertState::LOADED; }

    void show() override {
        AdvertState loaded = AdvertState::LOADED;
        // Moving to SHOWING before the presenter is asked keeps a repeated show from opening a
        // second card.
        if (!m_shared->state.compare_exchange_strong(loaded, AdvertState::SHOWING)) {
            return;
        }
        DesktopAdverts& provider = m_provider;
        const double reward_amount = provider.desc().reward_amount;
        const std::string reward_type = provider.desc().reward_type;
        AdvertShowing showing{
            .unit_id = m_shared->unit_id,
            .countdown_seconds = provider.desc().countdown_seconds,
            .earn =
                [&provider, shared = m_shared, reward_type, reward_amount] {
                    // A reward needs the first earn call to come before close. Earn then close
                    // raises both events, reward first, because equal delays keep their order;
                    // close then earn raises the close event alone.
                    if (shared->earned.exchange(true) || shared->closed) {
                        return;
                    }
                    // A delay of 0 still goes through the timer, so the handler does not run
                    // inside the card's own call.
                    provider.run_later(0, [shared, reward_type, reward_amount] {
                        if (shared->events.earned_reward) {
                            shared->events.earned_reward(reward_type, reward_amount);
                        }
                    });
                },
            .close =
                [&provider, shared = m_shared] {
                    if (shared->closed.exchange(true)) {
                        return;
                    }
                    provider.run_later(0, [shared] {
                        shared->state = AdvertState::CLOSED;
                        if (shared->events.closed) {
                            shared->events.closed();
                        }
                    });
                },
        };
        // Copied first because present takes its argument by value: showing is moved from even
        // when there is no presenter.
        auto close = showing.close;
        if (!provider.present(std::move(showing))) {
            log_item(LogItem::ADVERT_NO_CARD,
                     "advert: no advert card to show " + m_shared->unit_id + " on; closed unwatched");
            close();
        }
    }

  private:
    DesktopAdverts& m_provider;
    std::shared_ptr<Shared> m_shared;
};

} // namespace

DesktopAdverts::DesktopAdverts(DesktopAdvertsDesc desc)
    : m_desc(std::move(desc)), m_timer(std::make_unique<services_internal::TaskTimer>()) {}

// The timer goes first: events not yet raised are dropped with the provider.
DesktopAdverts::~DesktopAdverts() {
    m_timer.reset();
}

std::shared_ptr<RewardedAdvert> DesktopAdverts::create(const std::string& unit_id, AdvertEvents events) {
    return std::make_shared<DesktopAdvert>(*this, unit_id, std::move(events));
}

void DesktopAdverts::set_test_devices(std::vector<std::string> device_ids) {
    m_test_devices = std::move(device_ids);
}

void DesktopAdverts::set_presenter(std::function<void(AdvertShowing)> presenter) {
    m_presenter = std::move(presenter);
}

bool DesktopAdverts::present(AdvertShowing showing) {
    if (!m_presenter) {
        return false;
    }
    m_presenter(std::move(showing));
    return true;
}

void DesktopAdverts::run_later(int delay_ms, std::function<void()> task) {
    m_timer->run_later(delay_ms, std::move(task));
}

} // namespace engine
