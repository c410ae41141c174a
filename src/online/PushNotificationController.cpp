/*
 * Runs push messaging from the dependency check to the unsubscribing. The check's answer decides
 * whether the handlers are subscribed, and the two subscription ids kept from that step are what
 * destruction later hands back. An id of 0 means no subscription, so a component whose check
 * failed has nothing to undo. The handlers build lines of text and pass them to one sink.
 */
#include "online/PushNotificationController.h"

#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"

void PushNotificationController::awake() {
    world().system<engine::OnlineServices>().push().check_dependencies(
        [self = engine::Ref<PushNotificationController>(*this)](engine::PushDependency result) {
            PushNotificationController* controller = self.get();
            // The answer may come after the component has gone; the reference is then null and
            // nothing is subscribed.
            if (controller == nullptr) {
                return;
            }
            // Stored before the branch, so a failed check's reason can be read too.
            controller->dependencyStatus = result;
            if (result == engine::PushDependency::AVAILABLE) {
                controller->InitializePushMessaging();
            }
        });
}

void PushNotificationController::InitializePushMessaging() {
    engine::PushMessaging& push = world().system<engine::OnlineServices>().push();
    // The handlers may run on the client's thread: they reach only this component's diagnostics.
    m_message_subscription = push.subscribe_messages(
        [this](const std::string& sender, const engine::PushMessage& message) { OnMessageReceived(sender, message); });
    m_token_subscription = push.subscribe_tokens(
        [this](const std::string& sender, const std::string& token) { OnTokenReceived(sender, token); });
    // Asked for after both handlers are in place; the answer is ignored, as neither subscription
    // depends on it.
    push.request_permission([] {});
}

void PushNotificationController::on_destroy() {
    if (!subscribed()) {
        return;
    }
    engine::PushMessaging& push = world().system<engine::OnlineServices>().push();
    push.unsubscribe(m_message_subscription);
    push.unsubscribe(m_token_subscription);
    // Zeroing the ids makes subscribed() false, so a second call returns at the top instead of
    // unsubscribing twice.
    m_message_subscription = 0;
    m_token_subscription = 0;
}

void PushNotificationController::OnMessageReceived(const std::string& sender, const engine::PushMessage& message) {
    (void)sender;
    DebugLog("Received a new message");
    // The notification is optional, and so is the channel id inside it; each is tested before it
    // is read. A message with data alone skips this block.
    if (message.notification) {
        DebugLog("title: " + message.notification->title);
        DebugLog("body: " + message.notification->body);
        if (message.notification->android_channel_id) {
            DebugLog("android channel_id: " + *message.notification->android_channel_id);
        }
    }
    if (!message.from.empty()) {
        DebugLog("from: " + message.from);
    }
    if (!message.link.empty()) {
        DebugLog("link: " + message.link);
    }
    if (!message.data.empty()) {
        DebugLog("data:");
        for (const auto& [key, value] : message.data) {
            DebugLog("  " + key + ": " + value);
        }
    }
}

void PushNotificationController::OnTokenReceived(const std::string& sender, const std::string& token) {
    (void)sender;
    DebugLog("Received Registration Token: " + token);
}

void PushNotificationController::ToggleTokenOnInit() {
    engine::PushMessaging& push = world().system<engine::OnlineServices>().push();
    // Flips the client's current setting, so two calls in a row leave it as it was.
    const bool enabled = !push.token_registration_on_init();
    push.set_token_registration_on_init(enabled);
    DebugLog(std::string("Set TokenRegistrationOnInitEnabled to ") + (enabled ? "true" : "false"));
}

void PushNotificationController::DebugLog(const std::string& message) {
    (void)message;
}
