#pragma once
// The world's outside services: the realtime database, push messaging, rewarded adverts, analytics.
//
// `world.system<OnlineServices>()` gives the desktop implementations: a REST database at
// `database_url` (opened on first use, one per URL, shared by everyone who asks), no push services, an
// advert provider that shows adverts on an in-game card, and analytics lines in the file set by
// `set_analytics_file` (none: analytics cannot initialise). Tests replace any of them with their own
// (`replace_push`, ...) before the components that use them are created. Main thread only; the
// implementations hand their callbacks to the world's main-thread queue.

#include "platform/core/System.h"
#include "platform/services/Analytics.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/RestDatabase.h"
#include "platform/services/RewardedAdverts.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class World;

class OnlineServices : public System {
  public:
    explicit OnlineServices(World& world);
    ~OnlineServices() override;

    /// The project's database; later opens use it. Desc fields other than the URL apply to every open.
    /// Empty (the default): none, and every request fails at once; never a guessed address.
    std::string database_url;
    RestDatabaseDesc database_desc;
    /// The advert unit identifier and the test devices (settings of the project).
    std::string advert_unit_id = "desktop-rewarded";
    std::vector<std::string> advert_test_devices{"SIMULATOR"};

    /// The database at URL, opened on first use and kept for the world's life.
    std::shared_ptr<RealtimeDatabase> database(std::string_view url);
    /// Requests the databases opened so far have queued or running now.
    [[nodiscard]] size_t pending_requests() const;
    PushMessaging& push() { return *m_push; }
    RewardedAdverts& adverts() { return *m_adverts; }
    Analytics& analytics() { return *m_analytics; }
    /// The desktop advert provider, or null when a test replaced it.
    [[nodiscard]] DesktopAdverts* desktop_adverts() const { return m_desktop_adverts; }

    void set_analytics_file(std::filesystem::path file);
    void replace_database(std::string url, std::shared_ptr<RealtimeDatabase> database);
    void replace_push(std::unique_ptr<PushMessaging> push) { m_push = std::move(push); }
    void replace_adverts(std::unique_ptr<RewardedAdverts> adverts);
    void replace_analytics(std::unique_ptr<Analytics> analytics) { m_analytics = std::move(analytics); }

  private:
    World& m_world;
    std::map<std::string, std::shared_ptr<RealtimeDatabase>, std::less<>> m_databases;
    std::unique_ptr<PushMessaging> m_push;
    std::unique_ptr<RewardedAdverts> m_adverts;
    DesktopAdverts* m_desktop_adverts = nullptr;
    std::unique_ptr<Analytics> m_analytics;
};

} // namespace engine
