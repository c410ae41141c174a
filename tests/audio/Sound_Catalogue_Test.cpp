// The authored catalogue: the game's own file against the game's sound bank, malformed entries, and the
// scene builder's manager.

#include "audio/Sound_Catalogue.h"
#include "audio/Sound_Manager_Builder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;

/// Every type that some requester of the game asks for: all but None, Character_Change and the catchwords.
std::vector<GameSound> Requested_Types() {
    std::vector<GameSound> types;
    // Starting at 1 leaves out the value 0, and GAME_SOUND_COUNT itself is not a sound. A type
    // added to the enum joins this list on its own, unless it lands among the catchwords, and the
    // size check of 37 in the first test then has to be raised along with the catalogue.
    for (int32_t value = 1; value < GAME_SOUND_COUNT; ++value) {
        // The catchwords are taken as one unbroken run of enum values with both ends included. Any
        // other sound declared between those two would drop out of every check that walks this
        // list.
        const bool catchword = value >= static_cast<int32_t>(GameSound::Zorvat_Catchword) &&
                               value <= static_cast<int32_t>(GameSound::Halvir_Catchword_2);
        if (!catchword && value != static_cast<int32_t>(GameSound::Character_Change)) {
            types.push_back(static_cast<GameSound>(value));
        }
    }
    return types;
}

// The members depend on their order. The log capture comes first, so it is already listening while
// the world is built, and the assets come before the world that is handed their address.
// Destruction runs in reverse, so the world goes before the assets it points to.
class Game_Catalogue_Test : public ::testing::Test {
  protected:
    engine::LogCapture log;
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{engine::WorldDesc{.assets = &assets}};
};

TEST_F(Game_Catalogue_Test, Every_Requested_Type_Has_An_Entry_Whose_Clip_Is_In_The_Bank) {
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    // The bank has to be loaded before the catalogue, because loading turns each waveform name
    // into the id of a clip the audio system already holds; an unknown name is an error. With an
    // empty bank the rest would mean nothing, so the test stops here.
    ASSERT_GT(audio.load_sound_bank(assets), 0u);
    const Sound_Catalogue catalogue = Sound_Catalogue::load(assets.file(Sound_Catalogue::ASSET_FILE), audio);
    // A round's punches and cheers overlap (a big fight keeps some 60 playing): the pool is authored for that.
    EXPECT_EQ(catalogue._initialPoolSize, 96);
    EXPECT_TRUE(catalogue._canGrowPool);
    EXPECT_EQ(catalogue._loggingType, SoundManager::LoggingType::LogAlways) << "warnings visible in the game";
    // Pins the size of the list itself, so that the loop below cannot pass by walking too few
    // types.
    ASSERT_EQ(Requested_Types().size(), 37u);
    for (const GameSound type : Requested_Types()) {
        SCOPED_TRACE(std::string(Game_Sound_Name(type)));
        // Takes the first entry of the type; a second entry for the same type would not be looked
        // at here.
        const auto entry = std::find_if(catalogue._soundList.begin(), catalogue._soundList.end(),
                                        [&](const SoundManager::SoundEntity& e) { return e.soundType == type; });
        // This must be an ASSERT, since the lines below dereference the iterator. It also ends the
        // loop at the first missing type, which the trace above names.
        ASSERT_NE(entry, catalogue._soundList.end());
        const engine::AudioClip* clip = audio.clip(entry->waveform);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length_seconds(), 0.0);
        EXPECT_GT(entry->pitchLow, 0.0f);
    }
}

TEST_F(Game_Catalogue_Test, Only_The_Round_Music_Loops) {
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    ASSERT_GT(audio.load_sound_bank(assets), 0u);
    const Sound_Catalogue catalogue = Sound_Catalogue::load(assets.file(Sound_Catalogue::ASSET_FILE), audio);
    for (const SoundManager::SoundEntity& entry : catalogue._soundList) {
        // Comparing the two booleans checks both directions: round music that does not loop fails,
        // and so does any other sound that does. A catalogue with no Round_Bg entry would pass.
        EXPECT_EQ(entry.loop, entry.soundType == GameSound::Round_Bg) << Game_Sound_Name(entry.soundType);
    }
}

TEST_F(Game_Catalogue_Test, The_Built_Manager_Plays_Every_Requested_Type) {
    engine::Object& scene_root = world.create_object("Scene");
    SoundManager& manager = Build_Sound_Manager(world, &scene_root);
    EXPECT_EQ(&SoundManager::Instance(), &manager);
    EXPECT_EQ(manager.object().name, "SoundManager");
    EXPECT_EQ(manager.object().parent(), &scene_root);
    // One child per player of the authored pool, all made at build time. It is an ASSERT because
    // the next lines index into the children.
    ASSERT_EQ(manager.object().child_count(), 96u);
    EXPECT_EQ(manager.object().child(0)->name, "SoundPlayer1");
    // Player names count from 1 while children count from 0, so child 9 is number 10.
    EXPECT_EQ(manager.object().child(9)->name, "SoundPlayer10");
    // The catalogue leaves out only the catchwords, which nobody requests, and does not list them at launch:
    // initialisation warns about nothing.
    EXPECT_EQ(log.count(LogLevel::WARNING), 0);
    // The sounds are requested without stepping the world in between, 37 requests against a pool
    // of 96.
    for (const GameSound type : Requested_Types()) {
        const engine::AudioSource* emitter = manager.PlaySound(type);
        ASSERT_NE(emitter, nullptr) << Game_Sound_Name(type);
        EXPECT_TRUE(emitter->is_playing()) << Game_Sound_Name(type);
    }
    EXPECT_EQ(log.count(LogLevel::WARNING, "Sound playback failed"), 0);

    // A second scene's builder finds the bank already loaded.
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    const size_t clips = audio.clip_count();
    // The first manager hangs under the scene root and goes with it, which leaves the second build
    // to become the instance.
    world.remove(scene_root);
    // Clearing the log limits the last check to warnings raised by the second build.
    log.entries.clear();
    SoundManager& next = Build_Sound_Manager(world);
    EXPECT_EQ(audio.clip_count(), clips);
    EXPECT_EQ(&SoundManager::Instance(), &next);
    EXPECT_EQ(log.count(LogLevel::WARNING, "audio"), 0) << "no clip added twice";
}

TEST_F(Game_Catalogue_Test, Every_Manager_Of_The_Run_Takes_The_One_Reading_Of_The_Catalogue) {
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    audio.load_sound_bank(assets);
    // This is a copy, so changing it does not touch the stored record until it is put back below.
    Sound_Catalogue read = Sound_Catalogue::Authored(assets, audio);
    EXPECT_EQ(read._initialPoolSize, 96);
    // Were the file read again, the builder would make the authored 96 players, not three.
    read._initialPoolSize = 3;
    // Replaces the record the builder will look up. It has to happen before the build, as the pool
    // is made there.
    assets.put_record(read);
    const SoundManager& manager = Build_Sound_Manager(world);
    EXPECT_EQ(manager.object().child_count(), 3u);
    // Comparing addresses rather than contents shows that Authored hands out the stored record
    // itself and not a fresh reading that happens to be equal.
    EXPECT_EQ(&Sound_Catalogue::Authored(assets, audio), assets.find_record<Sound_Catalogue>());
}

// ---- malformed catalogues

struct Malformed_Case {
    const char* name;
    const char* json;
    const char* field;
};

// Each document breaks a single rule, so the reported field is unambiguous. For a range upside
// down, such as volumeLow 0.9 over volumeHigh 0.5, the low end is the one blamed.
TEST(Sound_Catalogue, A_Malformed_Value_Is_One_Error_Naming_The_File_And_Field) {
    const Malformed_Case cases[] = {
        {"unknown sound type", R"({"_soundList": [{"soundType": "Punch_6", "waveform": "hit"}]})",
         "_soundList[0].soundType"},
        {"unknown clip", R"({"_soundList": [{"soundType": "Punch_1", "waveform": "Punch_9"}]})",
         "_soundList[0].waveform"},
        {"volume range upside down",
         R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit"},
                            {"soundType": "Punch_2", "waveform": "hit", "volumeLow": 0.9, "volumeHigh": 0.5}]})",
         "_soundList[1].volumeLow"},
        {"volume above 1", R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit", "volumeHigh": 1.5}]})",
         "_soundList[0].volumeHigh"},
        {"pitch reaching 0", R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit", "pitchLow": 0}]})",
         "_soundList[0].pitchLow"},
        {"pitch range upside down",
         R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit", "pitchLow": 1.2, "pitchHigh": 0.8}]})",
         "_soundList[0].pitchLow"},
        {"misspelt key", R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit", "pitchlow": 0.9}]})",
         "_soundList[0].pitchlow"},
        {"mistyped range", R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit", "pitchLow": "low"}]})",
         "_soundList[0].pitchLow"},
        {"unknown logging type", R"({"_loggingType": "LogSometimes", "_soundList": []})", "_loggingType"},
        {"negative pool", R"({"_initialPoolSize": -1, "_soundList": []})", "_initialPoolSize"},
    };
    engine::World world;
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    // The only clip known here: 100 silent samples, about 4.5 ms. Entries naming "hit" pass the
    // clip lookup, so they can fail only on the value under test.
    audio.add_clip("hit", std::vector<int16_t>(100), 22050);
    for (const Malformed_Case& test : cases) {
        SCOPED_TRACE(test.name);
        const nlohmann::json document = nlohmann::json::parse(test.json);
        try {
            Sound_Catalogue::load(engine::AssetFields(document, "sound_catalogue.json", ""), audio);
            // Reached only if load did not throw. It records the failure and lets the remaining
            // cases run, while an exception of another type would escape the catch and end the
            // test.
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.file, "sound_catalogue.json");
            EXPECT_EQ(error.field, test.field);
        }
    }
}

TEST(Sound_Catalogue, Left_Out_Values_Take_The_Manager_Defaults) {
    engine::World world;
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    const engine::AudioClipId hit = audio.add_clip("hit", std::vector<int16_t>(100), 22050);
    // The second entry has no waveform key at all. That is accepted, unlike a waveform naming an
    // unknown clip, which is an error.
    const nlohmann::json document = nlohmann::json::parse(
        R"({"_soundList": [{"soundType": "Punch_1", "waveform": "hit"}, {"soundType": "Punch_2"}]})");
    const Sound_Catalogue catalogue =
        Sound_Catalogue::load(engine::AssetFields(document, "sound_catalogue.json", ""), audio);
    // A manager attached to no object serves as the reference, so a changed default in the class
    // does not need a matching edit here.
    const SoundManager defaults;
    EXPECT_EQ(catalogue._initialPoolSize, defaults._initialPoolSize);
    EXPECT_EQ(catalogue._canGrowPool, defaults._canGrowPool);
    EXPECT_EQ(catalogue._loggingType, defaults._loggingType);
    EXPECT_EQ(catalogue._checkUnassignedSounds, defaults._checkUnassignedSounds);
    ASSERT_EQ(catalogue._soundList.size(), 2u);
    EXPECT_EQ(catalogue._soundList[0].waveform, hit);
    EXPECT_EQ(catalogue._soundList[0].volumeLow, 1.0f);
    EXPECT_EQ(catalogue._soundList[0].pitchHigh, 1.0f);
    EXPECT_FALSE(catalogue._soundList[1].waveform) << "no clip: the manager reports and skips it";
}

} // namespace
