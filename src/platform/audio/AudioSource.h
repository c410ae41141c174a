#pragma once
// An emitter: plays one clip at a time on its node, with a volume, a pitch and an optional loop.
//
// Add it to a node, choose a clip (`set_clip` by name, or the `clip` id from the audio system), then
// `play()`; `stop()` ends it early. A playback lasts the clip's length divided by the pitch; `is_playing`
// follows that timeline in the world's real (unscaled) time, so it reads the same with a device, with
// the null backend and in headless fixed-step runs, and it keeps running while game time is stopped.
// The fields may change while it plays: the audio system applies them in the DRAW phase of the frame.
// A spatial emitter is heard from its node's world position; a non-spatial one at full volume
// everywhere. Playing without a clip, or with an unknown one, is one warning and plays nothing.
// Playing while the node is inactive is a warning too: the emitter exists only while enabled.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <string_view>

namespace engine {

class AudioSystem;

class AudioSource : public ComponentBase<AudioSource> {
  public:
    ENGINE_COMPONENT(AudioSource)

    AudioClipId clip;           ///< what `play` plays; {} = none
    float volume = 1.0f;        ///< 0..1 (clamped on output)
    float pitch = 1.0f;         ///< speed and pitch factor; its size counts, clamped to 0.01..8
    bool loop = false;          ///< plays until stopped
    bool spatial = false;       ///< heard from the node's position, quieter with distance
    float min_distance = 5.0f;  ///< world units of full volume (spatial)
    float max_distance = 60.0f; ///< world units after which it gets no quieter (spatial)

    /// Chooses the clip by name; false (one warning, clip unchanged) if the bank has no such clip.
    bool set_clip(std::string_view name);
    /// Starts the clip from its beginning (restarts it if it plays).
    void play();
    /// Chooses the clip by name and plays it; an unknown name is one warning and plays nothing.
    void play(std::string_view clip_name);
    /// Ends the playback now.
    void stop();
    /// True from `play` until the clip's length divided by the pitch has passed (loops: until stopped).
    [[nodiscard]] bool is_playing() const;
    /// Seconds into the clip (at pitch 1) that the playback has reached; 0 when not playing.
    [[nodiscard]] double playback_position() const;

    /// Takes a voice from the audio system (made on first use).
    void on_enable() override;
    /// Ends any playback and gives the voice back.
    void on_disable() override;

    /// The pitch the output uses: the size of `pitch`, kept in 0.01..8.
    [[nodiscard]] static float effective_pitch(float pitch);

  private:
    friend class AudioSystem;
    // Output state; copies (templates) start without a voice and silent.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
        AudioSystem* system = nullptr; ///< set while enabled
        uint32_t voice = 0;
        bool playing = false;
        bool looping = false;
        double clip_seconds = 0.0;    ///< the clip's length at pitch 1
        double banked_position = 0.0; ///< clip seconds played up to banked_at
        double banked_at = 0.0;       ///< world unscaled time
        float banked_pitch = 1.0f;
    };
    Playback m_playback;
    /// The world's real (unscaled) time, which the timeline runs on.
    [[nodiscard]] double now() const;
};

} // namespace engine
