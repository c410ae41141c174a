#include "audio/Sound_Manager_Builder.h"

#include "audio/SoundManager.h"
#include "audio/Sound_Catalogue.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <algorithm>
#include <string>

namespace {

// The bank counts as loaded when it has a clip for every recipe; clips added by hand do not count.
void Ensure_Sound_Bank(engine::AudioSystem& audio, engine::Assets& assets) {
    const engine::AssetFields sounds = assets.file(engine::AudioSystem::SOUNDS_FILE).child("sounds");
    const std::vector<std::string> names = sounds.keys();
    const bool loaded = std::all_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return static_cast<bool>(audio.find_clip(name)); });
    if (!loaded) {
        audio.load_sound_bank(assets);
    }
}

} // namespace

SoundManager& Build_Sound_Manager(engine::World& world, engine::Object* parent) {
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    engine::Assets& assets = world.assets();
    Ensure_Sound_Bank(audio, assets);
    const Sound_Catalogue& catalogue = Sound_Catalogue::Authored(assets, audio);
    engine::Object& node = world.create_object("SoundManager", parent);
    // Inactive while the authored values go in, so the manager wakes with them.
    node.set_active(false);
    SoundManager& manager = node.add_component<SoundManager>();
    catalogue.Apply_To(manager);
    node.set_active(true);
    return manager;
}
