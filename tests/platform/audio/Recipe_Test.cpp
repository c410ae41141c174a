// The sound recipes in the real assets/sounds.json, and how malformed recipes are reported.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using engine::AssetError;
using engine::AssetFields;

// The game's sound types in their fixed numbering, and whether anything in the game requests them.
struct SoundType {
    // Must match the recipe's key in sounds.json exactly, including upper and lower case.
    const char* name;
    // True demands a recipe. False demands nothing, but a recipe for that name is still accepted.
    bool requested;
};
// The checks below use the names and flags, not the positions, so a changed order would not fail a
// test.
constexpr SoundType GAME_SOUNDS[] = {
    {"None", false},
    {"Loading_Bg", true},
    {"Main_Menu_Bg", true},
    {"Button_Click", true},
    {"Button_Click_2", true},
    {"Character_Change", false},
    {"Zorvat_Catchword", false},
    {"Pelmur_Catchword", false},
    {"Bruvek_Catchword", false},
    {"Sivet_Catchword", false},
    {"Murdal_Catchword", false},
    {"Tesrin_Catchword", false},
    {"Olvak_Catchword", false},
    {"Prenzo_Catchword", false},
    {"Halvir_Catchword", false},
    {"Zorvat_Catchword_2", false},
    {"Pelmur_Catchword_2", false},
    {"Bruvek_Catchword_2", false},
    {"Sivet_Catchword_2", false},
    {"Murdal_Catchword_2", false},
    {"Tesrin_Catchword_2", false},
    {"Olvak_Catchword_2", false},
    {"Prenzo_Catchword_2", false},
    {"Halvir_Catchword_2", false},
    {"Count_Down", true},
    {"Zorvat_Theme", true},
    {"Pelmur_Theme", true},
    {"Bruvek_Theme", true},
    {"Sivet_Theme", true},
    {"Murdal_Theme", true},
    {"Tesrin_Theme", true},
    {"Olvak_Theme", true},
    {"Prenzo_Theme", true},
    {"Halvir_Theme", true},
    {"Gizemli_Theme", true},
    {"Crowd_5", true},
    {"Crowd_10", true},
    {"Crowd_25", true},
    {"Crowd_50", true},
    {"Crowd_75", true},
    {"Crowd_100", false},
    {"Crowd_Join_1", true},
    {"Crowd_Join_2", true},
    {"Fail_Bg", true},
    {"Win_Bg", true},
    {"Punch_1", true},
    {"Punch_2", true},
    {"Punch_3", true},
    {"Punch_4", true},
    {"Punch_5", true},
    {"Boost_Energy", true},
    {"Boost_X2", true},
    {"Extra_5_Seconds", true},
    {"Claim_Coin", true},
    {"Claim_Coin_x2", true},
    {"Rank_Symbol", true},
    {"Round_Bg", true},
};
// Catches a row added or dropped by accident. It counts rows only, so two swapped or renamed rows
// still pass.
static_assert(std::size(GAME_SOUNDS) == 57);

// Loaded on the first call and then shared. The suite instantiations below ask for recipe names
// while GoogleTest registers its tests, so a file that cannot be loaded shows up before the first
// test runs.
const engine::SoundBook& real_book() {
    static engine::Assets assets(KALABALIK_ASSET_DIR);
    static const engine::SoundBook book = engine::load_sound_book(assets.file("sounds.json"));
    return book;
}

std::vector<std::string> real_recipe_names() {
    std::vector<std::string> names;
    for (const auto& recipe : real_book().recipes) {
        names.push_back(recipe.name);
    }
    return names;
}

// NAME must come from the book, as the test parameters do, because the search result is
// dereferenced directly. The reference points into the static book and stays valid for the run.
const engine::SoundRecipe& real_recipe(const std::string& name) {
    const auto& recipes = real_book().recipes;
    return *std::find_if(recipes.begin(), recipes.end(), [&](const auto& r) { return r.name == name; });
}

// Rendered once per run and shared by the checks below.
const std::vector<int16_t>& real_clip(const std::string& name) {
    // Inserting into a std::map does not move its existing elements, so references handed out
    // earlier stay valid as more clips are rendered.
    static std::map<std::string, std::vector<int16_t>> rendered;
    auto found = rendered.find(name);
    if (found == rendered.end()) {
        found = rendered.emplace(name, engine::render_sound(real_recipe(name), real_book().sample_rate)).first;
    }
    return found->second;
}

TEST(SoundCatalogue, EveryRequestedSoundTypeHasARecipeAndEveryRecipeIsASoundType) {
    const std::vector<std::string> names = real_recipe_names();
    const std::set<std::string> recipes(names.begin(), names.end());
    std::set<std::string> types;
    for (const SoundType& type : GAME_SOUNDS) {
        // Types that are not requested go in as well, so the second loop rejects only recipes
        // whose name is missing from the table.
        types.insert(type.name);
        if (type.requested) {
            EXPECT_TRUE(recipes.contains(type.name)) << "no recipe for requested sound " << type.name;
        }
    }
    for (const std::string& name : recipes) {
        EXPECT_TRUE(types.contains(name)) << "recipe '" << name << "' is not a sound type";
    }
    // "None" is in the table, so the loop above would let a recipe of that name through; it needs
    // a check of its own.
    EXPECT_FALSE(recipes.contains("None"));
}

class RealRecipe : public testing::TestWithParam<std::string> {};

// Every clip the game ships: the authored length, audible, never clipping, and the same on every render.
TEST_P(RealRecipe, RendersAudibleUnclippedBufferOfItsLength) {
    const engine::SoundRecipe& recipe = real_recipe(GetParam());
    const int rate = real_book().sample_rate;
    const std::vector<int16_t>& samples = real_clip(recipe.name);
    // The length in seconds is rounded to the nearest sample: 0.1 s at 22050 Hz gives 2205. A
    // wrong size ends the test here, before the statistics are computed.
    ASSERT_EQ(samples.size(), static_cast<size_t>(std::lround(recipe.length * static_cast<float>(rate))));
    double sum = 0.0;
    int peak = 0;
    size_t full_scale = 0;
    for (int16_t sample : samples) {
        // Summed as double because one square can reach 2^30, and two of those already overflow a
        // 32-bit int.
        sum += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        // Counts both ends of the 16-bit range, 32767 and -32768. A single such sample fails the
        // test, as it is taken as a sign of clipping.
        full_scale += std::abs(static_cast<int>(sample)) >= 32767 ? 1 : 0;
    }
    // The root mean square as a share of full scale: the limit of 0.02 below is a level of about
    // 655. It rejects a clip that has one loud click but is otherwise nearly silent, which the
    // peak check would accept.
    const double rms = std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0;
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_GT(peak, 32767 / 8) << "too quiet";
    EXPECT_EQ(full_scale, 0u) << "clips: lower its gain";
    // Renders afresh and compares with the cached clip, sample by sample.
    EXPECT_EQ(engine::render_sound(recipe, rate), samples) << "not deterministic";
}

std::vector<std::string> real_loop_names() {
    std::vector<std::string> names;
    for (const auto& recipe : real_book().recipes) {
        if (recipe.loop) {
            names.push_back(recipe.name);
        }
    }
    return names;
}

class RealLoop : public testing::TestWithParam<std::string> {};

// Music loops are heard throughout: no quarter of a looping clip is nearly silent.
TEST_P(RealLoop, FillsItsWholeLength) {
    const engine::SoundRecipe& recipe = real_recipe(GetParam());
    const std::vector<int16_t>& samples = real_clip(recipe.name);
    // Integer division: up to three samples at the very end may belong to no quarter and are not
    // looked at.
    const size_t quarter = samples.size() / 4;
    for (size_t q = 0; q < 4; ++q) {
        const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(q * quarter);
        // Compared by magnitude, so a deep negative swing counts as loud; the outer abs then
        // removes the sign of the sample found.
        const int peak = std::abs(*std::max_element(begin, begin + static_cast<std::ptrdiff_t>(quarter),
                                                    [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(peak, 2000) << "quarter " << q << " is nearly silent";
    }
}

// The recipe name becomes the test name, and GoogleTest accepts only letters, digits and
// underscores there, without duplicates. A recipe key with a space or a dash would break the
// registration.
INSTANTIATE_TEST_SUITE_P(SoundsJson, RealRecipe, testing::ValuesIn(real_recipe_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(SoundsJson, RealLoop, testing::ValuesIn(real_loop_names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- the synthesiser on small made-up recipes

engine::SoundRecipe recipe_from(const char* json, int rate = 22050) {
    static std::vector<std::unique_ptr<nlohmann::json>> keep; // AssetFields refers into the document
    // Held by pointer so that a growing vector moves only the pointers and the documents stay
    // where AssetFields expects them.
    keep.push_back(std::make_unique<nlohmann::json>(nlohmann::json::parse(json)));
    return engine::load_sound_recipe(AssetFields(*keep.back(), "test.json", "sounds.Test"), "Test", rate);
}

// Counts sign changes between neighbouring samples in the range from BEGIN up to but not including
// END. Zero counts as positive, so touching zero from above is no crossing. A pure tone crosses
// twice per cycle, which turns the count into a pitch.
size_t zero_crossings(const std::vector<int16_t>& samples, size_t begin, size_t end) {
    size_t count = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        count += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    return count;
}

TEST(Synthesiser, TonesSoundAtTheirPitchAndSweepsEndAtTheTarget) {
    const auto steady = engine::render_sound(
        recipe_from(R"({"length": 1, "layers": [{"type": "tone", "frequency": "A4", "duration": 1}]})"), 22050);
    // Samples 2205 to 19845 cover 0.1 s to 0.9 s, clear of the note's start and end. 440 Hz
    // crosses zero 880 times a second, so 704 crossings are expected, give or take 4.
    EXPECT_NEAR(static_cast<double>(zero_crossings(steady, 2205, 19845)), 0.8 * 880, 4);

    const auto sweep =
        engine::render_sound(recipe_from(R"({"length": 1, "layers": [{"type": "tone", "frequency": 200, "sweep_to": 800,
                        "duration": 1, "envelope": {"release": 0}}]})"),
                             22050);
    // Over the first and last tenth the pitch is near 200 Hz and near 800 Hz.
    EXPECT_NEAR(static_cast<double>(zero_crossings(sweep, 0, 2205)), 2 * 0.1 * 215, 10);
    // An average of 750 Hz over 0.1 s gives 150 crossings, and 130 to 170 are accepted. A tone
    // that stayed at 200 Hz would give about 40.
    EXPECT_NEAR(static_cast<double>(zero_crossings(sweep, 19845, 22050)), 2 * 0.1 * 750, 20);
}

TEST(Synthesiser, MelodyNotesStartOnTheirBeatsAndRestsAreSilent) {
    // 120 bpm: half a second a beat; a rest from 0.5 s to 1.0 s.
    const auto samples =
        engine::render_sound(recipe_from(R"({"length": 1.5, "layers": [{"type": "melody", "tempo": 120, "legato": 0.5,
                        "envelope": {"release": 0.01}, "notes": ["C5:1", "_:1", "E5+G5:1"]}]})"),
                             22050);
    // The loudest level between two times in seconds. Both are cut down to whole samples and the
    // end is excluded, so TO must not lie beyond the clip.
    const auto peak_in = [&](double from, double to) {
        int peak = 0;
        for (auto i = static_cast<size_t>(from * 22050); i < static_cast<size_t>(to * 22050); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        }
        return peak;
    };
    EXPECT_GT(peak_in(0.0, 0.25), 10000);
    // With legato 0.5 the first note holds for half of its beat, 0.25 s, and then has a release of
    // 0.01 s. The range from 0.3 s therefore covers the gap after the note as well as the rest,
    // and has to be exactly zero.
    EXPECT_EQ(peak_in(0.3, 1.0), 0);
    // The third entry is a chord: both of its notes start together on the beat at 1.0 s.
    EXPECT_GT(peak_in(1.0, 1.25), 10000);
}

TEST(Synthesiser, NoiseDependsOnTheSeedOnly) {
    const char* noise = R"({"length": 0.2, "seed": 7, "layers": [{"type": "noise", "duration": 0.2}]})";
    const char* other = R"({"length": 0.2, "seed": 8, "layers": [{"type": "noise", "duration": 0.2}]})";
    // Two separate renders of the same text must agree, so no random state may carry over from one
    // to the next. The second check changes nothing but the seed.
    EXPECT_EQ(engine::render_sound(recipe_from(noise), 22050), engine::render_sound(recipe_from(noise), 22050));
    EXPECT_NE(engine::render_sound(recipe_from(noise), 22050), engine::render_sound(recipe_from(other), 22050));
}

TEST(Synthesiser, LoopingClipsCarryTheirEchoRoundToTheStart) {
    // A note at the very end: with loop on, its echo is heard at the clip's start.
    const char* base = R"({"length": 1, "loop": %s, "echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.5},
                          "layers": [{"type": "tone", "frequency": 440, "start": 0.85, "duration": 0.1}]})";
    char looped[512];
    char cut[512];
    // BASE is a printf format whose one %s takes the loop flag. A literal percent sign in it would
    // have to be doubled, and the finished text must fit into 512 bytes.
    std::snprintf(looped, sizeof looped, base, "true");
    std::snprintf(cut, sizeof cut, base, "false");
    const auto peak_of_start = [](const std::vector<int16_t>& s) {
        // 4410 samples are the first 0.2 s, so the clip must be at least that long.
        return std::abs(*std::max_element(s.begin(), s.begin() + 4410,
                                          [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }));
    };
    // The note sounds from 0.85 s to 0.95 s and its first echo 0.1 s later, from 0.95 s to 1.05 s.
    // The part beyond the clip's end comes round to 0 to 0.05 s, and the next repeat follows it.
    EXPECT_GT(peak_of_start(engine::render_sound(recipe_from(looped), 22050)), 1000);
    // Without the loop the echo past the end is dropped, and nothing else sounds before 0.85 s.
    EXPECT_EQ(peak_of_start(engine::render_sound(recipe_from(cut), 22050)), 0);
}

TEST(Synthesiser, NoteNames) {
    EXPECT_FLOAT_EQ(engine::note_frequency("A4"), 440.0f);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.63 Hz.
    EXPECT_NEAR(engine::note_frequency("C4"), 261.63f, 0.01f);
    EXPECT_FLOAT_EQ(engine::note_frequency("A#3"), engine::note_frequency("Bb3"));
    EXPECT_NEAR(engine::note_frequency("A5"), 880.0f, 0.01f);
    // An unreadable name gives 0 instead of an exception. The whole text has to fit: "A" and "C#"
    // lack an octave, and "A4x" has a letter too many.
    for (const char* bad : {"", "H4", "A", "A4x", "C#", "Cb10"}) {
        EXPECT_EQ(engine::note_frequency(bad), 0.0f) << bad;
    }
}

// ---- malformed recipes: one AssetError naming the file and the field

struct Malformed {
    // Used as the test's name, so it must be unique and made of letters, digits and underscores.
    const char* what;
    // Raw JSON, pasted into the file as the value of "Punch_1"; it must parse as JSON even where
    // the recipe is wrong.
    const char* recipe;
    // The full path of the field to be blamed, counted from the top of the file, with list
    // positions starting at 0.
    const char* field;
};

class MalformedRecipe : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedRecipe, NamesTheFileAndTheField) {
    const engine::TemporaryFolder temporary("kalabalik_audio");
    const std::filesystem::path& folder = temporary.path();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Assets reads it. The first recipe is valid and only the second is broken.
    std::ofstream(folder / "sounds.json")
        << R"({"sample_rate": 22050, "sounds": {"Button_Click": {"length": 0.1, "layers": [{"type": "tone",
              "frequency": 900, "duration": 0.05}]}, "Punch_1": )"
        << GetParam().recipe << "}}";
    engine::Assets assets(folder);
    engine::World world;
    auto& audio = world.system<engine::AudioSystem>();
    try {
        audio.load_sound_bank(assets);
        // Reached only if loading returns without an exception. It records the failure and goes
        // on, so the clip count is still checked.
        ADD_FAILURE() << "no error for " << GetParam().what;
    } catch (const AssetError& error) {
        EXPECT_EQ(error.file, (folder / "sounds.json").string()) << "the real path, not assets/";
        EXPECT_EQ(error.field, GetParam().field);
        EXPECT_NE(std::string(error.what()).find(GetParam().field), std::string::npos) << error.what();
    }
    // The valid "Button_Click" must be missing too: a count of 1 would mean that clips were added
    // before the whole file had been checked.
    EXPECT_EQ(audio.clip_count(), 0u) << "a bad file adds no clips at all";
}

// "text_length" and "zero_length" also have empty layers but expect the length to be named, so the
// length has to be reported first. "above_nyquist" asks for 12000 Hz where half the sample rate is
// 11025. "typo" expects the unknown key itself, while "melody" expects the whole notes list and
// not the bad entry.
INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedRecipe,
    testing::Values(
        Malformed{"no_length", R"({"layers": [{"type": "noise", "duration": 0.1}]})", "sounds.Punch_1.length"},
        Malformed{"text_length", R"({"length": "short", "layers": []})", "sounds.Punch_1.length"},
        Malformed{"zero_length", R"({"length": 0, "layers": []})", "sounds.Punch_1.length"},
        Malformed{"no_layers", R"({"length": 0.2, "layers": []})", "sounds.Punch_1.layers"},
        Malformed{"layer_kind", R"({"length": 0.2, "layers": [{"type": "drum"}]})", "sounds.Punch_1.layers[0].type"},
        Malformed{"wave", R"({"length": 0.2, "layers": [{"type": "tone", "wave": "sinus", "frequency": 100,
                  "duration": 0.1}]})",
                  "sounds.Punch_1.layers[0].wave"},
        Malformed{"typo", R"({"length": 0.2, "layers": [{"type": "noise", "duration": 0.1, "volum": 1}]})",
                  "sounds.Punch_1.layers[0].volum"},
        Malformed{"sustain", R"({"length": 0.2, "layers": [{"type": "noise", "duration": 0.1,
                  "envelope": {"sustain": 2}}]})",
                  "sounds.Punch_1.layers[0].envelope.sustain"},
        Malformed{"above_nyquist", R"({"length": 0.2, "layers": [{"type": "tone", "frequency": 12000,
                  "duration": 0.1}]})",
                  "sounds.Punch_1.layers[0].frequency"},
        Malformed{"note_name", R"({"length": 0.2, "layers": [{"type": "tone", "frequency": "H2",
                  "duration": 0.1}]})",
                  "sounds.Punch_1.layers[0].frequency"},
        Malformed{"melody", R"({"length": 2, "layers": [{"type": "melody", "notes": ["C4:1", "C4:x"]}]})",
                  "sounds.Punch_1.layers[0].notes"},
        Malformed{"echo", R"({"length": 0.2, "echo": {"delay": 0.1, "feedback": 1.5},
                  "layers": [{"type": "noise", "duration": 0.1}]})",
                  "sounds.Punch_1.echo.feedback"},
        Malformed{"no_duration", R"({"length": 0.2, "layers": [{"type": "noise"}]})",
                  "sounds.Punch_1.layers[0].duration"},
        Malformed{"not_object", R"(5)", "sounds.Punch_1"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.what); });

} // namespace
