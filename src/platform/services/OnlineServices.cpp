/*
 * Creates the default services and keeps one database per URL text, opening each on first request
 * and handing the same shared object to later callers.
 */
#include "platform/services/OnlineServices.h"

#include "platform/core/World.h"

namespace engine {

OnlineServices::OnlineServices(World& world)
    : m_world(world), m_push(std::make_unique<DesktopPush>(world.main_thread())),
      m_analytics(std::make_unique<JsonLinesAnalytics>(std::filesystem::path())) {
    auto adverts = std::make_unique<DesktopAdverts>();
    // The concrete pointer is taken before ownership moves to m_adverts; it does not own, so both
    // must change together.
    m_desktop_adverts = adverts.get();
    m_adverts = std::move(adverts);
}

// Databases first: their workers finish (or abandon) what is queued before anything else goes.
OnlineServices::~OnlineServices() {
    m_databases.clear();
}

std::shared_ptr<RealtimeDatabase> OnlineServices::database(std::string_view url) {
    auto found = m_databases.find(url);
    if (found != m_databases.end()) {
        return found->second;
    }
    // A copy, so the shared settings keep their own URL; later changes to them do not reach
    // databases already open.
    RestDatabaseDesc desc = database_desc;
    desc.url = std::string(url);
    std::shared_ptr<RealtimeDatabase> made = open_rest_database(std::move(desc), m_world.main_thread());
    m_databases.emplace(std::string(url), made);
    return made;
}

size_t OnlineServices::pending_requests() const {
    size_t pending = 0;
    for (const auto& [url, database] : m_databases) {
        // replace_database can store a null pointer, which counts as 0.
        pending += database ? database->pending() : 0;
    }
    return pending;
}

void OnlineServices::set_analytics_file(std::filesystem::path file) {
    m_analytics = std::make_unique<JsonLinesAnalytics>(std::move(file));
}

void OnlineServices::replace_database(std::string url, std::shared_ptr<RealtimeDatabase> database) {
    m_databases[std::move(url)] = std::move(database);
}

void OnlineServices::replace_adverts(std::unique_ptr<RewardedAdverts> adverts) {
    m_adverts = std::move(adverts);
    // The cast gives null for another provider, so the pointer never refers to the one just
    // destroyed.
    m_desktop_adverts = dynamic_cast<DesktopAdverts*>(m_adverts.get());
}

} // namespace engine
