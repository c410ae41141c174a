#pragma once
// The output behind the audio system: OpenAL Soft when a device is open, otherwise the null backend.
//
// Backends know buffers and voices by number (0 = none) and hold no game state; the audio system keeps
// the playback timeline itself, so the null backend only has to remember the listener's gain. Positions
// arrive in the engine's left-handed world; the OpenAL backend converts them to its right-handed space.
// Only internal/OpenAlBackend.cpp includes the OpenAL headers.

#include "platform/base/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::audio_internal {

/// What a voice plays with; sent at play and again each frame while it plays.
struct VoiceParameters {
    float gain = 1.0f;  ///< 0..1
    float pitch = 1.0f; ///< > 0
    bool loop = false;
    bool spatial = false;       ///< false: heard at the listener, unattenuated
    Vec3 position;              ///< world position (spatial voices only)
    float min_distance = 5.0f;  ///< full volume up to here
    float max_distance = 60.0f; ///< no further attenuation beyond here
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    /// For logs and tests: "null" or "OpenAL Soft (device name)".
    [[nodiscard]] virtual std::string name() const = 0;
    /// A buffer holding SAMPLES, or 0 when the output refused (logged once by the caller).
    virtual uint32_t create_buffer(std::span<const int16_t> samples, int sample_rate) = 0;
    /// A voice, or 0 when the output has no more (the caller logs it).
    virtual uint32_t create_voice() = 0;
    virtual void destroy_voice(uint32_t voice) = 0;
    virtual void play(uint32_t voice, uint32_t buffer, const VoiceParameters& parameters) = 0;
    virtual void update(uint32_t voice, const VoiceParameters& parameters) = 0;
    virtual void stop(uint32_t voice) = 0;
    /// The listener's place (left-handed world) and gain (the master volume).
    virtual void set_listener_pose(const Pose& pose) = 0;
    virtual void set_listener_gain(float gain) = 0;
    /// The gain the output applies to everything, as read back from it.
    [[nodiscard]] virtual float listener_gain() const = 0;
    /// True when the output is a real device that needs positions every frame.
    [[nodiscard]] virtual bool is_device() const = 0;
};

/// The silent backend: nothing is output, nothing can fail.
std::unique_ptr<AudioBackend> make_null_backend();

/// Opens DEVICE_NAME (empty: the default device) with OpenAL Soft. On failure returns null and puts
/// the reason in REASON.
std::unique_ptr<AudioBackend> make_openal_backend(const std::string& device_name, std::string& reason);

} // namespace engine::audio_internal
