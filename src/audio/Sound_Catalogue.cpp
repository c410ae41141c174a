/*
 * Reads the authored sound settings from asset fields, checks them and copies them into a sound
 * manager. Authored runs load at the first request and keeps the result as a record in the assets,
 * so later requests skip the parsing. Within load, each list element goes through Read_Entry,
 * which fills in defaults before it checks ranges. Apply_To then hands the values over, which has
 * to happen before the manager wakes. The code after a call to fail relies on that call not
 * returning.
 */
#include "audio/Sound_Catalogue.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace {

// The range text "(0, 8]" passed in Read_Entry repeats this number, so change both together.
constexpr float MAX_PITCH = 8.0f;
// Also the upper bound for an entry's mostAtOnce.
constexpr int MAX_INITIAL_POOL_SIZE = 256;

// Without this, a misspelt optional key would go unnoticed and its default would be used instead.
void Reject_Unknown_Keys(const engine::AssetFields& fields, std::initializer_list<std::string_view> known) {
    for (const std::string& key : fields.keys()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            fields.fail(key, "unknown field");
        }
    }
}

SoundManager::LoggingType Read_Logging_Type(const engine::AssetFields& file) {
    // The position of a name is cast straight to the enum, so the order must follow LoggingType:
    // "LogAlways" at index 2 becomes LogAlways = 2.
    constexpr std::array<std::string_view, 3> NAMES = {"None", "LogOnlyInEditor", "LogAlways"};
    const std::string name = file.text_or("_loggingType", "LogOnlyInEditor");
    for (size_t i = 0; i < NAMES.size(); ++i) {
        if (NAMES[i] == name) {
            return static_cast<SoundManager::LoggingType>(i);
        }
    }
    file.fail("_loggingType", "unknown logging type '" + name + "' (None, LogOnlyInEditor or LogAlways)");
}

bool Is_Volume(float value) {
    return value >= 0.0f && value <= 1.0f;
}
// Zero is excluded because the playback length is divided by the pitch. NaN fails both comparisons
// and is refused too.
bool Is_Pitch(float value) {
    return value > 0.0f && value <= MAX_PITCH;
}

// Both ends must pass INSIDE (described by ALLOWED), and LOW must not be above HIGH.
void Check_Range(const engine::AssetFields& entry, std::string_view lowKey, std::string_view highKey, float low,
                 float high, bool (*inside)(float), std::string_view allowed) {
    if (!inside(low)) {
        entry.fail(lowKey, "must lie in " + std::string(allowed));
    }
    if (!inside(high)) {
        entry.fail(highKey, "must lie in " + std::string(allowed));
    }
    // Equal ends pass and give a fixed value.
    if (low > high) {
        entry.fail(lowKey, "is above " + std::string(highKey));
    }
}

SoundManager::SoundEntity Read_Entry(const engine::AssetFields& entry, const engine::AudioSystem& audio) {
    Reject_Unknown_Keys(
        entry, {"soundType", "waveform", "volumeLow", "volumeHigh", "pitchLow", "pitchHigh", "loop", "mostAtOnce"});
    SoundManager::SoundEntity result;
    const std::string typeName = entry.text("soundType");
    const std::optional<GameSound> soundType = Game_Sound_From_Name(typeName);
    if (!soundType) {
        entry.fail("soundType", "unknown sound type '" + typeName + "'");
    }
    result.soundType = *soundType;
    const std::string clipName = entry.text_or("waveform", "");
    // No clip name leaves the waveform empty, which is accepted here and ignored later with a
    // warning; a name that the sound bank lacks is an error.
    if (!clipName.empty()) {
        result.waveform = audio.find_clip(clipName);
        if (!result.waveform) {
            entry.fail("waveform", "no clip '" + clipName + "' in the sound bank");
        }
    }
    result.volumeLow = entry.number_or("volumeLow", result.volumeLow);
    result.volumeHigh = entry.number_or("volumeHigh", result.volumeHigh);
    result.pitchLow = entry.number_or("pitchLow", result.pitchLow);
    result.pitchHigh = entry.number_or("pitchHigh", result.pitchHigh);
    result.loop = entry.flag_or("loop", result.loop);
    result.mostAtOnce = entry.integer_or("mostAtOnce", 0, {0, MAX_INITIAL_POOL_SIZE});
    // Checked after the defaults are in, so one authored end is compared with the other's default:
    // pitchLow 1.2 without a pitchHigh fails, because 1.2 is above 1.0.
    Check_Range(entry, "volumeLow", "volumeHigh", result.volumeLow, result.volumeHigh, Is_Volume, "0..1");
    Check_Range(entry, "pitchLow", "pitchHigh", result.pitchLow, result.pitchHigh, Is_Pitch, "(0, 8]");
    return result;
}

} // namespace

Sound_Catalogue Sound_Catalogue::load(const engine::AssetFields& file, const engine::AudioSystem& audio) {
    Reject_Unknown_Keys(file,
                        {"_initialPoolSize", "_canGrowPool", "_loggingType", "_checkUnassignedSounds", "_soundList"});
    Sound_Catalogue catalogue;
    // Every pooled emitter is made at once; a few hundred already outnumber what a mixer plays.
    catalogue._initialPoolSize =
        file.integer_or("_initialPoolSize", catalogue._initialPoolSize, {0, MAX_INITIAL_POOL_SIZE});
    catalogue._canGrowPool = file.flag_or("_canGrowPool", catalogue._canGrowPool);
    catalogue._loggingType = Read_Logging_Type(file);
    catalogue._checkUnassignedSounds = file.flag_or("_checkUnassignedSounds", catalogue._checkUnassignedSounds);
    // A catalogue without entries is the manager's to report (SoundEntries_NoneDefined).
    if (file.has("_soundList")) {
        for (const engine::AssetFields& entry : file.list("_soundList", {0, 1024})) {
            catalogue._soundList.push_back(Read_Entry(entry, audio));
        }
    }
    return catalogue;
}

const Sound_Catalogue& Sound_Catalogue::Authored(engine::Assets& assets, const engine::AudioSystem& audio) {
    if (const Sound_Catalogue* read = assets.find_record<Sound_Catalogue>()) {
        return *read;
    }
    // The file is loaded before anything is stored, so a failed load leaves no record behind.
    return assets.put_record(load(assets.file(ASSET_FILE), audio));
}

void Sound_Catalogue::Apply_To(SoundManager& manager) const {
    manager._initialPoolSize = _initialPoolSize;
    manager._canGrowPool = _canGrowPool;
    manager._loggingType = _loggingType;
    manager._checkUnassignedSounds = _checkUnassignedSounds;
    // Replaces the manager's whole list with a copy, so the catalogue stays unchanged and can be
    // applied again.
    manager._soundList = _soundList;
}
