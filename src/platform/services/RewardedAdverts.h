#pragma once
// Rewarded video adverts: create one for an advert unit, load it, show it once it has loaded.
//
// An advert's events (loaded, failed to load, reward earned, closed) may be raised on any thread and in
// any order the provider likes; whoever handles them hands them to the main thread. The desktop
// provider loads on its own worker thread and raises every event there (in a page, which has one
// thread, on the browser's timers between frames). It draws nothing itself: the
// game registers a presenter (an in-game advert card) that is asked, on the main thread, to show the
// advert and answers with `earn` once the viewer has watched it and `close` when the card is closed.
// With no presenter registered, a shown advert closes at once and earns nothing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace services_internal {
class TaskTimer;
}

/// Handlers of one advert; each may be called on any thread.
struct AdvertEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& reason)> failed_to_load;
    std::function<void(const std::string& type, double amount)> earned_reward;
    std::function<void()> closed;
};

class RewardedAdvert {
  public:
    virtual ~RewardedAdvert() = default;
    /// Starts loading with a default request.
    virtual void load() = 0;
    [[nodiscard]] virtual bool is_loaded() const = 0;
    /// Shows the advert if it has loaded; otherwise does nothing.
    virtual void show() = 0;
};

class RewardedAdverts {
  public:
    virtual ~RewardedAdverts() = default;
    /// A new advert for UNIT_ID, not yet loading, that raises EVENTS.
    virtual std::shared_ptr<RewardedAdvert> create(const std::string& unit_id, AdvertEvents events) = 0;
    /// The global request configuration: the test devices' identifiers.
    virtual void set_test_devices(std::vector<std::string> device_ids) = 0;
};

/// What the desktop provider asks its presenter to show. `earn` and `close` may be called from the
/// main thread; the second and later calls of each do nothing.
struct AdvertShowing {
    std::string unit_id;
    double countdown_seconds = 5.0; ///< how long the viewer watches before the reward
    std::function<void()> earn;
    std::function<void()> close;
};

struct DesktopAdvertsDesc {
    int load_ms = 300; ///< how long a load takes, on the worker
    double countdown_seconds = 5.0;
    bool fail_loads = false; ///< every load fails (an offline device)
    std::string reward_type = "coins";
    double reward_amount = 100.0;
};

class DesktopAdverts final : public RewardedAdverts {
  public:
    explicit DesktopAdverts(DesktopAdvertsDesc desc = {});
    ~DesktopAdverts() override;
    DesktopAdverts(const DesktopAdverts&) = delete;
    DesktopAdverts& operator=(const DesktopAdverts&) = delete;

    std::shared_ptr<RewardedAdvert> create(const std::string& unit_id, AdvertEvents events) override;
    void set_test_devices(std::vector<std::string> device_ids) override;
    /// Main thread. The card that shows adverts; an empty function removes it.
    void set_presenter(std::function<void(AdvertShowing)> presenter);
    [[nodiscard]] const std::vector<std::string>& test_devices() const { return m_test_devices; }
    [[nodiscard]] const DesktopAdvertsDesc& desc() const { return m_desc; }

    /// Runs TASK on the worker after DELAY_MS (the adverts use it; thread-safe).
    void run_later(int delay_ms, std::function<void()> task);
    /// Main thread: asks the presenter to show SHOWING; false when there is none.
    bool present(AdvertShowing showing);

  private:
    DesktopAdvertsDesc m_desc;
    std::function<void(AdvertShowing)> m_presenter;
    std::vector<std::string> m_test_devices;
    std::unique_ptr<services_internal::TaskTimer> m_timer;
};

} // namespace engine
