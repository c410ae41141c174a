#pragma once
// Clips: mono 16-bit sounds held in memory by the audio system's clip bank.
//
// A clip is made once (from a sound recipe, or handed in as samples) and lives as long as the audio
// system; emitters refer to it by `AudioClipId`, which stays valid for the system's lifetime. The id is
// a plain index: {} is "no clip". Clips are never changed after they are added, except that a clip of
// a bank spread over frames (AudioSystem::load_sound_bank) gets its samples once they are made: its
// length is known from the start.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// An index into the audio system's clip bank; 0 (the default) is no clip.
struct AudioClipId {
    uint32_t index = 0;
    constexpr bool operator==(const AudioClipId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

/// One mono 16-bit clip.
struct AudioClip {
    std::string name;
    int sample_rate = 22050;      ///< samples per second
    size_t sample_count = 0;      ///< its length in samples, known before they are made
    std::vector<int16_t> samples; ///< mono PCM; empty while still to be made (AudioSystem::made_clip)
    uint32_t backend_buffer = 0;  ///< the output's buffer for it (0 on the null backend or before upload)

    /// Seconds at pitch 1.
    [[nodiscard]] double length_seconds() const {
        return sample_rate > 0 ? static_cast<double>(sample_count) / sample_rate : 0.0;
    }
};

} // namespace engine
