#include "audio/SoundPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

bool Is_Known_Play_Mode(PlayMode playMode) {
    return playMode == PlayMode::Simple || playMode == PlayMode::Positioned || playMode == PlayMode::Tracking;
}

} // namespace

SoundPlayer::SoundPlayer(engine::AudioSource& emitter, IWaiterControl& waiterControl,
                         std::shared_ptr<const SoundManagerDebugLogger> log)
    : _log(std::move(log)), _emitter(emitter), _emitterNode(emitter.object()), _waiterControl(&waiterControl) {}

engine::AudioSource* SoundPlayer::Emitter() const {
    return _emitter.get();
}

engine::AudioSource* SoundPlayer::Play(const SoundEntity& entry, float volumeMultiplier, float pitchMultiplier,
                                       PlayMode playMode, engine::Object* targetNode, engine::Vec3 targetPosition,
                                       PlayFinishedCallback callback) {
    // Checked first: a playback started for an unknown mode would never be released.
    if (!Is_Known_Play_Mode(playMode)) {
        throw std::invalid_argument("Cannot process unknown PlayMode '" +
                                    std::to_string(static_cast<int32_t>(playMode)) + "'.");
    }
    _currentSound = entry.soundType;
    _currentCallback = std::move(callback);
    ++_playbackNumber;
    const double delay = Play_Internal(entry, volumeMultiplier, pitchMultiplier);
    switch (playMode) {
    case PlayMode::Simple:
        _currentWaiter = _waiterControl->StartWaiter(PlaybackWaiter(delay));
        break;
    case PlayMode::Positioned:
        _currentWaiter = _waiterControl->StartWaiter(PlaybackWaiter_Positioned(delay, targetPosition));
        break;
    case PlayMode::Tracking:
        _currentWaiter =
            _waiterControl->StartWaiter(PlaybackWaiter_Tracking(delay, engine::Ref<engine::Object>(targetNode)));
        break;
    }
    return _emitter.get();
}

double SoundPlayer::Play_Internal(const SoundEntity& entry, float volumeMultiplier, float pitchMultiplier) {
    engine::AudioSource* emitter = _emitter.get();
    if (emitter == nullptr) {
        return 0.0;
    }
    engine::World& world = emitter->world();
    const float pitch = world.random().range(entry.pitchLow, entry.pitchHigh);
    const float volume = world.random().range(entry.volumeLow, entry.volumeHigh);
    emitter->volume = volume * volumeMultiplier;
    emitter->pitch = pitch * pitchMultiplier;
    emitter->clip = entry.waveform;
    emitter->loop = entry.loop;
    emitter->play();
    const engine::AudioClip* clip = world.system<engine::AudioSystem>().clip(entry.waveform);
    const double length = clip != nullptr ? clip->length_seconds() : 0.0;
    // The output's own pitch: its size, kept inside 0.01..8, so a pitch of 0 never divides by zero and the
    // release matches what really plays.
    return std::fabs(length / engine::AudioSource::effective_pitch(emitter->pitch));
}

engine::Routine SoundPlayer::PlaybackWaiter(double delay) {
    return Release_After(delay, std::nullopt);
}

engine::Routine SoundPlayer::PlaybackWaiter_Positioned(double delay, engine::Vec3 position) {
    return Release_After(delay, position);
}

engine::Routine SoundPlayer::Release_After(double delay, std::optional<engine::Vec3> position) {
    std::optional<engine::Vec3> former;
    if (position) {
        const engine::Object* node = _emitterNode.get();
        former = node != nullptr ? node->position() : engine::Vec3{};
        if (engine::Object* moved = _emitterNode.get()) {
            moved->set_position(*position);
        }
    }
    _isWaiting = true;
    co_await engine::wait_real_seconds(delay + RELEASE_MARGIN);
    int extraWaits = 0;
    while (Needs_Extra_Wait(extraWaits)) {
        co_await engine::wait_seconds(RETRYRELEASE_WAIT);
    }
    _isWaiting = false;
    // Back in place before the release: a completion callback may take this player again at once.
    if (engine::Object* moved = _emitterNode.get(); moved != nullptr && former) {
        moved->set_position(*former);
    }
    DoStopped();
}

engine::Routine SoundPlayer::PlaybackWaiter_Tracking(double delay, engine::Ref<engine::Object> targetNode) {
    const uint64_t playback = _playbackNumber;
    const engine::Object* node = _emitterNode.get();
    const engine::Vec3 former = node != nullptr ? node->position() : engine::Vec3{};
    _waiterControl->StartWaiter(PlaybackWaiter(delay));
    while (_isWaiting && _playbackNumber == playback) {
        engine::Object* own = _emitterNode.get();
        const engine::Object* followed = targetNode.get();
        if (own != nullptr && followed != nullptr) {
            own->set_position(followed->position());
        }
        co_await engine::next_frame();
    }
    // A newer playback that took this player after the release owns its position now.
    if (engine::Object* own = _emitterNode.get(); own != nullptr && _playbackNumber == playback) {
        own->set_position(former);
    }
}

bool SoundPlayer::Needs_Extra_Wait(int& extraWaits) const {
    const engine::AudioSource* emitter = _emitter.get();
    if (emitter == nullptr || !emitter->is_playing()) {
        return false;
    }
    // A loop outlasts its clip by design: it waits for its stop without a warning every check.
    if (_log && !emitter->loop) {
        ++extraWaits;
        _log->EmitterNeededExtraWait(extraWaits);
    }
    return true;
}

void SoundPlayer::DoStopped() {
    if (_isWaiting) {
        throw std::logic_error("Playback completion handling cannot execute. Active playback still registered.");
    }
    // Cleared before anyone hears of the release: a handler or the callback may start a new playback on
    // this very player, and that playback's sound, callback and routine must survive.
    const GameSound finished = _currentSound;
    PlayFinishedCallback callback = std::move(_currentCallback);
    _currentCallback = nullptr;
    _currentWaiter = 0;
    _currentSound = GameSound::None;
    for (const auto& handler : PlaybackComplete) {
        handler(*this);
    }
    if (callback) {
        callback(finished);
    }
}
