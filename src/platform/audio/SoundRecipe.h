#pragma once
// Sound recipes: how each clip is synthesised, as authored in assets/sounds.json.
//
// A file holds a sample rate and a map from clip name to recipe. A recipe has a length in seconds, an
// overall gain, optional low-pass, echo and reverb on the mix, a loop flag (the effect tails wrap round
// to the start so the clip repeats seamlessly) and a list of layers. A layer is a tone (one oscillator,
// optionally sweeping its pitch), noise (seeded, so rendering is repeatable) or a melody (notes and
// chords at a tempo), each with an ADSR envelope, its own filters and optional modulation.
// `load_sound_book` reads and checks everything; any malformed, mistyped or unknown field throws one
// AssetError naming the file and the field. Rendering lives in SoundSynth.h. Plain data, no AL.

#include "platform/core/Assets.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Waveform { SINE, SQUARE, TRIANGLE, SAW };
enum class LayerKind { TONE, NOISE, MELODY };

/// Attack, decay and release in seconds; sustain as a level 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;
};

/// A periodic or smooth-random change of level (tremolo, flutter) or pitch (vibrato).
struct Modulation {
    float rate = 0.0f;  ///< Hz; 0 = off
    float depth = 0.0f; ///< level fraction (tremolo, flutter) or semitones (vibrato)
};

/// One melody step: the frequencies sounding together (empty = a rest) for a number of beats.
struct MelodyNote {
    std::vector<float> frequencies;
    float beats = 1.0f;
};

struct SoundLayer {
    LayerKind kind = LayerKind::TONE;
    Waveform wave = Waveform::SINE;
    float start = 0.0f;    ///< seconds into the clip
    float duration = 0.0f; ///< seconds, release included (tones and noise; melodies: from the notes)
    float volume = 1.0f;
    float frequency = 440.0f; ///< Hz (tones)
    float sweep_to = 0.0f;    ///< Hz reached at the end of the tone; 0 = no sweep
    Envelope envelope;        ///< per tone, noise burst or melody note
    float lowpass = 0.0f;     ///< Hz; 0 = off
    float highpass = 0.0f;    ///< Hz; 0 = off
    Modulation tremolo;       ///< sine level wobble
    Modulation flutter;       ///< smooth random level wobble (crowd murmur)
    Modulation vibrato;       ///< sine pitch wobble in semitones
    float tempo = 120.0f;     ///< beats per minute (melodies)
    float legato = 0.9f;      ///< fraction of its step that a note sounds (melodies)
    int repeat = 1;           ///< times the note list is played (melodies)
    float detune = 0.0f;      ///< cents; >0 adds a second, detuned oscillator per note (melodies, tones)
    std::vector<MelodyNote> notes;
};

struct Echo {
    float delay = 0.0f;    ///< seconds; 0 = off
    float feedback = 0.3f; ///< 0..0.9
    float mix = 0.3f;      ///< 0..1
};

struct Reverb {
    float room = 0.0f; ///< 0..1 room size; 0 = off
    float mix = 0.2f;  ///< 0..1
};

struct SoundRecipe {
    std::string name;
    float length = 0.0f; ///< seconds; the clip has exactly length * sample_rate samples
    float gain = 1.0f;
    bool loop = false;
    float lowpass = 0.0f; ///< Hz on the mix; 0 = off
    Echo echo;
    Reverb reverb;
    uint64_t seed = 0; ///< noise seed; from the name unless authored
    std::vector<SoundLayer> layers;
};

struct SoundBook {
    int sample_rate = 22050;
    std::vector<SoundRecipe> recipes; ///< sorted by name
};

/// Reads FILE's top object ({"sample_rate": ..., "sounds": {name: recipe}}). Throws AssetError.
SoundBook load_sound_book(const AssetFields& file);
/// Reads one recipe. Throws AssetError naming the field.
SoundRecipe load_sound_recipe(const AssetFields& recipe, std::string name, int sample_rate);
/// The frequency of a note name such as "A4", "C#5" or "Bb3" (A4 = 440 Hz), or 0 if it is not one.
float note_frequency(std::string_view note);

} // namespace engine
