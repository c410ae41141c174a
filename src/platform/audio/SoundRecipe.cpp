/*
 * Turns authored fields into a checked SoundBook, so that rendering can rely on the ranges. The
 * sample rate is read first, because half of it, the highest frequency it can carry, bounds the
 * pitches and filters of each recipe. From there control goes down from book to recipe to layer,
 * and at each level unknown keys are refused before values are read. A bad value ends in fail,
 * which throws, so a caller gets a complete book or none.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <sstream>

namespace engine {
namespace {

// Shared by clip length, layer duration and the envelope times. The message for a bad length
// spells out the 30, so change the two together.
constexpr float MAX_LENGTH_SECONDS = 30.0f;

// Typos in authored data ("volum") would otherwise be ignored silently.
void check_keys(const AssetFields& fields, std::initializer_list<std::string_view> allowed) {
    for (const std::string& key : fields.keys()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            fields.fail(key, "unknown field");
        }
    }
}

// Streaming drops trailing zeros, so a limit reads as 11025 or 0.9 in a message, where
// std::to_string would print 11025.000000.
std::string decimal(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Both bounds are allowed values. The fallback passes through the same test, so it has to lie in
// the range as well.
float number_in(const AssetFields& fields, std::string_view key, float fallback, float low, float high) {
    const float value = fields.number_or(key, fallback);
    // Written as a negated "inside" test because NaN fails both comparisons and is therefore
    // refused; "value < low || value > high" would let it through.
    if (!(value >= low && value <= high)) {
        fields.fail(key, "must be between " + decimal(low) + " and " + decimal(high));
    }
    return value;
}

Waveform read_wave(const AssetFields& fields) {
    const std::string name = fields.text_or("wave", "sine");
    if (name == "sine") {
        return Waveform::SINE;
    }
    if (name == "square") {
        return Waveform::SQUARE;
    }
    if (name == "triangle") {
        return Waveform::TRIANGLE;
    }
    if (name == "saw") {
        return Waveform::SAW;
    }
    // fail does not return, which is why no value follows it.
    fields.fail("wave", "'" + name + "' is not one of sine, square, triangle, saw");
}

// Missing fields keep the defaults of the struct one by one: an envelope with only a release of
// 0.2 still has attack 0.005, decay 0.05 and sustain 0.8.
Envelope read_envelope(const AssetFields& layer) {
    Envelope envelope;
    if (!layer.has("envelope")) {
        return envelope;
    }
    const AssetFields fields = layer.child("envelope");
    check_keys(fields, {"attack", "decay", "sustain", "release"});
    envelope.attack = number_in(fields, "attack", envelope.attack, 0.0f, MAX_LENGTH_SECONDS);
    envelope.decay = number_in(fields, "decay", envelope.decay, 0.0f, MAX_LENGTH_SECONDS);
    envelope.sustain = number_in(fields, "sustain", envelope.sustain, 0.0f, 1.0f);
    envelope.release = number_in(fields, "release", envelope.release, 0.0f, MAX_LENGTH_SECONDS);
    return envelope;
}

// MAX_DEPTH carries the unit: 1 for the level fractions of tremolo and flutter, 12 semitones for
// vibrato. Both fields fall back to 0, so a rate without a depth changes nothing.
Modulation read_modulation(const AssetFields& layer, std::string_view key, float max_depth) {
    Modulation modulation;
    if (!layer.has(key)) {
        return modulation;
    }
    const AssetFields fields = layer.child(key);
    check_keys(fields, {"rate", "depth"});
    modulation.rate = number_in(fields, "rate", 0.0f, 0.0f, 100.0f);
    modulation.depth = number_in(fields, "depth", 0.0f, 0.0f, max_depth);
    return modulation;
}

float read_frequency(const AssetFields& fields, std::string_view key, float nyquist) {
    // The key is looked for first because at() throws its own exception for a missing one; that
    // case goes to fields.number instead.
    const bool named = fields.has(key) && fields.json().at(std::string(key)).is_string();
    const float frequency = named ? note_frequency(fields.text(key)) : fields.number(key);
    // note_frequency returns 0 for text that is no note, so this one test catches bad names as
    // well as bad numbers. Half the sample rate itself is excluded: at 22050 Hz, "A9" (14080 Hz)
    // is refused because the limit is 11025.
    if (!(frequency > 0.0f && frequency < nyquist)) {
        fields.fail(key, "must be a note name (\"A4\") or a frequency in Hz below " + decimal(nyquist));
    }
    return frequency;
}

// "C4+E4+G4:2" is a chord for two beats, "_:1" a rest of one beat, "A4" one beat of A4.
bool parse_note(std::string_view token, MelodyNote& note) {
    const size_t colon = token.find(':');
    if (colon != std::string_view::npos) {
        // strtof needs a terminated string, which a view does not promise, hence the copy.
        const std::string beats(token.substr(colon + 1));
        char* end = nullptr;
        note.beats = std::strtof(beats.c_str(), &end);
        // The end pointer must have reached the terminator, so "A4:2x" is refused, and so are
        // "A4:" and a count of zero. Without a colon, beats keeps its default of 1.
        if (beats.empty() || *end != '\0' || !(note.beats > 0.0f && note.beats <= 64.0f)) {
            return false;
        }
        token = token.substr(0, colon);
    }
    if (token == "_") {
        // A rest is a success with no frequencies; only its beats count.
        return true;
    }
    // Cuts one name off the front per turn: "C4+E4+G4" leaves "E4+G4", then "G4", then nothing.
    // One bad name fails the whole chord.
    while (!token.empty()) {
        const size_t plus = token.find('+');
        const float frequency = note_frequency(token.substr(0, plus));
        if (frequency <= 0.0f) {
            return false;
        }
        note.frequencies.push_back(frequency);
        token = plus == std::string_view::npos ? std::string_view{} : token.substr(plus + 1);
    }
    // Text such as ":2" has beats but no note, and ends here with an empty list.
    return !note.frequencies.empty();
}

void read_melody(const AssetFields& fields, SoundLayer& layer, float nyquist) {
    layer.tempo = number_in(fields, "tempo", layer.tempo, 20.0f, 2000.0f);
    layer.legato = number_in(fields, "legato", layer.legato, 0.05f, 1.0f);
    layer.repeat = fields.integer_or("repeat", 1);
    if (layer.repeat < 1 || layer.repeat > 64) {
        fields.fail("repeat", "must be between 1 and 64");
    }
    const std::vector<std::string> tokens = fields.texts("notes");
    if (tokens.empty()) {
        fields.fail("notes", "needs at least one note");
    }
    float beats = 0.0f;
    for (size_t i = 0; i < tokens.size(); ++i) {
        MelodyNote note;
        const bool parsed = parse_note(tokens[i], note);
        // all_of is true for an empty list, so a rest counts as audible and passes.
        const bool audible = std::all_of(note.frequencies.begin(), note.frequencies.end(),
                                         [&](float frequency) { return frequency < nyquist; });
        if (!parsed || !audible) {
            fields.fail("notes", "entry " + std::to_string(i) + " '" + tokens[i] +
                                     "' is not a note, chord or rest like \"C#4:1\", \"C4+E4+G4:2\", \"_:1\"");
        }
        beats += note.beats;
        layer.notes.push_back(std::move(note));
    }
    // For example, 8 beats at tempo 120, played twice, last 8 * 60 / 120 * 2 = 8 seconds. The
    // release of the last note is not included; add_layer adds it and cuts whatever runs past the
    // mix.
    layer.duration = beats * 60.0f / layer.tempo * static_cast<float>(layer.repeat);
}

// The type is settled first because it decides which keys are allowed: a "frequency" on a melody
// or a "wave" on noise is an error, not a value quietly ignored.
SoundLayer read_layer(const AssetFields& fields, float length, float nyquist) {
    SoundLayer layer;
    const std::string type = fields.text("type");
    if (type == "tone") {
        layer.kind = LayerKind::TONE;
        check_keys(fields, {"type", "start", "volume", "envelope", "lowpass", "highpass", "tremolo", "flutter",
                            "vibrato", "detune", "wave", "frequency", "sweep_to", "duration"});
    } else if (type == "noise") {
        layer.kind = LayerKind::NOISE;
        check_keys(fields,
                   {"type", "start", "volume", "envelope", "lowpass", "highpass", "tremolo", "flutter", "duration"});
    } else if (type == "melody") {
        layer.kind = LayerKind::MELODY;
        check_keys(fields, {"type", "start", "volume", "envelope", "lowpass", "highpass", "tremolo", "flutter",
                            "vibrato", "detune", "wave", "tempo", "legato", "repeat", "notes"});
    } else {
        fields.fail("type", "'" + type + "' is not one of tone, noise, melody");
    }
    layer.start = number_in(fields, "start", 0.0f, 0.0f, length);
    layer.volume = number_in(fields, "volume", 1.0f, 0.0f, 4.0f);
    layer.envelope = read_envelope(fields);
    layer.lowpass = number_in(fields, "lowpass", 0.0f, 0.0f, nyquist);
    layer.highpass = number_in(fields, "highpass", 0.0f, 0.0f, nyquist);
    layer.tremolo = read_modulation(fields, "tremolo", 1.0f);
    layer.flutter = read_modulation(fields, "flutter", 1.0f);
    // Noise may not have vibrato or detune, so for it these two reads find nothing and give the
    // "off" values.
    layer.vibrato = read_modulation(fields, "vibrato", 12.0f);
    layer.detune = number_in(fields, "detune", 0.0f, 0.0f, 100.0f);
    if (layer.kind != LayerKind::NOISE) {
        layer.wave = read_wave(fields);
    }
    // A melody leaves here because its length comes from its notes; its key list has no duration
    // or frequency.
    if (layer.kind == LayerKind::MELODY) {
        read_melody(fields, layer, nyquist);
        return layer;
    }
    layer.duration = number_in(fields, "duration", 0.0f, 0.0f, MAX_LENGTH_SECONDS);
    // Zero is both the fallback and a legal lower bound for number_in, so this catches a duration
    // that is missing as well as one authored as 0.
    if (layer.duration <= 0.0f) {
        fields.fail("duration", "must be more than 0 seconds");
    }
    if (layer.kind == LayerKind::TONE) {
        layer.frequency = read_frequency(fields, "frequency", nyquist);
        // Zero stands for no sweep and comes only from leaving the field out, since read_frequency
        // refuses an authored 0.
        layer.sweep_to = fields.has("sweep_to") ? read_frequency(fields, "sweep_to", nyquist) : 0.0f;
    }
    return layer;
}

uint64_t name_seed(std::string_view name) {
    uint64_t hash = 14695981039346656037ULL; // FNV-1a: the same on every machine
    for (char c : name) {
        // Going through unsigned char gives the same bits whether or not char is signed. The
        // multiplication is meant to wrap at 64 bits.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

} // namespace

// Works in semitones from A4, twelve to the octave. "C#5" is 0 + 1 = 1 in its octave, so (5 - 4) *
// 12 + 1 - 9 = 4 and 440 * 2^(4/12) is about 554.4 Hz. The octave number belongs to the letter:
// "Cb4" counts as -1 and gives the pitch of "B3".
float note_frequency(std::string_view note) {
    static constexpr int SEMITONES[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') {
        return 0.0f;
    }
    int semitone = SEMITONES[note[0] - 'A'];
    size_t at = 1;
    if (note[at] == '#' || note[at] == 'b') {
        semitone += note[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    const auto [end, error] = std::from_chars(note.data() + at, note.data() + note.size(), octave);
    // The number must use up the rest of the text, so "A4x" and a bare "C#" are no notes.
    // from_chars accepts a minus sign, hence the test for a negative octave.
    if (error != std::errc{} || end != note.data() + note.size() || at == note.size() || octave < 0 || octave > 9) {
        return 0.0f;
    }
    const int from_a4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::pow(2.0f, static_cast<float>(from_a4) / 12.0f);
}

SoundRecipe load_sound_recipe(const AssetFields& fields, std::string name, int sample_rate) {
    check_keys(fields, {"length", "gain", "loop", "lowpass", "echo", "reverb", "seed", "layers"});
    const float nyquist = static_cast<float>(sample_rate) / 2.0f;
    SoundRecipe recipe;
    // The seed is taken before the next line moves the name away. Renaming a clip without an
    // authored seed therefore changes its noise.
    recipe.seed = name_seed(name);
    recipe.name = std::move(name);
    recipe.length = fields.number("length");
    if (!(recipe.length > 0.0f && recipe.length <= MAX_LENGTH_SECONDS)) {
        fields.fail("length", "must be more than 0 and at most 30 seconds");
    }
    recipe.gain = number_in(fields, "gain", 1.0f, 0.0f, 4.0f);
    recipe.loop = fields.flag_or("loop", false);
    recipe.lowpass = number_in(fields, "lowpass", 0.0f, 0.0f, nyquist);
    if (fields.has("seed")) {
        recipe.seed = static_cast<uint64_t>(fields.integer("seed"));
    }
    if (fields.has("echo")) {
        const AssetFields echo = fields.child("echo");
        check_keys(echo, {"delay", "feedback", "mix"});
        recipe.echo.delay = number_in(echo, "delay", 0.0f, 0.0f, 2.0f);
        // Feedback stays below 1 so that each repeat is quieter than the last; tail_seconds also
        // divides by its logarithm, which would be 0 at 1.
        recipe.echo.feedback = number_in(echo, "feedback", recipe.echo.feedback, 0.0f, 0.9f);
        recipe.echo.mix = number_in(echo, "mix", recipe.echo.mix, 0.0f, 1.0f);
    }
    if (fields.has("reverb")) {
        const AssetFields reverb = fields.child("reverb");
        check_keys(reverb, {"room", "mix"});
        recipe.reverb.room = number_in(reverb, "room", 0.0f, 0.0f, 1.0f);
        recipe.reverb.mix = number_in(reverb, "mix", recipe.reverb.mix, 0.0f, 1.0f);
    }
    // Each layer is rendered over the whole clip at load, so their number is the cost of the sound bank.
    const std::vector<AssetFields> layers = fields.list("layers", {1, 64});
    for (const AssetFields& layer : layers) {
        recipe.layers.push_back(read_layer(layer, recipe.length, nyquist));
    }
    return recipe;
}

SoundBook load_sound_book(const AssetFields& file) {
    check_keys(file, {"sample_rate", "sounds"});
    SoundBook book;
    book.sample_rate = file.integer("sample_rate");
    // This comes before the recipes are read because their frequency limits derive from it: 22050
    // allows pitches below 11025 Hz.
    if (book.sample_rate < 8000 || book.sample_rate > 48000) {
        file.fail("sample_rate", "must be between 8000 and 48000");
    }
    const AssetFields sounds = file.child("sounds");
    for (const std::string& name : sounds.keys()) {
        book.recipes.push_back(load_sound_recipe(sounds.child(name), name, book.sample_rate));
    }
    return book;
}

} // namespace engine
