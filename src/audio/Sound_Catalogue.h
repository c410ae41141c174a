#pragma once
// The authored sound catalogue of a scene's manager, as kept in assets/sound_catalogue.json.
//
//   {"_initialPoolSize": 10, "_canGrowPool": true, "_loggingType": "LogAlways",
//    "_checkUnassignedSounds": true,
//    "_soundList": [{"soundType": "Punch_1", "waveform": "Punch_1", "pitchLow": 0.9, "pitchHigh": 1.1}, ...]}
//
// `waveform` names a clip of the audio system's bank (the recipes of assets/sounds.json); an entry
// without one is kept, and the manager ignores it with its warning. Missing pool settings and ranges take
// the manager's defaults. An unknown sound type, clip, logging type or key, a volume outside 0..1, a
// pitch outside (0, 8] (the output's range), or a low end above its high end is one AssetError naming
// the file and the field. The catalogue is read once per run, after the sound bank: at launch, or by
// the first scene that builds its manager.

#include "audio/SoundManager.h"

#include <string_view>
#include <vector>

namespace engine {
class AssetFields;
class Assets;
class AudioSystem;
} // namespace engine

struct Sound_Catalogue {
    static constexpr std::string_view ASSET_FILE = "sound_catalogue.json";

    int _initialPoolSize = 10;
    bool _canGrowPool = true;
    SoundManager::LoggingType _loggingType = SoundManager::LoggingType::LogOnlyInEditor;
    bool _checkUnassignedSounds = true;
    std::vector<SoundManager::SoundEntity> _soundList;

    /// Reads FILE's top object, resolving clip names in AUDIO's bank. Throws AssetError.
    static Sound_Catalogue load(const engine::AssetFields& file, const engine::AudioSystem& audio);
    /// The run's catalogue: read from ASSETS against AUDIO's bank on first use, then kept with the other
    /// records, so the launch's check and every scene's manager share one reading. Throws AssetError.
    static const Sound_Catalogue& Authored(engine::Assets& assets, const engine::AudioSystem& audio);
    /// Copies the authored values into MANAGER; call it before the manager wakes.
    void Apply_To(SoundManager& manager) const;
};
