#pragma once
// Push messaging: at creation, the dependency check; only when the services are available, the message
// and token handlers are subscribed and permission is asked for. The handlers compose diagnostics for a
// sink that writes nothing; nothing is sent anywhere. Destruction unsubscribes both handlers.
// On the desktop the check reports the services missing, so nothing else happens.

#include "platform/core/Component.h"
#include "platform/services/PushMessaging.h"

class PushNotificationController : public engine::ComponentBase<PushNotificationController> {
  public:
    ENGINE_COMPONENT(PushNotificationController)

    /// The last check's result; before any check, unavailable for some other reason.
    engine::PushDependency dependencyStatus = engine::PushDependency::UNAVAILABLE_OTHER;

    void awake() override;
    void on_destroy() override;
    void InitializePushMessaging();
    virtual void OnMessageReceived(const std::string& sender, const engine::PushMessage& message);
    virtual void OnTokenReceived(const std::string& sender, const std::string& token);
    void ToggleTokenOnInit();
    /// The diagnostics' sink: discards MESSAGE.
    void DebugLog(const std::string& message);
    ENGINE_OPERATIONS(PushNotificationController, ToggleTokenOnInit)

    /// Live subscriptions (0 when none), for tests.
    [[nodiscard]] bool subscribed() const { return m_message_subscription != 0 || m_token_subscription != 0; }

  private:
    engine::PushSubscription m_message_subscription = 0;
    engine::PushSubscription m_token_subscription = 0;
};
