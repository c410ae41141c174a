// Push messaging: the desktop has no services, so nothing is subscribed or asked; where the services
// are there, the handlers are subscribed, permission is asked, and destruction unsubscribes them.
#include "online/PushNotificationController.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"

#include <gtest/gtest.h>

namespace {

// Push services that are present: the check and the permission complete through the main-thread queue.
class Present_Push final : public engine::PushMessaging {
  public:
    explicit Present_Push(engine::MainThreadQueue& queue) : m_queue(queue) {}
    void check_dependencies(std::function<void(engine::PushDependency)> done) override {
        // The answer is posted and not given directly, so it arrives while the world steps. The
        // test relies on this when it expects no subscription before the first step.
        m_queue.post([done] { done(engine::PushDependency::AVAILABLE); });
    }
    engine::PushSubscription subscribe_messages(engine::PushMessageHandler handler) override {
        // Message and token handlers draw their numbers from the same counter, so a number is
        // never used in both maps. That lets unsubscribe erase from both without knowing the kind,
        // as erasing an absent key does nothing.
        messages[next] = std::move(handler);
        return next++;
    }
    engine::PushSubscription subscribe_tokens(engine::PushTokenHandler handler) override {
        tokens[next] = std::move(handler);
        return next++;
    }
    void unsubscribe(engine::PushSubscription subscription) override {
        messages.erase(subscription);
        tokens.erase(subscription);
    }
    void request_permission(std::function<void()> done) override {
        // The request is counted at once, while its completion waits in the queue.
        ++permission_requests;
        m_queue.post(done);
    }
    [[nodiscard]] bool token_registration_on_init() const override { return token_on_init; }
    void set_token_registration_on_init(bool enabled) override { token_on_init = enabled; }

    std::map<int, engine::PushMessageHandler> messages;
    std::map<int, engine::PushTokenHandler> tokens;
    int next = 1;
    int permission_requests = 0;
    bool token_on_init = true;

  private:
    // Only a reference is held, so the world that owns the queue has to outlive the use of this
    // object.
    engine::MainThreadQueue& m_queue;
};

// Counts what reaches the handlers.
class Counting_Controller : public PushNotificationController {
  public:
    void OnMessageReceived(const std::string& sender, const engine::PushMessage& message) override {
        ++messages;
        // The call is passed on to the base class, so the real handler runs on the message and is
        // not merely replaced by the count.
        PushNotificationController::OnMessageReceived(sender, message);
    }
    void OnTokenReceived(const std::string& sender, const std::string& token) override {
        ++tokens;
        PushNotificationController::OnTokenReceived(sender, token);
    }
    int messages = 0;
    int tokens = 0;
};

TEST(PushNotificationController, OnTheDesktopTheServicesAreMissingAndNothingIsAsked) {
    engine::World world;
    auto& controller = world.create_object("Push").add_component<PushNotificationController>();
    // Until the check has answered, the status holds this starting value. The first step changes
    // it to UNAVAILABLE_MISSING, which shows that the check did run.
    EXPECT_EQ(controller.dependencyStatus, engine::PushDependency::UNAVAILABLE_OTHER);
    world.step_fixed();
    EXPECT_EQ(controller.dependencyStatus, engine::PushDependency::UNAVAILABLE_MISSING);
    EXPECT_FALSE(controller.subscribed());
    // The cast gives access to the subscription count, which belongs to the desktop type, and a
    // null result would mean that another implementation was in place.
    auto* desktop = dynamic_cast<engine::DesktopPush*>(&world.system<engine::OnlineServices>().push());
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->subscriptions(), 0u);
}

TEST(PushNotificationController, PresentServicesAreSubscribedAskedAndLetGoAtDestruction) {
    engine::World world;
    auto push = std::make_unique<Present_Push>(world.main_thread());
    // The reference is taken before ownership moves to the services, and it stays valid because
    // the object itself does not move.
    Present_Push& client = *push;
    // The services are replaced before the controller is added, so that its dependency check goes
    // to these and not to the desktop ones.
    world.system<engine::OnlineServices>().replace_push(std::move(push));
    engine::Object& holder = world.create_object("Push");
    auto& controller = holder.add_component<Counting_Controller>();
    EXPECT_TRUE(client.messages.empty()) << "subscribed before the check completed";
    // One step is enough for the whole chain: the check is asked for and answered, both handlers
    // are subscribed and permission is requested.
    world.step_fixed();
    EXPECT_EQ(controller.dependencyStatus, engine::PushDependency::AVAILABLE);
    ASSERT_EQ(client.messages.size(), 1u);
    ASSERT_EQ(client.tokens.size(), 1u);
    EXPECT_EQ(client.permission_requests, 1);
    // A bare message (no notification part, no data) and a token are taken silently.
    client.messages.begin()->second("", engine::PushMessage{});
    // The handlers are called straight from the maps, without the queue, so the counts can be read
    // right after. This second message fills the parts that the first left out.
    client.messages.begin()->second(
        "sender", engine::PushMessage{.notification = engine::PushNotification{.title = "t", .android_channel_id = "c"},
                                      .link = "https://example.com",
                                      .data = {{"k", "v"}}});
    client.tokens.begin()->second("", "token");
    EXPECT_EQ(controller.messages, 2);
    EXPECT_EQ(controller.tokens, 1);
    // The flag starts as true in Present_Push, so one toggle must leave it false.
    controller.ToggleTokenOnInit();
    EXPECT_FALSE(client.token_on_init);
    world.remove(holder);
    // The removal is given a step to take effect before the maps are examined. The controller
    // reference must not be used from here on.
    world.step_fixed();
    EXPECT_TRUE(client.messages.empty());
    EXPECT_TRUE(client.tokens.empty());
}

} // namespace
