/*
 * Runs the settings panel with the stored settings as the one source of the values. The
 * ValueChangeCheck methods write a widget's value into the settings, update copies the settings
 * into the shared record, and late_update copies them back to the widgets and the master volume.
 * Starting sets the time scale to 0, and disabling the component sets it to 1.
 */
#include "menus/Settings_System.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "state/Stored_Keys.h"

namespace {

void set_master_volume(engine::World& world) {
    world.system<engine::AudioSystem>().set_master_volume(state::Get(world.settings(), state::Keys::Music_Level));
}

} // namespace

void Apply_First_Launch_Levels(engine::World& world, const Sound_System_Class& mirror) {
    engine::Settings& stored = world.settings();
    // The key's presence is tested, not its value, so a player who turned the level down to 0 is
    // not given the first-launch level again.
    if (!state::Has(stored, state::Keys::Music_Level)) {
        state::Set(stored, state::Keys::Music_Level, mirror.First_Music_Level);
    }
    if (!state::Has(stored, state::Keys::Sound_Level)) {
        state::Set(stored, state::Keys::Sound_Level, mirror.First_Sound_Level);
    }
    // Comes last so that it reads the level just written on a first launch.
    set_master_volume(world);
}

void Settings_System::awake() {
    set_master_volume(world());
}

void Settings_System::start() {
    engine::Settings& stored = world().settings();
    if (engine::Toggle* toggle = Vİbration_Toggle.get()) {
        // Switched on before the listener is added, so this first change does not make that
        // listener write the setting back.
        if (state::Get(stored, state::Keys::Vibration_State) != 0) {
            toggle->set_is_on(true);
        }
        engine::Ref<Settings_System> self(*this);
        toggle->add_listener([self](bool) {
            if (Settings_System* settings = self.get()) {
                settings->ValueChangeCheckVibration();
            }
        });
    }
    world().time().time_scale = 0.0f;
}

void Settings_System::update() {
    if (_Sound_System_Class == nullptr) {
        return;
    }
    const engine::Settings& stored = world().settings();
    _Sound_System_Class->Music_Level = state::Get(stored, state::Keys::Music_Level);
    _Sound_System_Class->Sound_Level = state::Get(stored, state::Keys::Sound_Level);
    _Sound_System_Class->Vibration_State = state::Get(stored, state::Keys::Vibration_State);
}

void Settings_System::late_update() {
    const engine::Settings& stored = world().settings();
    if (engine::Slider* music = Music_Slider.get()) {
        music->set_value_without_notify(state::Get(stored, state::Keys::Music_Level));
    }
    if (engine::Slider* sound = Sound_Slider.get()) {
        sound->set_value_without_notify(state::Get(stored, state::Keys::Sound_Level));
    }
    // Repeated every frame, so a new stored level is heard without the slider handlers touching
    // the audio system.
    set_master_volume(world());
    if (engine::Toggle* toggle = Vİbration_Toggle.get()) {
        // A notifying set would reach the listener added in start and turn a mere refresh into
        // another write of the setting.
        toggle->set_is_on_without_notify(state::Get(stored, state::Keys::Vibration_State) != 0);
    }
}

void Settings_System::on_disable() {
    // Normal speed is set outright; a scale in force before the panel started is not remembered.
    world().time().time_scale = 1.0f;
}

void Settings_System::ValueChangeCheckMusic() {
    if (const engine::Slider* music = Music_Slider.get()) {
        state::Set(world().settings(), state::Keys::Music_Level, music->value());
    }
}

void Settings_System::ValueChangeCheckSound() {
    if (const engine::Slider* sound = Sound_Slider.get()) {
        state::Set(world().settings(), state::Keys::Sound_Level, sound->value());
    }
}

void Settings_System::ValueChangeCheckVibration() {
    if (const engine::Toggle* toggle = Vİbration_Toggle.get()) {
        state::Set(world().settings(), state::Keys::Vibration_State, toggle->is_on() ? 1 : 0);
    }
}
