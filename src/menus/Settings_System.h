#pragma once
// The settings panel: a music slider, a sound slider and a vibration switch over the stored
// "Music_Level", "Sound_Level" and "Vibration_State". The stored values are the one truth: a moved
// slider stores its value through its handler, and after all movement every frame the controls, the
// mirror record and the master volume are set again from the store. The music level is the master
// volume of everything the game plays.
//
// When it wakes it sets the master volume to the stored music level. The first time it starts in a
// scene it stops game time (the time scale goes to 0); every hiding of the panel sets it back to 1, and
// later showings leave it running.
// A first launch has no stored levels: `Apply_First_Launch_Levels` stores the mirror's first-launch
// levels then, so a new player hears the game and sees the sliders where the sound is.

#include "menus/Sound_System_Class.h"
#include "platform/core/Object.h"

namespace engine {
class Slider;
class Toggle;
class World;
} // namespace engine

class Settings_System : public engine::ComponentBase<Settings_System> {
  public:
    ENGINE_COMPONENT(Settings_System)

    Sound_System_Class* _Sound_System_Class = nullptr;
    engine::Ref<engine::Slider> Sound_Slider;
    engine::Ref<engine::Slider> Music_Slider;
    engine::Ref<engine::Toggle> Vİbration_Toggle;

    void awake() override;
    void start() override;
    void update() override;
    void late_update() override;
    void on_disable() override;

    /// Stores the music slider's value as "Music_Level".
    void ValueChangeCheckMusic();
    /// Stores the sound slider's value as "Sound_Level".
    void ValueChangeCheckSound();
    /// Stores "Vibration_State": 1 when the switch is on, else 0.
    void ValueChangeCheckVibration();
    ENGINE_OPERATIONS(Settings_System, ValueChangeCheckMusic, ValueChangeCheckSound, ValueChangeCheckVibration)
};

/// On a first launch (no stored "Music_Level" or "Sound_Level"), stores MIRROR's first-launch levels for
/// the missing ones; then sets the master volume to the stored music level. Levels a player set,
/// 0 included, are kept.
void Apply_First_Launch_Levels(engine::World& world, const Sound_System_Class& mirror);
