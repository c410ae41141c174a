#pragma once
// One pooled player of the sound manager: an emitter on its own node, and the routine that waits for its
// release. The manager owns its players and hands out only their emitters (see SoundManager.h); a player
// plays one catalogue entry at a time, in one of three modes (in place, at a fixed position, following a
// node), and raises PlaybackComplete once the clip's length divided by the pitch (plus RELEASE_MARGIN)
// has passed in real time and its emitter has stopped.

#include "audio/GameSound.h"
#include "audio/IWaiterControl.h"
#include "audio/SoundManagerDebugLogger.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class AudioSource;
} // namespace engine

/// One authored catalogue entry.
struct SoundEntity {
    GameSound soundType = GameSound::None;
    engine::AudioClipId waveform; ///< {} = no clip: the entry is ignored with a warning
    float volumeLow = 1.0f;
    float volumeHigh = 1.0f;
    float pitchLow = 1.0f; ///< keep the range away from 0
    float pitchHigh = 1.0f;
    bool loop = false; ///< plays until its emitter is stopped; released at the first check after that
    /// At most this many sounds of the entry's type play at once, counted in game time (0: no limit).
    /// Hundreds of fighters punch at once; a few punches sound as loud a brawl and keep emitters free.
    int mostAtOnce = 0;
};

enum class PlayMode : int32_t { Simple = 0, Positioned = 1, Tracking = 2 };

/// Receives the type that was played, after its player is back in the pool.
using PlayFinishedCallback = std::function<void(GameSound)>;

class SoundPlayer {
  public:
    /// Seconds added to the computed playback length before the first release check.
    static constexpr double RELEASE_MARGIN = 0.05;
    /// Game seconds between later release checks.
    static constexpr double RETRYRELEASE_WAIT = 0.1;

    SoundPlayer(engine::AudioSource& emitter, IWaiterControl& waiterControl,
                std::shared_ptr<const SoundManagerDebugLogger> log);
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    /// Raised with this player once a playback has been released.
    std::vector<std::function<void(SoundPlayer&)>> PlaybackComplete;

    /// Plays ENTRY and starts the release wait for PLAYMODE; returns the emitter. An unknown mode
    /// throws std::invalid_argument before anything changes.
    engine::AudioSource* Play(const SoundEntity& entry, float volumeMultiplier, float pitchMultiplier,
                              PlayMode playMode, engine::Object* targetNode, engine::Vec3 targetPosition,
                              PlayFinishedCallback callback);
    [[nodiscard]] engine::AudioSource* Emitter() const;
    /// The type being played; None while idle.
    [[nodiscard]] GameSound CurrentSound() const { return _currentSound; }

  private:
    std::shared_ptr<const SoundManagerDebugLogger> _log;
    engine::Ref<engine::AudioSource> _emitter;
    engine::Ref<engine::Object> _emitterNode;
    IWaiterControl* _waiterControl = nullptr;
    GameSound _currentSound = GameSound::None;
    PlayFinishedCallback _currentCallback;
    engine::RoutineId _currentWaiter = 0;
    bool _isWaiting = false;
    /// Counts playbacks, so a tracking routine never moves a player that a newer playback has taken.
    uint64_t _playbackNumber = 0;

    /// Sets up and starts the emitter; returns the release delay in seconds.
    double Play_Internal(const SoundEntity& entry, float volumeMultiplier, float pitchMultiplier);
    engine::Routine PlaybackWaiter(double delay);
    engine::Routine PlaybackWaiter_Positioned(double delay, engine::Vec3 position);
    engine::Routine PlaybackWaiter_Tracking(double delay, engine::Ref<engine::Object> targetNode);
    /// The release wait of PlaybackWaiter and PlaybackWaiter_Positioned: with a POSITION, the node stands
    /// there while the sound plays and is put back before the release.
    engine::Routine Release_After(double delay, std::optional<engine::Vec3> position);
    /// True while the emitter still plays (one more extra wait, logged); false when it may be released.
    bool Needs_Extra_Wait(int& extraWaits) const;
    void DoStopped();
};
