#pragma once
// Push messaging: the dependency check, the permission request, and the message and token events.
//
// `check_dependencies` and `request_permission` complete on the main thread (through the main-thread
// queue), never inside the call. Message and token handlers may be called on any thread; they are kept
// until unsubscribed. The desktop implementation has no push services: its check reports
// UNAVAILABLE_MISSING, and it never delivers a message or a token.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class MainThreadQueue;

/// The dependency check's result; 0 is available.
enum class PushDependency : int {
    AVAILABLE = 0,
    UNAVAILABLE_DISABLED,
    UNAVAILABLE_INVALID,
    UNAVAILABLE_MISSING,
    UNAVAILABLE_PERMISSION,
    UNAVAILABLE_UPDATE_REQUIRED,
    UNAVAILABLE_UPDATING,
    UNAVAILABLE_OTHER,
};

struct PushNotification {
    std::string title;
    std::string body;
    std::optional<std::string> android_channel_id; ///< present when Android parameters came with it
};

struct PushMessage {
    std::optional<PushNotification> notification;
    std::string from; ///< the sender; may be empty
    std::string link; ///< may be empty
    std::map<std::string, std::string> data;
};

using PushMessageHandler = std::function<void(const std::string& sender, const PushMessage& message)>;
using PushTokenHandler = std::function<void(const std::string& sender, const std::string& token)>;
/// 0 is no subscription.
using PushSubscription = int;

class PushMessaging {
  public:
    virtual ~PushMessaging() = default;
    /// Checks (and where it can, repairs) the platform services; DONE runs on the main thread later.
    virtual void check_dependencies(std::function<void(PushDependency)> done) = 0;
    virtual PushSubscription subscribe_messages(PushMessageHandler handler) = 0;
    virtual PushSubscription subscribe_tokens(PushTokenHandler handler) = 0;
    /// Removes a subscription of either kind; unknown ids are ignored.
    virtual void unsubscribe(PushSubscription subscription) = 0;
    /// Asks the user for permission to show notifications; DONE runs on the main thread later.
    virtual void request_permission(std::function<void()> done) = 0;
    [[nodiscard]] virtual bool token_registration_on_init() const = 0;
    virtual void set_token_registration_on_init(bool enabled) = 0;
};

/// The desktop: no push services at all.
class DesktopPush final : public PushMessaging {
  public:
    explicit DesktopPush(MainThreadQueue& queue) : m_queue(queue) {}
    void check_dependencies(std::function<void(PushDependency)> done) override;
    PushSubscription subscribe_messages(PushMessageHandler handler) override;
    PushSubscription subscribe_tokens(PushTokenHandler handler) override;
    void unsubscribe(PushSubscription subscription) override;
    void request_permission(std::function<void()> done) override;
    [[nodiscard]] bool token_registration_on_init() const override { return m_token_on_init; }
    void set_token_registration_on_init(bool enabled) override { m_token_on_init = enabled; }
    /// Live subscriptions (tests).
    [[nodiscard]] size_t subscriptions() const { return m_messages.size() + m_tokens.size(); }

  private:
    MainThreadQueue& m_queue;
    std::map<PushSubscription, PushMessageHandler> m_messages;
    std::map<PushSubscription, PushTokenHandler> m_tokens;
    PushSubscription m_next = 1;
    bool m_token_on_init = true;
};

} // namespace engine
