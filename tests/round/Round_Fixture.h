#pragma once
// The smallest round for clock and popup tests: a popup container, popup templates, the round record
// and the scene's sound manager, stepped at chosen frame times. Sound requests are watched through the
// emitters that start playing a clip.

#include "audio/Sound_Manager_Builder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

class RoundFixture : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 7, .assets = &assets}};
    In_Game_Data_Class round;
    engine::Object& container = world.create_object("Panel_Popup");
    engine::Object& templates = world.create_template("Templates");
    std::map<std::string, int> sound_starts; ///< clip name: emitters that started it, as watched per frame
    std::map<std::string, int> playing_before;

    void SetUp() override {
        world.system<engine::AudioSystem>().load_sound_bank(assets);
        Build_Sound_Manager(world);
    }

    engine::Object& popup_template(const std::string& name) { return world.create_template(name, &templates); }

    /// Steps COUNT frames of DELTA game seconds, watching which clips start.
    void step(float delta = 1.0f / 60.0f, int count = 1) {
        for (int i = 0; i < count; ++i) {
            world.step(delta);
            watch_sounds();
        }
    }

    /// Names of the container's children, in sibling order.
    std::vector<std::string> shown() const {
        std::vector<std::string> names;
        for (const engine::Object* child : container.children()) {
            names.push_back(child->name);
        }
        return names;
    }

    /// How many times CLIP started playing over the steps so far.
    int started(const std::string& clip) const {
        const auto found = sound_starts.find(clip);
        return found == sound_starts.end() ? 0 : found->second;
    }

    /// Removes whatever the container shows (as the popups' own timers would), at once: between frames.
    void clear_container() {
        const std::vector<engine::Object*> children = container.children(); // removal outside a frame is at once
        for (engine::Object* child : children) {
            world.remove(*child);
        }
    }

  private:
    void watch_sounds() {
        engine::AudioSystem& audio = world.system<engine::AudioSystem>();
        std::map<std::string, int> playing;
        for (const engine::AudioSource* source : world.find_components<engine::AudioSource>()) {
            if (source->is_playing() && source->clip) {
                if (const engine::AudioClip* clip = audio.clip(source->clip)) {
                    ++playing[clip->name];
                }
            }
        }
        for (const auto& [name, count] : playing) {
            const int before = playing_before.contains(name) ? playing_before[name] : 0;
            if (count > before) {
                sound_starts[name] += count - before;
            }
        }
        playing_before = playing;
    }
};
