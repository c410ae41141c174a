#pragma once
// The sound manager's warnings, word for word, written at warning level to the engine log.
//
// The manager makes a logger only as its logging type allows (see SoundManager::SetupLogging); callers
// write a warning only when they hold one, so with no logger a failed request is silent.

#include "audio/GameSound.h"

#include <string_view>

/// Whether this build runs inside the authoring tool; our desktop and device builds never do.
constexpr bool RUNNING_IN_AUTHORING_TOOL = false;

class SoundManagerDebugLogger {
  public:
    void SoundEntries_NoneDefined() const;
    /// NAMES: the type names already joined by ", ".
    void SoundEntries_SomeNotDefined(std::string_view names) const;
    void SoundEntries_FaultyEntry_NoWaveform(GameSound soundType) const;
    void Initialization_HadToExpedite() const;
    void PlaybackFail_NoneSoundRequested() const;
    void PlaybackFail_NoEntryDefined(GameSound soundType) const;
    void PlaybackFail_PoolExhausted() const;
    void PoolHadToGrow() const;
    /// COUNT: the extra waits of this playback so far, from 1.
    void EmitterNeededExtraWait(int count) const;
};
