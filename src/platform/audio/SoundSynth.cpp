/*
 * Renders a recipe to 16-bit samples by adding its layers into one float mix and then treating
 * that mix as a whole. Each layer is synthesised into a scratch buffer of its own, filtered and
 * level-modulated there, and only then summed in. Tones and melody notes both become voices, which
 * pair a phase-driven oscillator with an envelope walker. The mix is longer than the clip, so
 * notes and effects can ring past its end before that tail is folded back or cut. One random
 * generator is passed through the layers in order, so the number and order of draws are part of
 * the result.
 */
#include "platform/audio/SoundSynth.h"

#include "platform/base/Random.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float TWO_PI = 2.0f * PI;
constexpr size_t SINE_TABLE_SIZE = 4096;
constexpr float END_FADE_SECONDS = 0.01f;
constexpr float MAX_TAIL_SECONDS = 3.0f;

// One cycle of sine for phase 0..1, with a guard entry so interpolation needs no wrap.
const std::array<float, SINE_TABLE_SIZE + 1>& sine_table() {
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even with several threads.
    static const auto table = [] {
        std::array<float, SINE_TABLE_SIZE + 1> values{};
        for (size_t i = 0; i <= SINE_TABLE_SIZE; ++i) {
            values[i] = static_cast<float>(
                std::sin(2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(SINE_TABLE_SIZE)));
        }
        return values;
    }();
    return table;
}

float fast_sine(float phase) {
    const float position = phase * static_cast<float>(SINE_TABLE_SIZE);
    const auto index = static_cast<size_t>(position);
    const float fraction = position - static_cast<float>(index);
    const auto& table = sine_table();
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Rounds the corners of square and saw steps so they do not alias into harsh whistles.
float poly_blep(float t, float dt) {
    // Just after a step, t / dt runs from 0 to 1 and the correction rises from -1 to 0. Just
    // before a step, the other branch rises from 0 to 1. The correction therefore spans one sample
    // on each side, and dt must be the phase step actually in use.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

template <Waveform WAVE> float oscillator(float phase, float step) {
    if constexpr (WAVE == Waveform::SINE) {
        return fast_sine(phase);
    } else if constexpr (WAVE == Waveform::SQUARE) {
        // The square has two steps per cycle: a rise at phase 0 and a fall at 0.5. Shifting the
        // phase by half a cycle puts the fall at 0, so the same correction serves with its sign
        // reversed. At phase 0 the sum is 1 - 1 = 0, midway through the jump.
        const float half = phase + 0.5f >= 1.0f ? phase - 0.5f : phase + 0.5f;
        return (phase < 0.5f ? 1.0f : -1.0f) + poly_blep(phase, step) - poly_blep(half, step);
    } else if constexpr (WAVE == Waveform::TRIANGLE) {
        // Runs from -1 up to 1 at half phase and back. It has corners but no jumps, so it takes no
        // step correction.
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    } else {
        return 2.0f * phase - 1.0f - poly_blep(phase, step);
    }
}

// Walks an ADSR envelope one sample at a time with one addition per sample. A gate that comes before
// the decay ends starts the release from wherever the level has got to.
class EnvelopeWalker {
  public:
    // Times are turned into samples here and stay fractional: an attack of 0.005 s at 22050 Hz is
    // 110.25 samples.
    EnvelopeWalker(const Envelope& envelope, float gate_seconds, float rate)
        : m_attack(envelope.attack * rate), m_decay(envelope.decay * rate), m_gate(gate_seconds * rate),
          m_release(envelope.release * rate), m_sustain(envelope.sustain) {
        enter(Stage::ATTACK);
    }

    float next() {
        // A loop rather than a single test, because stages of zero length must be passed within
        // the same sample. With no attack and no decay, the first call goes straight on to
        // sustain.
        while (m_stage != Stage::DONE && static_cast<float>(m_index) >= m_stage_end) {
            advance();
        }
        const float level = m_level;
        m_level += m_step;
        ++m_index;
        return level;
    }

  private:
    enum class Stage { ATTACK, DECAY, SUSTAIN, RELEASE, DONE };

    void advance() {
        // The gate is tested first, so attack and decay can jump to release. Otherwise the next
        // enumerator is taken, which makes the declaration order of Stage significant.
        if (m_stage != Stage::RELEASE && static_cast<float>(m_index) >= m_gate) {
            enter(Stage::RELEASE);
        } else {
            enter(static_cast<Stage>(static_cast<int>(m_stage) + 1));
        }
    }

    void enter(Stage stage) {
        m_stage = stage;
        switch (stage) {
        case Stage::ATTACK:
            // Attack, decay and sustain each set their exact starting level, so rounding error
            // from the repeated additions does not carry into the next stage.
            m_level = 0.0f;
            m_step = m_attack > 0.0f ? 1.0f / m_attack : 0.0f;
            // Capping at the gate is what lets a short note leave early. With an attack of 100
            // samples and a gate of 50, the attack stops at level 0.5 and the release falls from
            // there.
            m_stage_end = std::min(m_attack, m_gate);
            break;
        case Stage::DECAY:
            m_level = 1.0f;
            m_step = m_decay > 0.0f ? -(1.0f - m_sustain) / m_decay : 0.0f;
            m_stage_end = std::min(m_attack + m_decay, m_gate);
            break;
        case Stage::SUSTAIN:
            m_level = m_sustain;
            m_step = 0.0f;
            m_stage_end = m_gate;
            break;
        case Stage::RELEASE:
            // m_level is deliberately not set here: the release slopes from the current level to
            // zero over m_release samples. A zero release ends at once, because the stage end then
            // equals the gate.
            m_step = m_release > 0.0f ? -m_level / m_release : 0.0f;
            m_stage_end = m_gate + m_release;
            break;
        case Stage::DONE:
            m_level = 0.0f;
            m_step = 0.0f;
            break;
        }
    }

    float m_attack, m_decay, m_gate, m_release, m_sustain;
    Stage m_stage = Stage::ATTACK;
    float m_stage_end = 0.0f;
    float m_level = 0.0f;
    float m_step = 0.0f;
    size_t m_index = 0;
};

// Drops the whole cycles by truncation, so 2.25 becomes 0.25. Truncation goes toward zero, so the
// phase must not be negative.
float wrap(float phase) {
    return phase - static_cast<float>(static_cast<int>(phase));
}

struct Voice {
    Waveform wave = Waveform::SINE;
    float frequency = 440.0f;
    float sweep_to = 0.0f;
    float gate = 0.0f;     ///< seconds until the release begins
    float duration = 0.0f; ///< seconds, release included
    float volume = 1.0f;
    Envelope envelope;
    Modulation vibrato;
};

// Adds one oscillator's note into OUT (which starts where the note starts); one loop per waveform.
template <Waveform WAVE> void add_voice_of(const Voice& voice, float* out, size_t count, float rate) {
    const size_t samples = std::min(count, static_cast<size_t>(voice.duration * rate));
    // The per-sample ratio is the samples-th root of the whole frequency ratio, so pitch moves
    // evenly in musical intervals rather than in Hz. From 440 to 880 Hz, the halfway point is
    // about 622 Hz. The samples test keeps the division away from zero.
    const float sweep = voice.sweep_to > 0.0f && samples > 0
                            ? std::pow(voice.sweep_to / voice.frequency, 1.0f / static_cast<float>(samples))
                            : 1.0f;
    const float vibrato_depth = voice.vibrato.depth * 0.0578f; // ln 2 / 12: semitones to a ratio, near 1
    const float vibrato_step = voice.vibrato.rate / rate;
    EnvelopeWalker envelope(voice.envelope, voice.gate, rate);
    float step = voice.frequency / rate;
    float phase = 0.0f;
    float vibrato_phase = 0.0f;
    for (size_t i = 0; i < samples; ++i) {
        // Vibrato bends a copy of the step, so the wobble does not accumulate in the swept base
        // pitch. The oscillator gets the bent step too, which keeps its edge correction as wide as
        // the phase movement.
        float this_step = step;
        if (vibrato_depth > 0.0f) {
            this_step *= 1.0f + vibrato_depth * fast_sine(vibrato_phase);
            vibrato_phase = wrap(vibrato_phase + vibrato_step);
        }
        out[i] += voice.volume * envelope.next() * oscillator<WAVE>(phase, this_step);
        phase = wrap(phase + this_step);
        step *= sweep;
    }
}

void add_voice(const Voice& voice, float* out, size_t count, float rate) {
    switch (voice.wave) {
    case Waveform::SINE:
        return add_voice_of<Waveform::SINE>(voice, out, count, rate);
    case Waveform::SQUARE:
        return add_voice_of<Waveform::SQUARE>(voice, out, count, rate);
    case Waveform::TRIANGLE:
        return add_voice_of<Waveform::TRIANGLE>(voice, out, count, rate);
    case Waveform::SAW:
        return add_voice_of<Waveform::SAW>(voice, out, count, rate);
    }
}

// Adds a voice and, when the layer asks for it, a second one detuned by some cents for a fuller sound.
void add_detuned(Voice voice, float detune_cents, float* out, size_t count, float rate) {
    if (detune_cents <= 0.0f) {
        add_voice(voice, out, count, rate);
        return;
    }
    // Each of the two voices gets half the volume, so together they peak no higher than the single
    // voice would.
    voice.volume *= 0.5f;
    add_voice(voice, out, count, rate);
    // 1200 cents make an octave. Ten cents give a ratio of about 1.0058, turning 440 Hz into about
    // 442.5 Hz. Scaling sweep_to as well keeps the interval constant through a sweep, and a value
    // of 0 stays 0, so no sweep appears.
    const float ratio = std::pow(2.0f, detune_cents / 1200.0f);
    voice.frequency *= ratio;
    voice.sweep_to *= ratio;
    add_voice(voice, out, count, rate);
}

void add_noise(const SoundLayer& layer, float* out, size_t count, float rate, Random& random) {
    const size_t samples = std::min(count, static_cast<size_t>(layer.duration * rate));
    EnvelopeWalker envelope(layer.envelope, std::max(0.0f, layer.duration - layer.envelope.release), rate);
    for (size_t i = 0; i < samples; ++i) {
        // One draw is taken per sample, so changing a noise layer's length also changes the random
        // values that later layers receive.
        out[i] += layer.volume * envelope.next() * (random.value() * 2.0f - 1.0f);
    }
}

void add_melody(const SoundLayer& layer, float* out, size_t count, float rate) {
    const float seconds_per_beat = 60.0f / layer.tempo;
    float beat = 0.0f;
    for (int pass = 0; pass < layer.repeat; ++pass) {
        for (const MelodyNote& note : layer.notes) {
            // The start is computed from the running beat total, so truncation to whole samples
            // does not build up from note to note. At 120 beats per minute and 22050 Hz, beat 3
            // starts at sample 33075.
            const auto first = static_cast<size_t>(beat * seconds_per_beat * rate);
            // Advanced before the note is rendered, and for rests too: their empty frequency list
            // adds no voice but still takes up time.
            beat += note.beats;
            if (first >= count) {
                return;
            }
            Voice voice{
                .wave = layer.wave, .volume = layer.volume, .envelope = layer.envelope, .vibrato = layer.vibrato};
            // The release comes after the gate and may run into the next step, where the notes
            // simply add up. One beat at 120 beats per minute with legato 0.9 has a gate of 0.45
            // s.
            voice.gate = note.beats * seconds_per_beat * layer.legato;
            voice.duration = voice.gate + layer.envelope.release;
            // Each chord note is a voice at the full layer volume, so a chord is louder than a
            // single note.
            for (float frequency : note.frequencies) {
                voice.frequency = frequency;
                add_detuned(voice, layer.detune, out + first, count - first, rate);
            }
        }
    }
}

// Two one-pole stages: a gentle 12 dB per octave slope.
void low_pass(std::vector<float>& samples, float cutoff, float rate) {
    // The share of the remaining gap that each stage closes per sample. A 1000 Hz cutoff at 22050
    // Hz gives about 0.25.
    const float a = 1.0f - std::exp(-TWO_PI * cutoff / rate);
    float first = 0.0f;
    float second = 0.0f;
    for (float& sample : samples) {
        first += a * (sample - first);
        second += a * (first - second);
        sample = second;
    }
}

// Tracks the slow part of the signal with a single one-pole low-pass and subtracts it, leaving a
// slope of 6 dB per octave, gentler than low_pass.
void high_pass(std::vector<float>& samples, float cutoff, float rate) {
    const float a = 1.0f - std::exp(-TWO_PI * cutoff / rate);
    float low = 0.0f;
    for (float& sample : samples) {
        low += a * (sample - low);
        sample -= low;
    }
}

void modulate_level(const SoundLayer& layer, std::vector<float>& samples, float rate, Random& random) {
    const Modulation& tremolo = layer.tremolo;
    const Modulation& flutter = layer.flutter;
    float tremolo_phase = 0.0f;
    // Both values are drawn even when flutter is off, so every layer rendered moves the shared
    // generator on. Making these draws conditional would change the noise in later layers of
    // existing recipes.
    float flutter_from = random.value();
    float flutter_to = random.value();
    float flutter_phase = 0.0f;
    for (float& sample : samples) {
        float level = 1.0f;
        if (tremolo.rate > 0.0f) {
            // The level swings between 1 and 1 - depth, so tremolo only ever lowers it for depths
            // of 0..1. With depth 0.4 it starts at 0.8 and moves between 0.6 and 1.
            level -= tremolo.depth * 0.5f * (1.0f + fast_sine(tremolo_phase));
            tremolo_phase = wrap(tremolo_phase + tremolo.rate / rate);
        }
        if (flutter.rate > 0.0f) {
            // Slides in a straight line from one random value to the next and draws a new target
            // each time the phase completes a cycle. The old target becomes the new start, so the
            // level does not jump.
            level *= 1.0f - flutter.depth * (flutter_from + (flutter_to - flutter_from) * flutter_phase);
            flutter_phase += flutter.rate / rate;
            if (flutter_phase >= 1.0f) {
                flutter_phase -= 1.0f;
                flutter_from = flutter_to;
                flutter_to = random.value();
            }
        }
        sample *= level;
    }
}

void add_layer(const SoundLayer& layer, std::vector<float>& mix, float rate, Random& random) {
    const auto first = static_cast<size_t>(layer.start * rate);
    if (first >= mix.size()) {
        return;
    }
    // A tone or noise duration already includes its release, but a melody's last note can ring on
    // after its final step, so room is added for that.
    const float tail = layer.kind == LayerKind::MELODY ? layer.envelope.release : 0.0f;
    // Limited to what is left of the mix, which the early return above keeps above zero. The extra
    // sample makes up for truncation.
    const size_t count = std::min(mix.size() - first, static_cast<size_t>((layer.duration + tail) * rate) + 1);
    std::vector<float> scratch(count, 0.0f);
    if (layer.kind == LayerKind::TONE) {
        const Voice voice{.wave = layer.wave,
                          .frequency = layer.frequency,
                          .sweep_to = layer.sweep_to,
                          .gate = std::max(0.0f, layer.duration - layer.envelope.release),
                          .duration = layer.duration,
                          .volume = layer.volume,
                          .envelope = layer.envelope,
                          .vibrato = layer.vibrato};
        add_detuned(voice, layer.detune, scratch.data(), count, rate);
    } else if (layer.kind == LayerKind::NOISE) {
        add_noise(layer, scratch.data(), count, rate, random);
    } else {
        add_melody(layer, scratch.data(), count, rate);
    }
    // Filtering acts on the scratch buffer, so other layers are untouched. Level modulation
    // follows the filters, which therefore do not smooth the wobble.
    if (layer.highpass > 0.0f) {
        high_pass(scratch, layer.highpass, rate);
    }
    if (layer.lowpass > 0.0f) {
        low_pass(scratch, layer.lowpass, rate);
    }
    modulate_level(layer, scratch, rate, random);
    for (size_t i = 0; i < count; ++i) {
        mix[first + i] += scratch[i];
    }
}

void apply_echo(const Echo& echo, std::vector<float>& mix, float rate) {
    const auto delay = static_cast<size_t>(echo.delay * rate);
    // A delay of zero samples would make the loop below read the element it is writing, and one as
    // long as the mix would place no repeat inside it.
    if (delay == 0 || delay >= mix.size()) {
        return;
    }
    // The repeats are built apart from the mix because the loop must keep reading the dry signal.
    // With feedback 0.3 and mix 0.3, successive repeats have gains of 0.3, 0.09 and 0.027.
    std::vector<float> wet(mix.size(), 0.0f);
    for (size_t i = delay; i < mix.size(); ++i) {
        wet[i] = mix[i - delay] + echo.feedback * wet[i - delay];
    }
    for (size_t i = 0; i < mix.size(); ++i) {
        mix[i] += echo.mix * wet[i];
    }
}

// A small Schroeder room: four combs in parallel, then two all-passes.
void apply_reverb(const Reverb& reverb, std::vector<float>& mix, float rate) {
    if (reverb.room <= 0.0f) {
        return;
    }
    // The delays are lengths at 44100 Hz and full room size. At 22050 Hz with room 0.5 the scale
    // is 0.5 * 0.8 = 0.4, so 1116 becomes 446 samples.
    const float scale = rate / 44100.0f * (0.6f + 0.4f * reverb.room);
    const size_t comb_delays[4] = {1116, 1188, 1277, 1356};
    // Stays below 1 for rooms of 0..1, reaching 0.95 at most, so the combs die away.
    const float feedback = 0.70f + 0.25f * reverb.room;
    // The four combs run in one pass: their feedback chains are independent, so they overlap.
    std::array<std::vector<float>, 4> lines;
    std::array<size_t, 4> positions{};
    for (size_t c = 0; c < 4; ++c) {
        // At least one sample per line, since the loop below indexes each line without checking
        // for an empty one.
        lines[c].assign(std::max<size_t>(1, static_cast<size_t>(static_cast<float>(comb_delays[c]) * scale)), 0.0f);
    }
    std::vector<float> wet(mix.size(), 0.0f);
    for (size_t i = 0; i < mix.size(); ++i) {
        float sum = 0.0f;
        for (size_t c = 0; c < 4; ++c) {
            // Each line is a ring whose size is its delay: the slot holds what was written one
            // full turn ago, so it must be read before it is overwritten.
            float& slot = lines[c][positions[c]];
            sum += slot;
            slot = mix[i] + feedback * slot;
            positions[c] = positions[c] + 1 == lines[c].size() ? 0 : positions[c] + 1;
        }
        wet[i] = 0.25f * sum;
    }
    for (size_t base : {556, 441}) {
        const auto delay = std::max<size_t>(1, static_cast<size_t>(static_cast<float>(base) * scale));
        std::vector<float> line(delay, 0.0f);
        for (size_t i = 0, at = 0; i < wet.size(); ++i, at = at + 1 == delay ? 0 : at + 1) {
            // The old value is saved first because the output needs both it and the newly stored
            // one. The stages run in place on wet, so the second works on the first one's result.
            const float delayed = line[at];
            line[at] = wet[i] + 0.5f * delayed;
            wet[i] = delayed - 0.5f * line[at];
        }
    }
    for (size_t i = 0; i < mix.size(); ++i) {
        mix[i] += reverb.mix * wet[i];
    }
}

float tail_seconds(const SoundRecipe& recipe) {
    float tail = 0.0f;
    for (const SoundLayer& layer : recipe.layers) {
        // How far a layer reaches past the clip's end. Starting from 0 means layers that finish
        // early do not shorten the tail.
        tail = std::max(tail, layer.start + layer.duration + layer.envelope.release - recipe.length);
    }
    if (recipe.echo.delay > 0.0f && recipe.echo.feedback > 0.0f) {
        // Counts the repeats until feedback has brought them down to 1 %. With feedback 0.3 that
        // is about 3.8 after the first, so a delay of 0.25 s adds about 1.2 s. Zero feedback takes
        // the other branch, as its logarithm is not finite, and needs just the one delay.
        tail += recipe.echo.delay * (1.0f + std::log(0.01f) / std::log(recipe.echo.feedback));
    } else {
        tail += recipe.echo.delay;
    }
    if (recipe.reverb.room > 0.0f) {
        tail += 0.3f + 1.5f * recipe.reverb.room;
    }
    return std::clamp(tail, 0.0f, MAX_TAIL_SECONDS);
}

// A loop hears its own tail at its start; anything else is cut with a short fade against a click.
void finish_length(std::vector<float>& mix, size_t length, bool loop, float rate) {
    if (loop) {
        for (size_t i = length; i < mix.size(); ++i) {
            // The modulo also covers a tail longer than the clip, which wraps more than once: with
            // length 100, sample 250 is added to sample 50. The length must not be zero, which
            // render_sound rules out beforehand.
            mix[i % length] += mix[i];
        }
    } else {
        const size_t fade = std::min(length, static_cast<size_t>(END_FADE_SECONDS * rate));
        for (size_t i = 0; i < fade; ++i) {
            // Counts backwards from the end, so the very last sample is multiplied by 0 and the
            // gain rises toward 1 going back.
            mix[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    mix.resize(length);
}

} // namespace

size_t sound_length_samples(const SoundRecipe& recipe, int sample_rate) {
    // Rounds rather than truncates, so a product that lands just under a whole number does not
    // lose a sample.
    return static_cast<size_t>(std::lround(recipe.length * static_cast<float>(sample_rate)));
}

std::vector<int16_t> render_sound(const SoundRecipe& recipe, int sample_rate) {
    const auto rate = static_cast<float>(sample_rate);
    const size_t length = sound_length_samples(recipe, sample_rate);
    if (length == 0) {
        return {};
    }
    std::vector<float> mix(length + static_cast<size_t>(tail_seconds(recipe) * rate), 0.0f);
    Random random(recipe.seed);
    for (const SoundLayer& layer : recipe.layers) {
        add_layer(layer, mix, rate, random);
    }
    // The order is audible: the echo and reverb work on the filtered mix, and the reverb also
    // takes in the echo's repeats. The length is settled last so that the tails of both are there
    // to be wrapped.
    if (recipe.lowpass > 0.0f) {
        low_pass(mix, recipe.lowpass, rate);
    }
    apply_echo(recipe.echo, mix, rate);
    apply_reverb(recipe.reverb, mix, rate);
    finish_length(mix, length, recipe.loop, rate);
    std::vector<int16_t> samples(length);
    for (size_t i = 0; i < length; ++i) {
        // Clamping comes after the gain and before the conversion, so the cast stays in range:
        // full scale gives 32767.5, which truncates to 32767. Adding half with the matching sign
        // turns truncation into rounding to nearest.
        const float scaled = std::clamp(mix[i] * recipe.gain, -1.0f, 1.0f) * 32767.0f;
        samples[i] = static_cast<int16_t>(scaled + (scaled >= 0.0f ? 0.5f : -0.5f));
    }
    return samples;
}

} // namespace engine
