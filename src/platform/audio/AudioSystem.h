#pragma once
// The audio system: the output device, the clip bank, the master volume and the per-frame upkeep of
// emitters (AudioSource) and the listener (AudioListener).
//
// Order of calls at launch: `world.system<AudioSystem>()`; then, only where sound should be heard (the
// desktop client), `open_device()`; then `load_sound_bank(assets)`, which synthesises every clip of
// assets/sounds.json and throws one AssetError naming the file and field of a malformed recipe. With a
// cache folder (WorldDesc::cache_folder) the bank is synthesised once and kept there, keyed by the
// recipes and the synthesiser's version; later loads read it (internal/SoundBankCache.h). Without
// `open_device` the first use of the output picks the null backend, which plays nothing and logs exactly
// one info line; everything else, `AudioSource::is_playing` included, works the same. Headless runs never
// open a device. Each frame, in Phase::DRAW (after all movement and tweens), the system moves the
// listener to its node, banks pitch changes into each emitter's timeline and sends volume, pitch and
// position of the playing emitters to the device. The master volume is the listener's gain, 0..1;
// `silence` holds that gain at 0 (a volume set meanwhile is kept for `resume`).
// It does not stream, mix in software, or read sound files; clips are mono and stay for the world's life.

#include "platform/audio/AudioClip.h"
#include "platform/base/Math.h"
#include "platform/core/System.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class Assets;
class AssetFields;
class AudioSource;
class AudioListener;

namespace audio_internal {
class AudioBackend;
}

class AudioSystem : public System {
  public:
    /// The recipe file read by `load_sound_bank(Assets&)`.
    static constexpr std::string_view SOUNDS_FILE = "sounds.json";

    /// Made by `world.system<AudioSystem>()`; opens nothing yet.
    explicit AudioSystem(World& world);
    /// Releases the voices, buffers and device; calls no component.
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the OpenAL Soft device DEVICE_NAME (empty: the default). Must come before any other use;
    /// false when there is no device (one info line; the null backend plays instead) or when called late.
    bool open_device(const std::string& device_name = {});
    /// True while a real device plays the output.
    [[nodiscard]] bool has_device();
    /// "null" or "OpenAL Soft (device)", for logs and tests.
    [[nodiscard]] std::string backend_name();

    /// Synthesises every recipe of assets/sounds.json into the bank (or reads it from the world's cache
    /// folder, which keeps what was made for the same recipes); returns how many clips it added.
    /// Throws AssetError (file and field) on a malformed recipe, before any clip is added.
    size_t load_sound_bank(Assets& assets);
    /// As above, from a file's top object already read.
    size_t load_sound_bank(const AssetFields& file);
    /// Adds a clip; a name already in the bank keeps its first clip (one warning) and returns that id.
    AudioClipId add_clip(std::string name, std::vector<int16_t> samples, int sample_rate);
    /// The clip of that name, or {} if there is none.
    [[nodiscard]] AudioClipId find_clip(std::string_view name) const;
    /// The clip of ID, or null.
    [[nodiscard]] const AudioClip* clip(AudioClipId id) const;
    /// How many clips the bank holds.
    [[nodiscard]] size_t clip_count() const { return m_clips.size(); }

    /// Sets the master volume (the listener's gain), clamped to 0..1; NaN is ignored with a warning.
    void set_master_volume(float volume);
    /// The master volume last set, 0..1 (1 at the start).
    [[nodiscard]] float master_volume() const { return m_master_volume; }
    /// Mutes the output (the app went to the background) without touching the master volume; idempotent.
    void silence();
    /// Gives the output the master volume back after `silence`; idempotent.
    void resume();
    /// True between `silence` and `resume`.
    [[nodiscard]] bool silenced() const { return m_silenced; }
    /// The gain the output really applies to everything, read back from it.
    [[nodiscard]] float output_gain();
    /// Where the listener was last placed (left-handed world).
    [[nodiscard]] const Pose& listener_pose() const { return m_listener_pose; }

    /// DRAW: listener, emitter timelines and device parameters; other phases do nothing.
    void run_phase(Phase phase) override;

  private:
    friend class AudioSource;
    friend class AudioListener;

    /// The output; the null backend (one info line) if no device was opened before this first use.
    audio_internal::AudioBackend& backend();
    /// An emitter was enabled: give it a voice.
    void register_source(AudioSource& source);
    /// An emitter was disabled or removed: end its playback, take its voice back.
    void unregister_source(AudioSource& source);
    /// Starts SOURCE's clip from the beginning (one warning when it has none).
    void start(AudioSource& source);
    /// Ends SOURCE's playback now.
    void stop(AudioSource& source);
    /// Once a frame: rebases the timeline on pitch or loop changes, sends parameters when SEND.
    void update_source(AudioSource& source, double now, bool send);
    /// A listener was enabled; the last one enabled hears.
    void register_listener(AudioListener& listener);
    /// A listener was disabled or removed.
    void unregister_listener(AudioListener& listener);

    World& m_world;
    std::unique_ptr<audio_internal::AudioBackend> m_backend;
    std::vector<AudioClip> m_clips;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    float m_master_volume = 1.0f;
    bool m_silenced = false;
    Pose m_listener_pose;
    bool m_voice_shortage_logged = false;
    bool m_buffer_failure_logged = false;
};

} // namespace engine
