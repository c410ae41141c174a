// A sound bank spread over frames: nothing is made before the first frame is drawn, the clips it ends
// with are the very clips an at-once load makes, a clip that plays first is made on the spot, and the
// whole bank is kept in the cache, or taken from it.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/internal/SoundBankCache.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::AudioSystem;
using engine::BankSynthesis;

// Loads a small three-sound bank in spread mode and steps a world until no clip is left to make,
// comparing the samples with those rendered directly from the same JSON. The direct render, held
// in the fixture, is the reference for each test. Between load and completion the tests look at
// clips_to_make(), the cache file and the log. Worlds given the same cache folder share a kept
// bank, so the order in which they load decides whether clips are synthesised or read back.
constexpr float FRAME_STEP = 1.0f / 60.0f;

// Each clip is longer than half a frame's slice, so the bank takes a frame a clip.
const char* const SPREAD_SOUNDS = R"({"sample_rate": 22050, "sounds": {
    "Beep": {"length": 1.0, "layers": [{"type": "tone", "frequency": "A4", "duration": 1.0}]},
    "Hiss": {"length": 0.9, "seed": 7, "layers": [{"type": "noise", "duration": 0.9, "lowpass": 3000}]},
    "Tune": {"length": 1.2, "loop": true, "layers": [{"type": "melody", "tempo": 240,
             "notes": ["C4+E4:1", "_:1", "G4:1"]}]}}})";
// Must list the sounds in name order: the tests use one index for this array, the book's recipes
// and the rendered clips, so 2 is Tune in all three.
const char* const NAMES[] = {"Beep", "Hiss", "Tune"};

engine::AssetFields sounds_file(const nlohmann::json& sounds) {
    return {sounds, "sounds.json", ""};
}

/// What the synthesiser makes of SPREAD_SOUNDS, clip by clip in name order.
std::vector<std::vector<int16_t>> synthesised(const nlohmann::json& sounds) {
    // Goes around AudioSystem and its cache, so the result doesn't depend on the code under test
    // for spreading or keeping.
    const engine::SoundBook book = engine::load_sound_book(sounds_file(sounds));
    std::vector<std::vector<int16_t>> clips;
    for (const engine::SoundRecipe& recipe : book.recipes) {
        clips.push_back(engine::render_sound(recipe, book.sample_rate));
    }
    return clips;
}

/// The bank's samples as they stand, in name order (empty for a clip still to make).
std::vector<std::vector<int16_t>> samples_of(const AudioSystem& audio) {
    std::vector<std::vector<int16_t>> clips;
    for (const char* name : NAMES) {
        const engine::AudioClip* clip = audio.clip(audio.find_clip(name));
        // An unknown name also yields an empty entry, so it shows up as a failed comparison
        // instead of a null dereference.
        clips.push_back(clip != nullptr ? clip->samples : std::vector<int16_t>{});
    }
    return clips;
}

// Members build on those above them: the reference clips need the parsed JSON, and the cache path
// needs the folder. The folder belongs to one test, so no kept bank leaks into the next.
class SpreadBank : public testing::Test {
  protected:
    engine::TemporaryFolder folder{"kalabalik-spread-bank"};
    nlohmann::json sounds = nlohmann::json::parse(SPREAD_SOUNDS);
    std::vector<std::vector<int16_t>> fresh = synthesised(sounds);
    std::filesystem::path cache_file = folder / engine::audio_internal::SOUND_BANK_CACHE_FILE;

    /// Steps WORLD until its bank is whole; the frames it took (at most LIMIT).
    static int frames_until_whole(engine::World& world, int limit = 100) {
        int frames = 0;
        // The limit turns a bank that never completes into a failed expectation instead of a hang.
        // A bank that is already whole gives 0.
        while (world.system<AudioSystem>().clips_to_make() > 0 && frames < limit) {
            world.step(FRAME_STEP);
            ++frames;
        }
        return frames;
    }
};

TEST_F(SpreadBank, EndsWithTheClipsOfAnAtOnceLoadAndKeepsThem) {
    engine::LogCapture log;
    engine::World world({.cache_folder = folder.path()});
    AudioSystem& audio = world.system<AudioSystem>();
    // The return value counts the bank's sounds, not the finished ones: it is 3 while all three
    // are still to make.
    ASSERT_EQ(audio.load_sound_bank(sounds_file(sounds), BankSynthesis::SPREAD), 3u);

    const engine::SoundBook book = engine::load_sound_book(sounds_file(sounds));
    for (size_t i = 0; i < book.recipes.size(); ++i) {
        const engine::AudioClip* clip = audio.clip(audio.find_clip(NAMES[i]));
        ASSERT_NE(clip, nullptr) << NAMES[i] << ": named at once";
        EXPECT_DOUBLE_EQ(clip->length_seconds(), static_cast<double>(fresh[i].size()) / book.sample_rate)
            << NAMES[i] << ": its length is known before its samples";
        EXPECT_TRUE(clip->samples.empty()) << NAMES[i];
    }
    world.step(FRAME_STEP);
    EXPECT_EQ(audio.clips_to_make(), 3u) << "the first frame waits for no sound";
    EXPECT_FALSE(std::filesystem::exists(cache_file)) << "nor for the cache";

    // Counted from the second frame on, as the step above was the first.
    EXPECT_GT(frames_until_whole(world), 1) << "one frame made it all: not spread";
    EXPECT_EQ(audio.clips_to_make(), 0u);
    EXPECT_EQ(samples_of(audio), fresh);
    EXPECT_TRUE(std::filesystem::is_regular_file(cache_file));
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "synthesised"), 1);
    EXPECT_TRUE(audio.take_bank_kept());
    EXPECT_FALSE(audio.take_bank_kept()) << "told once";

    // Loads at once from the same folder. Matching samples and the cache line in the log show that
    // the spread load wrote a complete bank that the other mode can read.
    engine::World later({.cache_folder = folder.path()});
    later.system<AudioSystem>().load_sound_bank(sounds_file(sounds));
    EXPECT_EQ(samples_of(later.system<AudioSystem>()), fresh) << "the kept bank is the one an at-once load reads";
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "loaded from the cache"), 1);
}

TEST_F(SpreadBank, TakesAKeptBankInItsFirstSlice) {
    {
        engine::World first({.cache_folder = folder.path()});
        first.system<AudioSystem>().load_sound_bank(sounds_file(sounds));
    }
    // Starts after the first world is gone, so that world's own synthesis is not in the counts
    // below.
    engine::LogCapture log;
    engine::World world({.cache_folder = folder.path()});
    AudioSystem& audio = world.system<AudioSystem>();
    audio.load_sound_bank(sounds_file(sounds), BankSynthesis::SPREAD);
    // Synthesis would take longer: the waiting frame plus more than one slice, as the test above
    // shows.
    EXPECT_EQ(frames_until_whole(world), 2) << "the frame after the load, then one slice";
    EXPECT_EQ(samples_of(audio), fresh);
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "loaded from the cache"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::INFO, "synthesised"), 0);
    EXPECT_FALSE(audio.take_bank_kept()) << "nothing new was written";
}

TEST_F(SpreadBank, AClipIsMadeWhenItFirstPlays) {
    struct Case {
        const char* what;
        std::filesystem::path cache; ///< empty: nothing kept
        int frames_before;           ///< stepped before the clip plays
    };
    // Two frames are the waiting one and one slice, which must leave at least two of the three
    // clips unmade.
    const Case cases[] = {
        {"before the first frame", folder.path(), 0},
        {"before its slice", folder.path(), 2},
        {"with no cache folder", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder and finish_sound_bank() writes the cache there. Left in
        // place, the file would let the two-frame case take the whole bank in its first slice, and
        // the check on clips still to make would fail.
        std::filesystem::remove(cache_file);
        engine::World world({.cache_folder = c.cache});
        AudioSystem& audio = world.system<AudioSystem>();
        audio.load_sound_bank(sounds_file(sounds), BankSynthesis::SPREAD);
        auto& source = world.create_object("Emitter").add_component<engine::AudioSource>();
        for (int i = 0; i < c.frames_before; ++i) {
            world.step(FRAME_STEP);
        }
        ASSERT_GT(audio.clips_to_make(), 1u) << "the case needs the last clip still to make";
        // Tune is last in name order, so it is still unmade when earlier clips have had their
        // slice.
        source.clip = audio.find_clip("Tune");
        source.play();
        EXPECT_TRUE(source.is_playing());
        EXPECT_EQ(audio.clip(source.clip)->samples, fresh[2]);
        EXPECT_GT(audio.clips_to_make(), 0u) << "only the clip that plays is made on the spot";

        // Makes the rest without stepping the world. The clip already made out of turn must come
        // through unchanged, and the cache must still be written if there is a folder for it.
        audio.finish_sound_bank();
        EXPECT_EQ(audio.clips_to_make(), 0u);
        EXPECT_EQ(samples_of(audio), fresh);
        EXPECT_EQ(std::filesystem::exists(cache_file), !c.cache.empty());
    }
}

TEST_F(SpreadBank, ABankWhoseNamesAreTakenIsMadeAtOnce) {
    engine::LogCapture log;
    engine::World world;
    AudioSystem& audio = world.system<AudioSystem>();
    // Ten samples of value 1 can't be mistaken for the bank's own Hiss, so the check below tells
    // which clip was kept.
    audio.add_clip("Hiss", std::vector<int16_t>(10, 1), 22050);
    audio.load_sound_bank(sounds_file(sounds), BankSynthesis::SPREAD);
    // No step has run since the load, so the clips were made inside the call.
    EXPECT_EQ(audio.clips_to_make(), 0u);
    EXPECT_EQ(audio.clip(audio.find_clip("Beep"))->samples, fresh[0]);
    EXPECT_EQ(audio.clip(audio.find_clip("Hiss"))->samples, std::vector<int16_t>(10, 1)) << "the first clip kept";
    EXPECT_EQ(log.count(engine::LogLevel::WARNING, "already exists"), 1);
}

} // namespace
