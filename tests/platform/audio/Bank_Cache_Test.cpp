// The sound bank kept in the cache folder: a launch after the first loads the very clips the synthesiser
// makes, a changed recipe makes the bank anew, and a damaged file is made again, never played.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/internal/SoundBankCache.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// One recipe for each kind of layer: tone, noise and melody. The names are in alphabetical order,
// which is also the order of keys in the parsed JSON, so clips can be compared by position.
const char* const SOUNDS = R"({"sample_rate": 22050, "sounds": {
    "Beep": {"length": 0.3, "layers": [{"type": "tone", "frequency": "A4", "duration": 0.3}]},
    "Hiss": {"length": 0.2, "seed": 7, "layers": [{"type": "noise", "duration": 0.2, "lowpass": 3000}]},
    "Tune": {"length": 0.5, "loop": true, "layers": [{"type": "melody", "tempo": 240,
             "notes": ["C4+E4:1", "_:1", "G4:1"]}]}}})";

// Cached and synthesised clips are meant to be identical, so the samples cannot tell which way a
// load went. The two log counts can.
struct Loaded {
    std::vector<std::vector<int16_t>> clips; ///< in name order
    int from_cache = 0;                      ///< "loaded from the cache" lines
    int synthesised = 0;                     ///< "synthesised" lines
};

/// Loads SOUNDS into a fresh world keeping its cache in FOLDER (none when empty).
Loaded load(const nlohmann::json& sounds, const std::filesystem::path& folder) {
    // The capture starts before the bank is loaded, because the lines counted below are written
    // during the load.
    engine::LogCapture log;
    engine::World world({.cache_folder = folder});
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    audio.load_sound_bank(engine::AssetFields(sounds, "sounds.json", ""));
    Loaded loaded;
    for (const std::string name : {"Beep", "Hiss", "Tune"}) {
        const engine::AudioClip* clip = audio.clip(audio.find_clip(name));
        // A missing clip becomes an empty one, which fails the comparison with the expected
        // samples and does not end in a null access.
        loaded.clips.push_back(clip != nullptr ? clip->samples : std::vector<int16_t>{});
    }
    loaded.from_cache = log.count(engine::LogItem::AUDIO_BANK_FROM_CACHE);
    loaded.synthesised = log.count(engine::LogItem::AUDIO_BANK_SYNTHESISED);
    return loaded;
}

/// What the synthesiser makes of SOUNDS, clip by clip in name order.
std::vector<std::vector<int16_t>> rendered(const nlohmann::json& sounds) {
    // Renders the recipes directly, without the audio system or a cache folder, so the result is
    // an independent reference for both ways of loading.
    const engine::SoundBook book = engine::load_sound_book(engine::AssetFields(sounds, "sounds.json", ""));
    std::vector<std::vector<int16_t>> clips;
    for (const engine::SoundRecipe& recipe : book.recipes) {
        clips.push_back(engine::render_sound(recipe, book.sample_rate));
    }
    return clips;
}

std::string file_text(const std::filesystem::path& file) {
    // Binary mode keeps the bytes exactly as stored, which the comparison of whole files needs.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next load opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(BankCache, ALaterLoadReadsTheClipsTheSynthesiserMakes) {
    const engine::TemporaryFolder folder("kalabalik-bank-cache");
    const nlohmann::json sounds = nlohmann::json::parse(SOUNDS);
    const std::vector<std::vector<int16_t>> fresh = rendered(sounds);
    // Missing clips are reported as empty, so an empty reference could match a load that found
    // nothing.
    ASSERT_FALSE(fresh[0].empty());

    const Loaded first = load(sounds, folder.path());
    EXPECT_EQ(first.synthesised, 1);
    EXPECT_EQ(first.clips, fresh);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / engine::audio_internal::SOUND_BANK_CACHE_FILE));

    // This load builds a new world, so the clips can come only from the file that the first one
    // left behind.
    const Loaded second = load(sounds, folder.path());
    EXPECT_EQ(second.from_cache, 1);
    EXPECT_EQ(second.synthesised, 0);
    EXPECT_EQ(second.clips, fresh);

    const Loaded uncached = load(sounds, {});
    EXPECT_EQ(uncached.clips, fresh) << "without a cache folder nothing is kept or read";
}

TEST(BankCache, AChangedRecipeMakesTheBankAnew) {
    const engine::TemporaryFolder folder("kalabalik-bank-cache");
    const nlohmann::json sounds = nlohmann::json::parse(SOUNDS);
    load(sounds, folder.path());
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
    };
    const Case cases[] = {
        {"a tone's pitch", [](nlohmann::json& s) { s["sounds"]["Beep"]["layers"][0]["frequency"] = "B4"; }},
        {"a noise seed", [](nlohmann::json& s) { s["sounds"]["Hiss"]["seed"] = 8; }},
        {"a clip's length", [](nlohmann::json& s) { s["sounds"]["Tune"]["length"] = 0.75; }},
        {"the sample rate", [](nlohmann::json& s) { s["sample_rate"] = 11025; }},
        {"a clip more", [](nlohmann::json& s) { s["sounds"]["Zap"] = s["sounds"]["Beep"]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a copy of the original, so exactly one difference is tested at a time.
        nlohmann::json changed = sounds;
        c.change(changed);
        const Loaded made = load(changed, folder.path());
        EXPECT_EQ(made.synthesised, 1);
        std::vector<std::vector<int16_t>> expected = rendered(changed);
        // The case with an extra clip renders four, but load reads only the three fixed names. Zap
        // comes last in name order, so cutting to three drops just that one, and the other cases
        // lose nothing.
        expected.resize(3); // Beep, Hiss, Tune
        EXPECT_EQ(made.clips, expected);
        EXPECT_EQ(load(changed, folder.path()).from_cache, 1) << "and keeps it";
        // The changed bank took the place of the original, so the original has to be synthesised
        // again. This also puts its file back for the next case.
        EXPECT_EQ(load(sounds, folder.path()).synthesised, 1) << "going back is a change too";
    }
}

TEST(BankCache, ADamagedFileIsMadeAgainNeverPlayed) {
    const engine::TemporaryFolder folder("kalabalik-bank-cache");
    const nlohmann::json sounds = nlohmann::json::parse(SOUNDS);
    const std::vector<std::vector<int16_t>> fresh = rendered(sounds);
    const std::filesystem::path file = folder / engine::audio_internal::SOUND_BANK_CACHE_FILE;
    load(sounds, folder.path());
    // The intact file serves both as the source of the damaged versions and as the expected result
    // of each repair.
    const std::string whole = file_text(file);
    struct Case {
        const char* what;
        std::string text;
    };
    std::string flipped = whole;
    // Flipping one bit guarantees a different byte while the file keeps its length, so a check of
    // the size alone would not notice it.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x40);
    // The grown file still begins with all the right bytes, so extra data at the end has to count
    // as damage as well.
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.size() / 3)},
        {"a sample changed", flipped},
        {"emptied", ""},
        {"grown", whole + std::string(100, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(file, c.text);
        const Loaded made = load(sounds, folder.path());
        EXPECT_EQ(made.from_cache, 0);
        EXPECT_EQ(made.synthesised, 1);
        EXPECT_EQ(made.clips, fresh);
        // Storing the same bank gives the same bytes each time, so the files can be compared
        // whole.
        EXPECT_EQ(file_text(file), whole) << "the file is made again";
    }
}

TEST(BankCache, AWholeFileForOtherClipsIsNotTrusted) {
    // A file whose checksum holds but whose clips are not the book's (a hash collision, a bug) is damaged.
    const engine::TemporaryFolder folder("kalabalik-bank-cache");
    const nlohmann::json sounds = nlohmann::json::parse(SOUNDS);
    const engine::SoundBook book = engine::load_sound_book(engine::AssetFields(sounds, "sounds.json", ""));
    // The key is made from the unchanged recipes, so it matches at loading and cannot be the
    // reason for the refusal.
    const uint64_t key = engine::audio_internal::sound_bank_key(sounds);
    std::vector<std::vector<int16_t>> clips = rendered(sounds);
    // Index 1 is Hiss. Its remaining samples are right, and only the count disagrees with the
    // recipe.
    clips[1].pop_back(); // one clip a sample short of its recipe's length
    // The file is written by the cache's own store function, so it is well formed and nothing but
    // its content is off.
    ASSERT_TRUE(engine::audio_internal::store_cached_bank(folder.path(), key, book, clips));
    // The book is passed in again at loading, which lets the clips be held against the recipes.
    // The result is DAMAGED although the key fits.
    EXPECT_EQ(engine::audio_internal::load_cached_bank(folder.path(), key, book).status, engine::CacheStatus::DAMAGED);
    // The same file met through the audio system leads to a new synthesis, and the short clip does
    // not reach the player.
    const Loaded made = load(sounds, folder.path());
    EXPECT_EQ(made.synthesised, 1);
    EXPECT_EQ(made.clips, rendered(sounds));
}

} // namespace
