/*
 * Runs an emitter's playback as a timeline of numbers, separate from the output. The control
 * methods hand the work to the audio system that on_enable registers with, and that system fills
 * in m_playback when a clip starts. The queries only compute from those stored values and the
 * world's unscaled time, so they need no answer from a device.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <cmath>

namespace engine {

namespace {
constexpr float MIN_PITCH = 0.01f;
constexpr float MAX_PITCH = 8.0f;
} // namespace

float AudioSource::effective_pitch(float pitch) {
    // NaN counts as normal speed and the sign is dropped: -2 gives 2, 0 gives 0.01 and 20 gives 8.
    // The result is never 0, so a playback that does not loop always reaches its end.
    return std::isnan(pitch) ? 1.0f : clamp(std::fabs(pitch), MIN_PITCH, MAX_PITCH);
}

double AudioSource::now() const {
    return object().world().time().unscaled_time;
}

bool AudioSource::set_clip(std::string_view name) {
    const AudioClipId found = object().world().system<AudioSystem>().find_clip(name);
    if (!found) {
        log_item(LogItem::AUDIO_UNKNOWN_CLIP,
                 "audio: '" + object().name + "' asked for an unknown clip '" + std::string(name) + "'");
        return false;
    }
    clip = found;
    return true;
}

void AudioSource::play() {
    if (m_playback.system == nullptr) {
        log_item(LogItem::AUDIO_SOURCE_INACTIVE,
                 "audio: '" + object().name + "' cannot play while it is inactive or disabled");
        return;
    }
    m_playback.system->start(*this);
}

void AudioSource::play(std::string_view clip_name) {
    if (set_clip(clip_name)) {
        play();
    }
}

void AudioSource::stop() {
    if (m_playback.system != nullptr) {
        m_playback.system->stop(*this);
    }
    m_playback.playing = false;
}

double AudioSource::playback_position() const {
    const Playback& playback = m_playback;
    if (!playback.playing) {
        return 0.0;
    }
    // With 2 s banked at time 10 and pitch 2, time 11 gives 2 + 1 * 2 = 4; looping a 3 s clip
    // wraps that to 1.
    const double position = playback.banked_position + (now() - playback.banked_at) * playback.banked_pitch;
    return playback.looping && playback.clip_seconds > 0.0 ? std::fmod(position, playback.clip_seconds) : position;
}

bool AudioSource::is_playing() const {
    if (!m_playback.playing) {
        return false;
    }
    return m_playback.looping || playback_position() < m_playback.clip_seconds;
}

void AudioSource::on_enable() {
    world().system<AudioSystem>().register_source(*this);
}

void AudioSource::on_disable() {
    if (m_playback.system != nullptr) {
        m_playback.system->unregister_source(*this);
    }
}

} // namespace engine
