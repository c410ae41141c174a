// The round's sound from the theme to the end: the authored catalogue and clips on the silent backend, a
// character node with the preparation and the music, stepped at 1/60 s.

#include "Round_Fixture.h"
#include "menus/Shop_System_Class.h"
#include "round/Game_Preparation.h"
#include "round/Round_Music.h"
#include "state/Stored_Keys.h"

#include <set>
#include <string>

namespace {

class Round_Music_Test : public RoundFixture {
  protected:
    Shop_System_Class shop;
    Round_Music* music = nullptr;

    /// The characters' node with character SELECTED chosen, woken now (the scene opening).
    void Open_Round(int selected) {
        engine::Object& characters = world.create_object("Characters");
        characters.set_active(false);
        for (int i = 0; i < CHARACTER_COUNT; ++i) {
            world.create_object("Leader_" + std::to_string(i), &characters);
            shop.Shop_State[static_cast<size_t>(i)] = i == selected ? "Selected" : "Purchased";
        }
        characters.add_component<Game_Preparation>().shop_System_Class = &shop;
        music = &characters.add_component<Round_Music>();
        characters.set_active(true);
    }

    /// Steps until SECONDS of the round have passed.
    void Step_To(double seconds) {
        while (world.time().unscaled_time < seconds - 1e-9) {
            step();
        }
    }

    /// The clips playing right now.
    /// Stops every sound player's emitter, as the end screen does.
    void Silence_All() {
        for (engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
            source->stop();
        }
    }
    std::set<std::string> Playing() {
        std::set<std::string> names;
        engine::AudioSystem& audio = world.system<engine::AudioSystem>();
        for (const engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
            if (source->is_playing()) {
                if (const engine::AudioClip* clip = audio.clip(source->clip)) {
                    names.insert(clip->name);
                }
            }
        }
        return names;
    }
};

TEST_F(Round_Music_Test, The_Theme_Then_The_Music_Loop_Play_Until_The_Clock_Runs_Out) {
    state::Clear_Flag(world.settings(), state::Keys::Finish_State);
    Open_Round(1);
    // The theme plays from 3 s for its clip length; the loop takes over as it ends.
    const struct {
        double at;
        std::set<std::string> playing;
    } cases[] = {
        {1.0, {}},
        {5.0, {"Pelmur_Theme"}},
        {12.0, {"Round_Bg"}},
        {30.0, {"Round_Bg"}},
        {60.0, {"Round_Bg"}},
        {150.0, {"Round_Bg"}},
    };
    for (const auto& check : cases) {
        Step_To(check.at);
        EXPECT_EQ(Playing(), check.playing) << "at " << check.at << " s";
    }
    EXPECT_EQ(started("Pelmur_Theme"), 1);
    EXPECT_EQ(started("Round_Bg"), 1) << "one seamless loop, not restarts";
    EXPECT_TRUE(music->Is_Playing());

    state::Set_Flag(world.settings(), state::Keys::Finish_State);
    Step_To(152.0);
    EXPECT_EQ(Playing(), std::set<std::string>{"Round_Bg"}) << "the music bridges the round's end to the end screen";
    Silence_All(); // what the end screen does when it opens
    step();
    EXPECT_FALSE(music->Is_Playing());
    music->Start_Music();
    step();
    EXPECT_EQ(Playing(), std::set<std::string>{}) << "and is not started again once the round is over";
    state::Clear_Flag(world.settings(), state::Keys::Finish_State);
}

// The standings write "Fail" whenever a rival leads: that is no end of the round, and the music plays on.
TEST_F(Round_Music_Test, A_Rival_Leading_Keeps_The_Music) {
    state::Clear_Flag(world.settings(), state::Keys::Finish_State);
    Open_Round(0);
    Step_To(20.0);
    ASSERT_TRUE(music->Is_Playing());
    round.Game_State = "Fail";
    Step_To(30.0);
    EXPECT_TRUE(music->Is_Playing()) << "a provisional result";
}

TEST_F(Round_Music_Test, The_Loop_Follows_The_Theme_Without_A_Silent_Stretch) {
    state::Clear_Flag(world.settings(), state::Keys::Finish_State);
    Open_Round(9);
    // Every frame from the theme's start to well into the loop, something plays.
    Step_To(3.0 + 1.0 / 30.0);
    int silent_frames = 0;
    while (world.time().unscaled_time < 40.0) {
        step();
        silent_frames += Playing().empty() ? 1 : 0;
    }
    EXPECT_LE(silent_frames, 6) << "at most the release margin and its check, about a tenth of a second";
    EXPECT_EQ(started("Gizemli_Theme"), 1);
    EXPECT_EQ(started("Round_Bg"), 1);
}

} // namespace
