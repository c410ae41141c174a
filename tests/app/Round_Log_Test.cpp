// The round's line is written when its end screen is done: a claim on offer holds it back, however late
// the player takes it, and leaving the screen without one writes it then.
#include "app/Round_Log.h"
#include "menus/Scene_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/services/OnlineServices.h"
#include "platform/services/RewardedAdverts.h"
#include "platform/ui/Button.h"
#include "round/Final_Panel.h"
#include "round/Timer.h"
#include "scenes/Scenes.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class RoundLogTest : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 3, .assets = &assets}};
    Round_Log log;
    std::vector<std::string> lines;
    int coin_when_written = -1; ///< the stored coins as the last line came: an advert may pay after it

    void SetUp() override {
        // An advert that loads at once, as in a headless run: the same frames each time, on any machine.
        world.system<engine::OnlineServices>().replace_adverts(
            std::make_unique<engine::DesktopAdverts>(engine::DesktopAdvertsDesc{.load_ms = 0}));
        Register_Scenes(world);
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        state::Set_Flag(world.settings(), state::Keys::Tutorial_State);
        state::Set(world.settings(), state::Keys::username, "abc123-Oyuncu");
        ASSERT_TRUE(world.load_scene_now(GAME_SCENE_NAME));
        step(5.0);
        Timer* clock = world.find_component<Timer>();
        ASSERT_NE(clock, nullptr);
        clock->timeRemaining = 1.0f;
        step(13.0); // the end screen opens two seconds after the clock, and "DEVAM" shows after nine more
        ASSERT_NE(world.find_component<Final_Panel>(), nullptr);
    }
    void step(double seconds) {
        for (int frame = 0; frame < int(seconds * 60.0); ++frame) {
            world.step_fixed();
            if (log.watch(world)) {
                for (std::string& line : log.take_lines()) {
                    lines.push_back(std::move(line));
                }
                coin_when_written = state::Get_Amount(world.settings(), state::Keys::Coin);
            }
        }
    }
    void press(const engine::Ref<engine::Object>& button) {
        ASSERT_NE(button.get(), nullptr);
        button.get()->get_component<engine::Button>()->click();
    }
};

TEST_F(RoundLogTest, AClaimTakenLateIsInTheRoundsLine) {
    const Final_Panel& screen = *world.find_component<Final_Panel>();
    ASSERT_TRUE(screen.Continue_Button.get()->active_in_hierarchy()) << "the way on shows beside the claim";
    EXPECT_TRUE(lines.empty()) << "the claim is still on offer";
    const int before = state::Get_Amount(world.settings(), state::Keys::Coin);
    press(screen.Button_Claim);
    step(0.1);
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json line = nlohmann::json::parse(lines[0]);
    EXPECT_GT(line["claimed"].get<int>(), 0) << line.dump();
    EXPECT_GT(line["coin"].get<int>(), before) << "the claim is in the stored coins the line reports";
}

TEST_F(RoundLogTest, LeavingWithTheClaimOnOfferWritesTheLineThen) {
    const uint64_t round_scene = world.scene_loads();
    press(world.find_component<Final_Panel>()->Continue_Button);
    step(0.5);
    ASSERT_EQ(lines.size(), 1u);
    // The end screen's claim was never taken; the line holds the stored coins as it was written (the
    // advert's reward comes when its load, on a worker, is done: it may be paid before the line or after).
    const nlohmann::json line = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(line["coin"], coin_when_written) << line.dump();
    EXPECT_EQ(log.last_finished_scene(), round_scene) << "the round's own scene, which is now left";
    EXPECT_NE(world.scene_loads(), round_scene);
}

} // namespace
