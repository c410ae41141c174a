/*
 * Turns what the sound manager and its players report into finished warning texts and hands each
 * to the engine log. The methods keep no state, so they can be called in any order and a repeated
 * call writes its warning again. Whether to warn at all is settled by the caller, which tests its
 * logger pointer first.
 */
#include "audio/SoundManagerDebugLogger.h"

#include "platform/base/Log.h"

#include <string>

void SoundManagerDebugLogger::SoundEntries_NoneDefined() const {
    engine::log_warning("No sound entries are defined for the SoundManager. Won't be able to play any sounds.");
}

// NAMES is copied into a string because a string_view cannot be appended with +. An empty NAMES
// would leave the sentence ending at its colon.
void SoundManagerDebugLogger::SoundEntries_SomeNotDefined(std::string_view names) const {
    engine::log_warning("SoundManager initialization didn't find any valid sound entries for the following sound "
                        "types (these sounds cannot play): " +
                        std::string(names));
}

void SoundManagerDebugLogger::SoundEntries_FaultyEntry_NoWaveform(GameSound soundType) const {
    engine::log_warning("An entry for soundtype '" + std::string(Game_Sound_Name(soundType)) +
                        "' missing its Waveform. This entry will be ignored.");
}

void SoundManagerDebugLogger::Initialization_HadToExpedite() const {
    engine::log_warning("Sound playback was requested before SoundManager was initialized. Initializing now.");
}

void SoundManagerDebugLogger::PlaybackFail_NoneSoundRequested() const {
    engine::log_warning("Sound playback failed. Soundtype 'None' was requested to play. Specify a valid soundtype.");
}

void SoundManagerDebugLogger::PlaybackFail_NoEntryDefined(GameSound soundType) const {
    engine::log_warning("Sound playback failed. Soundtype '" + std::string(Game_Sound_Name(soundType)) +
                        "' has no sounds assigned to it.");
}

void SoundManagerDebugLogger::PlaybackFail_PoolExhausted() const {
    engine::log_warning("Sound playback failed, because no Emitter was available. Increase the initial pool of "
                        "Emitters, or enable the on-demand creation of Emitters.");
}

void SoundManagerDebugLogger::PoolHadToGrow() const {
    engine::log_warning("All Emitters were busy. New Emitter had to be instantiated for playback. If you see this "
                        "often, it's advisable to increase the initial pool of Emitters.");
}

// SoundPlayer raises the count before calling, and checks are RETRYRELEASE_WAIT (0.1 game seconds)
// apart, so a count of 5 comes at least 0.4 game seconds after the first check. Looping emitters
// wait without reaching this.
void SoundManagerDebugLogger::EmitterNeededExtraWait(int count) const {
    engine::log_warning(
        "Emitter wasn't ready for release at the expected time. Waiting cycle: " + std::to_string(count) +
        ". \nIf you see this often, consider increasing the RELEASE_MARGIN constant.");
}
