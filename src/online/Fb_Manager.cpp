/*
 * Brings the analytics client up, or only reports activation when it is already running, and gives
 * level outcomes one event shape. Both operations end in the same static sender, which needs a
 * world but no component. The initialisation callbacks hold a reference that yields null once the
 * component has gone, so a late answer does nothing.
 */
#include "online/Fb_Manager.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "state/Stored_Keys.h"

void Fb_Manager::awake() {
    engine::Analytics& analytics = world().system<engine::OnlineServices>().analytics();
    if (analytics.is_initialized()) {
        analytics.activate_app();
        return;
    }
    const engine::Ref<Fb_Manager> self(*this);
    analytics.initialize(
        [self] {
            if (Fb_Manager* manager = self.get()) {
                manager->InitCallback();
            }
        },
        [self](bool shown) {
            if (Fb_Manager* manager = self.get()) {
                manager->OnHideGame(shown);
            }
        });
}

void Fb_Manager::InitCallback() {
    engine::Analytics& analytics = world().system<engine::OnlineServices>().analytics();
    // The callback carries no result, so the client's state is asked again before activation is
    // reported.
    if (analytics.is_initialized()) {
        analytics.activate_app();
    } else {
        engine::log_warning("Failed to Initialize the Kavora SDK");
    }
}

void Fb_Manager::OnHideGame(bool isGameShown) {
    // The scale is set outright, not restored: a scale of 0.5 before the cover becomes 1 after it.
    world().time().time_scale = isGameShown ? 1.0f : 0.0f;
}

void Fb_Manager::_Update_Fb_Completed() {
    Level_Achieved(world(), LEVEL_COMPLETED, int64_t{state::Get(world().settings(), state::Keys::Level)});
}

void Fb_Manager::_Update_Fb_Fail() {
    Level_Achieved(world(), LEVEL_FAILED, int64_t{state::Get(world().settings(), state::Keys::Level)});
}

void Fb_Manager::Level_Achieved(engine::World& world, std::string_view description, engine::AnalyticsValue success) {
    world.system<engine::OnlineServices>().analytics().log_event(LEVEL_EVENT, std::nullopt,
                                                                 {{"fb_content_id", std::string(description)},
                                                                  {"fb_description", std::string(description)},
                                                                  {"fb_success", std::move(success)}});
}
