/*
 * Answers both requests by posting to the main-thread queue, so callers never see their callback
 * run inside the call. Handlers are stored but not called here.
 */
#include "platform/services/PushMessaging.h"

#include "platform/base/MainThreadQueue.h"

namespace engine {

void DesktopPush::check_dependencies(std::function<void(PushDependency)> done) {
    m_queue.post([done = std::move(done)] {
        if (done) {
            done(PushDependency::UNAVAILABLE_MISSING);
        }
    });
}

PushSubscription DesktopPush::subscribe_messages(PushMessageHandler handler) {
    // Both kinds draw ids from m_next, so an id lives in at most one map and unsubscribe can erase
    // from both.
    m_messages.emplace(m_next, std::move(handler));
    return m_next++;
}

PushSubscription DesktopPush::subscribe_tokens(PushTokenHandler handler) {
    m_tokens.emplace(m_next, std::move(handler));
    return m_next++;
}

void DesktopPush::unsubscribe(PushSubscription subscription) {
    m_messages.erase(subscription);
    m_tokens.erase(subscription);
}

void DesktopPush::request_permission(std::function<void()> done) {
    m_queue.post([done = std::move(done)] {
        if (done) {
            done();
        }
    });
}

} // namespace engine
