// The settings panel: the stored levels drive the sliders and the master volume, the switch stores
// itself, showing the panel freezes game time once, and a first launch starts audible.
#include "Menu_Fixture.h"
#include "menus/Settings_System.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "state/Stored_Keys.h"

namespace {

// Builds a hidden settings panel whose sliders write to the store through their listeners, while
// the panel's own frames carry the stored levels back to the sliders, the mirror record and the
// master volume. Tests put values in the store first and then call show().
class SettingsTest : public MenuFixture {
  protected:
    Sound_System_Class mirror = assets.record<Sound_System_Class>();
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    Settings_System* settings = nullptr;
    engine::Slider* music = nullptr;
    engine::Slider* sound = nullptr;
    engine::Toggle* vibration = nullptr;
    // Members are initialised in the order they are declared. If this one came first, the null
    // initialisers of the pointers would run after make_panel() and wipe what it had set.
    engine::Object& panel = make_panel(); // after the pointers it fills

    // The panel as the menu authors it: hidden, with its sliders bound to their handlers.
    engine::Object& make_panel() {
        engine::Object& node = element("Settings_Panel", nullptr, {}, {800, 800});
        // The node is hidden before the settings component is added, so the panel's first showing
        // happens in show(), where the tests expect it.
        node.set_active(false);
        music = &element("Music_Slider", &node, {0, 200}, {600, 80}).add_component<engine::Slider>();
        sound = &element("Sound_Slider", &node, {0, 0}, {600, 80}).add_component<engine::Slider>();
        vibration = &element("Vibration_Toggle", &node, {0, -200}, {160, 80}).add_component<engine::Toggle>();
        settings = &node.add_component<Settings_System>();
        settings->_Sound_System_Class = &mirror;
        settings->Music_Slider = music;
        settings->Sound_Slider = sound;
        settings->Vİbration_Toggle = vibration;
        engine::Ref<Settings_System> self(*settings);
        music->add_listener([self](float) { self->ValueChangeCheckMusic(); });
        sound->add_listener([self](float) { self->ValueChangeCheckSound(); });
        return node;
    }
    void show() {
        panel.set_active(true);
        step();
    }
    void hide() {
        panel.set_active(false);
        step();
    }
};

} // namespace

TEST_F(SettingsTest, TheStoredLevelsDriveTheSlidersTheMirrorAndTheMasterVolume) {
    state::Set(*store, state::Keys::Music_Level, 0.4f);
    state::Set(*store, state::Keys::Sound_Level, 0.7f);
    show();
    EXPECT_FLOAT_EQ(audio.master_volume(), 0.4f);
    EXPECT_FLOAT_EQ(music->value(), 0.4f);
    EXPECT_FLOAT_EQ(sound->value(), 0.7f);
    EXPECT_FLOAT_EQ(mirror.Music_Level, 0.4f);
    EXPECT_FLOAT_EQ(mirror.Sound_Level, 0.7f);

    // Setting the slider runs its listener at once, so the store is checked before any step. The
    // volume is checked after one, as the panel's frame applies it.
    music->set_value(0.9f); // the player's drag
    EXPECT_FLOAT_EQ(state::Get(*store, state::Keys::Music_Level), 0.9f);
    step();
    EXPECT_FLOAT_EQ(audio.master_volume(), 0.9f) << "the music level is the master volume at once";
    sound->set_value(0.1f);
    step();
    EXPECT_FLOAT_EQ(state::Get(*store, state::Keys::Sound_Level), 0.1f);
    EXPECT_FLOAT_EQ(mirror.Sound_Level, 0.1f);
    EXPECT_FLOAT_EQ(audio.master_volume(), 0.9f) << "the sound level is not the volume";

    // This change goes round the slider, which must follow the store on the next frame instead of
    // writing its old 0.9 back.
    state::Set(*store, state::Keys::Music_Level, 0.25f); // the store is the truth
    step();
    EXPECT_FLOAT_EQ(music->value(), 0.25f);
}

TEST_F(SettingsTest, TheSwitchStoresItselfAndShowsTheStoredStateAgain) {
    show();
    EXPECT_FALSE(vibration->is_on());
    // Showing the panel has stopped game time, yet the tap must still work, so input is handled on
    // frames that add no time.
    tap(vibration->object());
    EXPECT_EQ(state::Get(*store, state::Keys::Vibration_State), 1);
    tap(vibration->object());
    EXPECT_EQ(state::Get(*store, state::Keys::Vibration_State), 0);
    EXPECT_TRUE(state::Has(*store, state::Keys::Vibration_State)) << "a setting, written as 0";
    hide();
    // The value changes while the panel is hidden, so the switch can only pick it up when the
    // panel is shown again.
    state::Set(*store, state::Keys::Vibration_State, 1);
    show();
    EXPECT_TRUE(vibration->is_on());
}

TEST_F(SettingsTest, ShowingThePanelFreezesGameTimeOnlyTheFirstTimeAndHidingItResumes) {
    show();
    EXPECT_EQ(world.time().time_scale, 0.0f);
    const double frozen_at = world.time().time;
    // Frames are counted here because run_for() waits for game time to pass and would never return
    // while the time scale is 0.
    step(10);
    EXPECT_EQ(world.time().time, frozen_at);
    hide();
    EXPECT_EQ(world.time().time_scale, 1.0f);
    show();
    EXPECT_EQ(world.time().time_scale, 1.0f) << "a later showing leaves time running";
}

TEST_F(SettingsTest, AFirstLaunchStoresAudibleLevelsAndKeepsAPlayersChoiceOfSilence) {
    // Without a first-launch level the panel would show 0 and silence the game the moment it opens.
    ASSERT_GT(mirror.First_Music_Level, 0.0f);
    // The levels must be in the store before the panel is shown, since the panel takes its sliders
    // and the volume from there.
    Apply_First_Launch_Levels(world, mirror);
    EXPECT_FLOAT_EQ(state::Get(*store, state::Keys::Music_Level), mirror.First_Music_Level);
    EXPECT_FLOAT_EQ(state::Get(*store, state::Keys::Sound_Level), mirror.First_Sound_Level);
    EXPECT_FLOAT_EQ(audio.master_volume(), mirror.First_Music_Level);
    show();
    EXPECT_FLOAT_EQ(music->value(), mirror.First_Music_Level);
    EXPECT_FLOAT_EQ(audio.master_volume(), mirror.First_Music_Level);

    // The listener stores this 0, so the key exists when the next launch looks. The first-launch
    // level may fill in only a missing key, not one that holds 0.
    music->set_value(0.0f);
    Apply_First_Launch_Levels(world, mirror); // the next launch
    EXPECT_FLOAT_EQ(state::Get(*store, state::Keys::Music_Level), 0.0f);
    EXPECT_FLOAT_EQ(audio.master_volume(), 0.0f) << "a stored 0 is the player's, kept and applied at launch";
    EXPECT_FALSE(state::Has(*store, state::Keys::Vibration_State)) << "vibration keeps its absent 0";
}
