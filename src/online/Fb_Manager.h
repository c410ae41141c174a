#pragma once
// Analytics: initialises the service at creation (or reports the app's activation when it already is),
// stops game time while the service covers the game, and sends the level results.
//
// `Level_Achieved` is the one way a level result is sent: "fb_mobile_level_achieved" with no value to
// sum and the parameters "fb_content_id" and "fb_description" (both DESCRIPTION) and "fb_success". The
// end screen sends "Level Completed" or "Level Failed" with the round time left; the two operations
// here send the stored "Level".

#include "platform/core/Component.h"
#include "platform/services/Analytics.h"

#include <string_view>

class Fb_Manager : public engine::ComponentBase<Fb_Manager> {
  public:
    ENGINE_COMPONENT(Fb_Manager)

    static constexpr std::string_view LEVEL_EVENT = "fb_mobile_level_achieved";
    static constexpr std::string_view LEVEL_COMPLETED = "Level Completed";
    static constexpr std::string_view LEVEL_FAILED = "Level Failed";

    void awake() override;
    void InitCallback();
    /// GAME_SHOWN false stops game time (time scale 0); true starts it again (1).
    void OnHideGame(bool isGameShown);
    void _Update_Fb_Completed();
    void _Update_Fb_Fail();
    ENGINE_OPERATIONS(Fb_Manager, _Update_Fb_Completed, _Update_Fb_Fail)

    /// Sends the level event through the world's analytics (main thread).
    static void Level_Achieved(engine::World& world, std::string_view description, engine::AnalyticsValue success);
};
