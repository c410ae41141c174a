#pragma once
// The audio system: the output device, the clip bank, the master volume and the per-frame upkeep of
// emitters (AudioSource) and the listener (AudioListener).
//
// Order of calls at launch: `world.system<AudioSystem>()`; then, only where sound should be heard (the
// desktop client), `open_device()`; then `load_sound_bank(assets)`, which synthesises every clip of
// assets/sounds.json and throws one AssetError naming the file and field of a malformed recipe. With a
// cache folder (WorldDesc::cache_folder) the bank is synthesised once and kept there, keyed by the
// recipes and the synthesiser's version; later loads read it (internal/SoundBankCache.h). A bank loaded
// SPREAD has every clip's name and length at once but makes no sample and reads no file before the frame
// after its load is drawn: from then on each frame makes a slice of the clips (the first slice reads the
// cache), a clip that starts playing first is made on the spot, and once the last one is made the bank is
// kept in the cache. Its clips are the very clips an AT_ONCE load makes, and nothing that plays or that a
// round does differs: only when the work is done. Without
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
struct SoundBook;
class Assets;
class AssetFields;
class AudioSource;
class AudioListener;

namespace audio_internal {
class AudioBackend;
}

/// When `load_sound_bank` makes the clips (see the header).
enum class BankSynthesis {
    AT_ONCE, ///< all of them before it returns
    SPREAD,  ///< after the frame that follows the load, a slice each frame, or a clip when it first plays
};

class AudioSystem : public System {
  public:
    /// Samples a SPREAD bank makes a frame at most (a clip longer than that is one slice by itself):
    /// about a hundredth of the game's bank, a few milliseconds of a 60 Hz frame in a page, so the bank
    /// is whole within the splash's 2.45 s while its bar still moves.
    static constexpr size_t SPREAD_SAMPLES_PER_FRAME = 32768;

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
    /// folder, which keeps what was made for the same recipes), at once or spread over the frames to come
    /// (WHEN); returns how many clips it added. Throws AssetError (file and field) on a malformed recipe,
    /// before any clip is added. A bank is spread only when none of its names is in the bank yet.
    size_t load_sound_bank(Assets& assets, BankSynthesis when = BankSynthesis::AT_ONCE);
    /// As above, from a file's top object already read.
    size_t load_sound_bank(const AssetFields& file, BankSynthesis when = BankSynthesis::AT_ONCE);
    /// How many clips of a spread bank are still to be made (0 once it is whole).
    [[nodiscard]] size_t clips_to_make() const;
    /// Makes every clip still to be made now (and keeps the bank in the cache).
    void finish_sound_bank();
    /// True once after the frame that kept a spread bank in the cache folder: the platform's storage
    /// should take the folder's changes (a page's files last only once it has).
    [[nodiscard]] bool take_bank_kept();
    /// Adds a clip; a name already in the bank keeps its first clip (one warning) and returns that id.
    AudioClipId add_clip(std::string name, std::vector<int16_t> samples, int sample_rate);
    /// The clip of that name, or {} if there is none.
    [[nodiscard]] AudioClipId find_clip(std::string_view name) const;
    /// The clip of ID, or null; its samples may still be to make (its length is always known).
    [[nodiscard]] const AudioClip* clip(AudioClipId id) const;
    /// The clip of ID with its samples made (now, if they were still to make), or null.
    const AudioClip* made_clip(AudioClipId id);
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

    struct SpreadBank;
    /// Hands CLIP's samples to the output.
    void upload(AudioClip& clip);
    /// Registers BOOK's clips with their lengths only, to be made over the coming frames.
    void spread(SoundBook book, uint64_t key);
    /// A frame's share of the spread bank.
    void make_slice();
    /// Makes the spread bank's recipe of clip INDEX (0-based), if still to be made.
    void make_clip(size_t index);
    /// The spread bank's look in the cache, once; a hit fills every clip still to make.
    void read_spread_cache(SpreadBank& bank);
    /// After a clip was made: keeps the bank once it is whole.
    void finish_if_whole();

    World& m_world;
    std::unique_ptr<SpreadBank> m_spread;
    bool m_bank_kept = false;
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
