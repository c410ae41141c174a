// The pooled sound player in the smallest scene: a manager node, clips of exact lengths added by hand,
// frames stepped at 1/60 s on the silent backend (emitters keep their real-time timeline there).

#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;
using Entity = SoundManager::SoundEntity;

constexpr float FRAME = 1.0f / 60.0f;
constexpr int SAMPLE_RATE = 22050;

class Sound_Manager_Test : public ::testing::Test {
  protected:
    // Declared before the world, so the capture is in place when the world is made and is
    // destroyed after it.
    engine::LogCapture log;
    engine::World world;
    // Has to come before the clip members, whose initialisers call Add_Clip() and so use this
    // reference.
    engine::AudioSystem& audio = world.system<engine::AudioSystem>();
    engine::AudioClipId one_second = Add_Clip("one_second", 1.0);
    engine::AudioClipId two_seconds = Add_Clip("two_seconds", 2.0);
    engine::AudioClipId blip = Add_Clip("blip", 0.02);

    engine::AudioClipId Add_Clip(const std::string& name, double seconds) {
        // The samples are value-initialised to zero, so the clips are silent and just their length
        // counts: 1.0 s becomes 22050 samples. The cast drops a fraction, so 0.01 s becomes 220.
        return audio.add_clip(name, std::vector<int16_t>(static_cast<size_t>(seconds * SAMPLE_RATE)), SAMPLE_RATE);
    }

    /// A manager on a node of its own, woken with these authored values (warnings on unless AUTHOR says).
    SoundManager& Make_Manager(std::vector<Entity> entries,
                               const std::function<void(SoundManager&)>& author = nullptr) {
        engine::Object& node = world.create_object("SoundManager");
        // Inactive while the fields are filled in, because the manager reads them when it wakes.
        node.set_active(false);
        SoundManager& manager = node.add_component<SoundManager>();
        manager._loggingType = SoundManager::LoggingType::LogAlways;
        manager._soundList = std::move(entries);
        // Runs after the defaults above and before waking, so a test can override the logging
        // type, the entries or the pool settings.
        if (author) {
            author(manager);
        }
        node.set_active(true);
        return manager;
    }

    /// Removes MANAGER's node, so the next manager made in this scene registers.
    void Drop(SoundManager& manager) { world.remove(manager.object()); }

    void Step_For(double seconds) {
        // Measured on the real-time clock, so it also ends when the time scale is 0. The tiny
        // allowance keeps rounding in the summed frame times from costing an extra frame.
        const double until = world.time().unscaled_time + seconds - 1e-9;
        while (world.time().unscaled_time < until) {
            world.step(FRAME);
        }
    }

    /// Steps until CONDITION holds (checked after each frame); false if it never did within LIMIT seconds.
    bool Step_Until(const std::function<bool()>& condition, double limit = 10.0) {
        // The limit is in real time as well, so waiting ends even while game time stands still.
        const double until = world.time().unscaled_time + limit;
        while (world.time().unscaled_time < until) {
            world.step(FRAME);
            if (condition()) {
                return true;
            }
        }
        return false;
    }

    // Texts come in the order they were logged. Errors are left out, which is why the test for an
    // unknown logging type counts its error in the log directly.
    std::vector<std::string> Warnings() const {
        std::vector<std::string> texts;
        for (const engine::LogEntry& entry : log.entries) {
            if (entry.level == LogLevel::WARNING) {
                texts.push_back(entry.text);
            }
        }
        return texts;
    }

    // Asks the audio sources themselves instead of the manager's own counts, so it can show a
    // player that is busy although the manager reports it free.
    int Playing_Emitters(const SoundManager& manager) const {
        int playing = 0;
        for (const engine::Object* child : manager.object().children()) {
            const auto* emitter = child->get_component<engine::AudioSource>();
            playing += emitter != nullptr && emitter->is_playing() ? 1 : 0;
        }
        return playing;
    }
};

// With the default ranges, low and high are both 1, so the drawn pitch and volume are 1 and the
// playing time is known exactly. Looping and the limit on simultaneous sounds keep their defaults
// unless a test sets them.
Entity Entry(GameSound type, engine::AudioClipId clip, float volumeLow = 1.0f, float volumeHigh = 1.0f,
             float pitchLow = 1.0f, float pitchHigh = 1.0f) {
    return Entity{.soundType = type,
                  .waveform = clip,
                  .volumeLow = volumeLow,
                  .volumeHigh = volumeHigh,
                  .pitchLow = pitchLow,
                  .pitchHigh = pitchHigh};
}

// ---- failed requests and warnings

struct Failed_Request_Case {
    GameSound type;
    const char* warning;
};

TEST_F(Sound_Manager_Test, Failed_Requests_Return_None_Play_Nothing_And_Never_Call_Back) {
    const Failed_Request_Case cases[] = {
        {GameSound::None, "Sound playback failed. Soundtype 'None' was requested to play. Specify a valid soundtype."},
        {GameSound::Crowd_100, "Sound playback failed. Soundtype 'Crowd_100' has no sounds assigned to it."},
    };
    // One type has an entry, so the report about types without one is switched off. Other tests
    // with few entries do the same, to keep that warning out of their checks.
    SoundManager& manager = Make_Manager({Entry(GameSound::Punch_1, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    for (const Failed_Request_Case& test : cases) {
        SCOPED_TRACE(std::string(Game_Sound_Name(test.type)));
        log.entries.clear();
        int calls = 0;
        EXPECT_EQ(manager.PlaySound(test.type, [&](GameSound) { ++calls; }), nullptr);
        EXPECT_EQ(manager.PlaySoundPositioned(test.type, engine::Vec3{1, 2, 3}, [&](GameSound) { ++calls; }), nullptr);
        EXPECT_EQ(Playing_Emitters(manager), 0);
        // Longer than the one-second clip plus its release margin, so a callback scheduled by
        // mistake would have come by now.
        Step_For(2.0);
        EXPECT_EQ(calls, 0);
        // Ten is the default pool size: a failed request holds no player back.
        EXPECT_EQ(manager.Free_Player_Count(), 10u);
        // The same warning twice, once for the plain call and once for the positioned one.
        EXPECT_EQ(Warnings(), (std::vector<std::string>{test.warning, test.warning}));
    }
}

TEST_F(Sound_Manager_Test, Without_A_Logger_Nothing_Is_Written) {
    for (const auto type : {SoundManager::LoggingType::None, SoundManager::LoggingType::LogOnlyInEditor}) {
        log.entries.clear();
        // The setup has much to complain about under LogAlways: an entry without a clip, types
        // without entries, a request for None and one for a type that cannot play. Silence
        // therefore comes from the logging type alone.
        SoundManager& manager = Make_Manager({Entry(GameSound::Punch_1, {})}, [&](SoundManager& m) {
            m._loggingType = type;
            m._canGrowPool = false;
            m._initialPoolSize = 0;
        });
        EXPECT_EQ(manager.PlaySound(GameSound::None), nullptr);
        EXPECT_EQ(manager.PlaySound(GameSound::Punch_1), nullptr);
        // The text after << is evaluated just when the check fails, and then there is a first
        // entry to show.
        EXPECT_TRUE(log.entries.empty()) << static_cast<int>(type) << ": " << log.entries.front().text;
        Drop(manager);
    }
}

TEST_F(Sound_Manager_Test, Unknown_Logging_Type_Is_One_Error_And_No_Logger) {
    SoundManager& manager =
        Make_Manager({}, [](SoundManager& m) { m._loggingType = static_cast<SoundManager::LoggingType>(7); });
    // The value 7 lies outside the named logging types. The manager reports it once as an error
    // and then runs without a logger, so the failed request below adds no warning.
    EXPECT_EQ(log.count(LogLevel::ERROR, "Unknown logging type '7' encountered. Cannot set up logging behavior."), 1);
    EXPECT_EQ(manager.PlaySound(GameSound::Punch_1), nullptr);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Sound_Manager_Test, Initialisation_Reports_Missing_And_Faulty_Entries) {
    // No settings are overridden here, and the check for unassigned types is on by default. An
    // empty list still gives this one warning, without a list of missing types after it.
    Drop(Make_Manager({}));
    EXPECT_EQ(Warnings(), std::vector<std::string>{
                              "No sound entries are defined for the SoundManager. Won't be able to play any sounds."});

    // Every type but three has an entry; a None entry and a clipless Crowd_100 entry are not entries.
    log.entries.clear();
    std::vector<Entity> entries{Entry(GameSound::None, {}), Entry(GameSound::Crowd_100, {})};
    for (int32_t value = 1; value < GAME_SOUND_COUNT; ++value) {
        const auto type = static_cast<GameSound>(value);
        if (type != GameSound::Character_Change && type != GameSound::Crowd_100 && type != GameSound::Rank_Symbol) {
            entries.push_back(Entry(type, blip));
        }
    }
    Drop(Make_Manager(entries));
    // Crowd_100 shows up in both messages: its entry is dropped for lack of a clip, which leaves
    // the type without a sound. The None entry has no clip either but causes no warning.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "An entry for soundtype 'Crowd_100' missing its Waveform. This entry will be ignored.",
                              "SoundManager initialization didn't find any valid sound entries for the following "
                              "sound types (these sounds cannot play): Character_Change, Crowd_100, Rank_Symbol"}));

    log.entries.clear();
    Make_Manager(entries, [](SoundManager& m) { m._checkUnassignedSounds = false; });
    EXPECT_EQ(Warnings().size(), 1u) << "only the faulty entry";
}

TEST_F(Sound_Manager_Test, A_Request_Before_Initialisation_Initialises_First) {
    engine::Object& node = world.create_object("SoundManager");
    node.set_active(false);
    SoundManager& manager = node.add_component<SoundManager>();
    manager._loggingType = SoundManager::LoggingType::LogAlways;
    manager._soundList = {Entry(GameSound::Punch_1, blip)};
    manager._checkUnassignedSounds = false;
    // The node is inactive, so the manager has not woken; the request itself has to run the
    // initialisation.
    ASSERT_FALSE(manager.Is_Initialized());
    manager.PlaySound(GameSound::Punch_1);
    EXPECT_TRUE(manager.Is_Initialized());
    EXPECT_EQ(manager.Player_Count(), 10u);
    // Stops the test if nothing was logged, because front() needs an element.
    ASSERT_FALSE(Warnings().empty());
    EXPECT_EQ(Warnings().front(),
              "Sound playback was requested before SoundManager was initialized. Initializing now.");
}

// ---- the pool

TEST_F(Sound_Manager_Test, Eleventh_Overlapping_Request_Grows_The_Pool_Or_Fails) {
    for (const bool canGrow : {true, false}) {
        SCOPED_TRACE(canGrow ? "growth allowed" : "growth disabled");
        log.entries.clear();
        SoundManager& manager = Make_Manager({Entry(GameSound::Punch_1, one_second)}, [&](SoundManager& m) {
            m._canGrowPool = canGrow;
            m._checkUnassignedSounds = false;
        });
        // Nothing is stepped between the requests, so ten one-second sounds overlap and use up the
        // default pool.
        for (int i = 0; i < 10; ++i) {
            ASSERT_NE(manager.PlaySound(GameSound::Punch_1), nullptr);
        }
        EXPECT_TRUE(Warnings().empty());
        int calls = 0;
        engine::AudioSource* eleventh = manager.PlaySound(GameSound::Punch_1, [&](GameSound) { ++calls; });
        if (canGrow) {
            ASSERT_NE(eleventh, nullptr);
            // A grown player continues the numbering of the first ten and hangs under the manager
            // like them.
            EXPECT_EQ(eleventh->object().name, "SoundPlayer11");
            EXPECT_EQ(eleventh->object().parent(), &manager.object());
            EXPECT_TRUE(eleventh->is_playing());
            EXPECT_EQ(manager.Player_Count(), 11u);
            EXPECT_EQ(manager.object().child_count(), 11u);
            EXPECT_EQ(Warnings(), std::vector<std::string>{
                                      "All Emitters were busy. New Emitter had to be instantiated for playback. If "
                                      "you see this often, it's advisable to increase the initial pool of Emitters."});
        } else {
            EXPECT_EQ(eleventh, nullptr);
            EXPECT_EQ(manager.Player_Count(), 10u);
            EXPECT_EQ(Warnings(), std::vector<std::string>{
                                      "Sound playback failed, because no Emitter was available. Increase the initial "
                                      "pool of Emitters, or enable the on-demand creation of Emitters."});
        }
        // Past the release at about 1.05 s, so the eleventh sound, if it played, has called back.
        Step_For(1.2);
        EXPECT_EQ(calls, canGrow ? 1 : 0);
        // A player made on demand stays in the pool after its release, which leaves eleven free
        // instead of ten.
        EXPECT_EQ(manager.Free_Player_Count(), canGrow ? 11u : 10u);
        Drop(manager);
    }
}

// Hundreds of fighters punch in the same moments: a type with a limit plays no more than that many at once,
// refuses the rest quietly (no warning, no player taken, nothing drawn) and plays again once one has ended in
// game time. A type without a limit is not held back by it.
TEST_F(Sound_Manager_Test, A_Type_With_A_Limit_Plays_No_More_Of_It_At_Once) {
    Entity limited = Entry(GameSound::Punch_1, one_second);
    limited.mostAtOnce = 3;
    SoundManager& manager = Make_Manager({limited, Entry(GameSound::Punch_2, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    int played = 0;
    for (int i = 0; i < 6; ++i) {
        // Taken before the request. If a refusal drew a number, the world's source would have
        // moved on and the next values of the two copies would differ.
        engine::Random untouched = world.random(); // copies: comparing their next values disturbs nothing
        engine::AudioSource* emitter = manager.PlaySound(GameSound::Punch_1);
        played += emitter != nullptr ? 1 : 0;
        if (emitter == nullptr) {
            engine::Random after = world.random();
            EXPECT_EQ(after.next_u32(), untouched.next_u32()) << "a refused request draws nothing";
        }
    }
    EXPECT_EQ(played, 3);
    EXPECT_EQ(Playing_Emitters(manager), 3);
    // Four is more than the limit on Punch_1, so a count shared between the types would refuse
    // here. With three already playing, seven of the ten players are in use and the pool need not
    // grow.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(manager.PlaySound(GameSound::Punch_2), nullptr) << "another type has its own count";
    }
    EXPECT_TRUE(Warnings().empty());
    Step_For(0.5);
    EXPECT_EQ(manager.PlaySound(GameSound::Punch_1), nullptr) << "still three playing";
    // Brings the total to 1.1 s, past the one-second clips, so their places under the limit are
    // free again.
    Step_For(0.6);
    EXPECT_NE(manager.PlaySound(GameSound::Punch_1), nullptr) << "the first three have ended";
}

TEST_F(Sound_Manager_Test, The_Player_Returned_Last_Is_Taken_First) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Punch_1, blip), Entry(GameSound::Win_Bg, two_seconds)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    // Made 1..10 and pushed in that order: 10 is on top.
    engine::AudioSource* longOne = manager.PlaySound(GameSound::Win_Bg);
    engine::AudioSource* shortOne = manager.PlaySound(GameSound::Punch_1);
    ASSERT_NE(longOne, nullptr);
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(longOne->object().name, "SoundPlayer10");
    EXPECT_EQ(shortOne->object().name, "SoundPlayer9");
    // The blip is due after 0.02 s plus the 0.05 s margin, long before the two-second sound.
    // Player 9 is then back on top of the stack and is taken again by the next request.
    ASSERT_TRUE(Step_Until([&] { return manager.Free_Player_Count() == 9; }));
    EXPECT_EQ(manager.PlaySound(GameSound::Punch_1)->object().name, "SoundPlayer9");
    // The long sound ends last, so its player lands above player 9 and comes off first.
    ASSERT_TRUE(Step_Until([&] { return manager.Free_Player_Count() == 10; }));
    EXPECT_EQ(manager.PlaySound(GameSound::Punch_1)->object().name, "SoundPlayer10") << "returned last";
}

// ---- choosing and drawing

TEST_F(Sound_Manager_Test, Each_Of_Three_Entries_Is_Picked_About_A_Third_Of_The_Time) {
    // Very short clips, so a round of ten is back in the pool within a few frames.
    const engine::AudioClipId clips[] = {Add_Clip("a", 0.01), Add_Clip("b", 0.01), Add_Clip("c", 0.01)};
    SoundManager& manager = Make_Manager(
        {Entry(GameSound::Punch_2, clips[0]), Entry(GameSound::Punch_2, clips[1]), Entry(GameSound::Punch_2, clips[2])},
        [](SoundManager& m) { m._checkUnassignedSounds = false; });
    std::map<uint32_t, int> picks;
    // No clip matches -1, so the very first pick cannot count as a repeat.
    int previous = -1;
    int repeats = 0;
    constexpr int ROUNDS = 300;
    for (int round = 0; round < ROUNDS; ++round) {
        // Ten requests match the pool size, so no player has to be made; the wait after the loop
        // refills the pool for the next round.
        for (int i = 0; i < 10; ++i) {
            const engine::AudioSource* emitter = manager.PlaySound(GameSound::Punch_2);
            ASSERT_NE(emitter, nullptr);
            ++picks[emitter->clip.index];
            repeats += static_cast<int>(emitter->clip.index) == previous ? 1 : 0;
            previous = static_cast<int>(emitter->clip.index);
        }
        ASSERT_TRUE(Step_Until([&] { return manager.Free_Player_Count() == 10; }));
    }
    ASSERT_EQ(picks.size(), 3u);
    for (const auto& [clip, count] : picks) {
        // With 3000 picks at one in three, 1000 are expected for a clip, and the standard
        // deviation is sqrt(3000 * 1/3 * 2/3), about 26.
        EXPECT_NEAR(count, ROUNDS * 10 / 3, 110) << "clip " << clip; // about four standard deviations
    }
    // Independent picks repeat the previous one a third of the time.
    EXPECT_NEAR(repeats, ROUNDS * 10 / 3, 110);
}

struct Draw_Case {
    float volumeMultiplier;
    float pitchMultiplier;
};

TEST_F(Sound_Manager_Test, Pitch_Then_Volume_Are_Drawn_From_The_World_Random_Source) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Boost_X2, one_second, 0.3f, 0.6f, 0.8f, 1.2f)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    const Draw_Case cases[] = {{1.0f, 1.0f}, {0.5f, 2.0f}, {2.0f, -1.0f}};
    for (const Draw_Case& test : cases) {
        // Three cases of three requests make nine, which fit in the pool of ten without stepping
        // the world.
        for (int repeat = 0; repeat < 3; ++repeat) {
            // A copy of the source as it stands before the request. Repeating the manager's draws
            // on it in the same order predicts the exact values. The entry is drawn even when
            // there is just one, so leaving out that draw would shift the pitch and volume.
            engine::Random expected = world.random();
            expected.index(1); // the entry
            const float pitch = expected.range(0.8f, 1.2f);
            const float volume = expected.range(0.3f, 0.6f);
            ASSERT_GE(pitch, 0.8f);
            ASSERT_LE(pitch, 1.2f);
            ASSERT_GE(volume, 0.3f);
            ASSERT_LE(volume, 0.6f);
            const engine::AudioSource* emitter =
                manager.PlaySound(GameSound::Boost_X2, test.volumeMultiplier, test.pitchMultiplier);
            ASSERT_NE(emitter, nullptr);
            // The multiplier is applied after the draw and the result is not clamped: a multiplier
            // of -1 leaves a negative pitch on the emitter, and a volume multiplier of 2 may take
            // the volume above 1.
            EXPECT_EQ(emitter->pitch, pitch * test.pitchMultiplier);
            EXPECT_EQ(emitter->volume, volume * test.volumeMultiplier);
            EXPECT_EQ(emitter->clip, one_second);
            EXPECT_FALSE(emitter->loop);
        }
    }
}

// ---- release timing

struct Release_Case {
    const char* name;
    bool blipClip; ///< the 0.02 s clip instead of the 1 s one
    float pitchMultiplier;
    float timeScale;
    double releaseAfter; ///< seconds of real time after the request
};

TEST_F(Sound_Manager_Test, Release_Comes_After_Length_Over_Pitch_Plus_Margin) {
    // The expected delay is the clip length divided by the size of the pitch, plus 0.05 s. One
    // second at pitch 2 or -2 gives 0.5 + 0.05 = 0.55, and at 0.5 it gives 2.05. At pitch 0 the
    // 0.02 s blip takes 2.05 s, which corresponds to a least pitch of 0.01.
    const Release_Case cases[] = {
        {"pitch 1", false, 1.0f, 1.0f, 1.05},
        {"pitch 2 halves it", false, 2.0f, 1.0f, 0.55},
        {"pitch 0.5 doubles it", false, 0.5f, 1.0f, 2.05},
        {"negative pitch", false, -1.0f, 1.0f, 1.05},
        {"negative pitch 2", false, -2.0f, 1.0f, 0.55},
        {"pitch 0 plays at the output's least pitch", true, 0.0f, 1.0f, 2.05},
        {"real time runs while game time stands", false, 1.0f, 0.0f, 1.05},
    };
    SoundManager& manager = Make_Manager({Entry(GameSound::Punch_3, one_second), Entry(GameSound::Punch_4, blip)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    for (const Release_Case& test : cases) {
        SCOPED_TRACE(test.name);
        log.entries.clear();
        world.time().time_scale = test.timeScale;
        const GameSound type = test.blipClip ? GameSound::Punch_4 : GameSound::Punch_3;
        const double requested = world.time().unscaled_time;
        // Negative means not released yet; the callback replaces it with the measured delay.
        double released = -1.0;
        GameSound heard = GameSound::None;
        ASSERT_NE(manager.PlaySound(type, 1.0f, test.pitchMultiplier,
                                    [&](GameSound sound) {
                                        released = world.time().unscaled_time - requested;
                                        heard = sound;
                                    }),
                  nullptr);
        ASSERT_TRUE(Step_Until([&] { return released >= 0.0; }, test.releaseAfter + 1.0));
        EXPECT_GE(released, test.releaseAfter - 1e-6);
        // The manager acts once a frame, so the release may come up to one frame after the due
        // time but not before it.
        EXPECT_LE(released, test.releaseAfter + FRAME + 1e-6);
        EXPECT_EQ(heard, type);
        EXPECT_TRUE(Warnings().empty()) << "no extra wait: " << Warnings().front();
    }
    world.time().time_scale = 1.0f;
}

TEST_F(Sound_Manager_Test, An_Overlong_Playback_Is_Checked_Every_Tenth_Of_Game_Time) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Boost_Energy, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    world.time().time_scale = 0.5f; // the retries run on game time: 0.1 game s = 0.2 real s
    double released = -1.0;
    engine::AudioSource* emitter =
        manager.PlaySound(GameSound::Boost_Energy, [&](GameSound) { released = world.time().unscaled_time; });
    ASSERT_NE(emitter, nullptr);
    // The release stays scheduled at 1.05 s while the clip now needs about two seconds. The check
    // at that time finds it playing, warns and tries again, so the warnings fall near 1.05, 1.25
    // and 1.45 s of real time.
    emitter->pitch = 0.5f; // slowed after the release time was computed: it now plays about twice as long
    std::vector<double> gameTimes;
    std::vector<double> realTimes;
    ASSERT_TRUE(Step_Until([&] {
        // A higher count means a warning was added in this frame, so the current times belong to
        // it.
        if (Warnings().size() > gameTimes.size()) {
            gameTimes.push_back(world.time().time);
            realTimes.push_back(world.time().unscaled_time);
        }
        return gameTimes.size() == 3;
    }));
    EXPECT_NEAR(realTimes[0], 1.05, FRAME + 1e-6);
    for (size_t i = 1; i < gameTimes.size(); ++i) {
        EXPECT_GE(gameTimes[i] - gameTimes[i - 1], 0.1 - 1e-6);
        // At half speed a frame advances game time by half its length, so a retry can be late by
        // at most that much.
        EXPECT_LE(gameTimes[i] - gameTimes[i - 1], 0.1 + FRAME * 0.5 + 1e-6);
        EXPECT_GT(realTimes[i] - realTimes[i - 1], 0.19);
    }
    // Three checks have passed and the player is still held, since its clip is still playing.
    EXPECT_LT(released, 0.0);
    // Ends the sound before its natural end, so the release that follows is owed to the next check
    // finding it stopped.
    emitter->stop();
    ASSERT_TRUE(Step_Until([&] { return released >= 0.0; }));
    EXPECT_NEAR(released - realTimes[2], 0.2, FRAME + 1e-6) << "at the next check";
    const std::string tail = ". \nIf you see this often, consider increasing the RELEASE_MARGIN constant.";
    // Still three warnings: the check that finds the emitter stopped releases it without adding a
    // fourth.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Emitter wasn't ready for release at the expected time. Waiting cycle: 1" + tail,
                              "Emitter wasn't ready for release at the expected time. Waiting cycle: 2" + tail,
                              "Emitter wasn't ready for release at the expected time. Waiting cycle: 3" + tail}));
    world.time().time_scale = 1.0f;
}

TEST_F(Sound_Manager_Test, A_Sound_Stopped_From_Outside_Is_Released_At_Its_Scheduled_Check) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Fail_Bg, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    double released = -1.0;
    ASSERT_NE(manager.PlaySound(GameSound::Fail_Bg, [&](GameSound) { released = world.time().unscaled_time; }),
              nullptr);
    Step_For(0.3);
    for (engine::Object* child : manager.object().children()) {
        child->get_component<engine::AudioSource>()->stop();
    }
    EXPECT_EQ(Playing_Emitters(manager), 0);
    // Brings the total to 1.0 s, just before the check at 1.05 s. The sound has been silent since
    // 0.3 s, yet its player is still out, because stopping an emitter does not notify the manager.
    Step_For(0.7);
    EXPECT_LT(released, 0.0);
    EXPECT_EQ(manager.Free_Player_Count(), 9u);
    ASSERT_TRUE(Step_Until([&] { return released >= 0.0; }));
    // The request was made at time 0, so the recorded clock time is also the delay.
    EXPECT_NEAR(released, 1.05, FRAME + 1e-6);
    EXPECT_EQ(manager.Free_Player_Count(), 10u);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(Sound_Manager_Test, A_Looping_Entry_Plays_Until_Stopped_And_Is_Released_At_The_Next_Check) {
    Entity music = Entry(GameSound::Round_Bg, one_second);
    music.loop = true;
    SoundManager& manager = Make_Manager({music, Entry(GameSound::Fail_Bg, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    double released = -1.0;
    engine::AudioSource* emitter =
        manager.PlaySound(GameSound::Round_Bg, [&](GameSound) { released = world.time().unscaled_time; });
    ASSERT_NE(emitter, nullptr);
    for (const double at : {0.5, 1.5, 10.0, 60.0}) {
        // The listed values are points on the clock, so each step covers the distance from the
        // present time: 0.5, then 1, 8.5 and 50 seconds.
        Step_For(at - world.time().unscaled_time);
        EXPECT_TRUE(emitter->is_playing()) << "at " << at << " s";
    }
    EXPECT_LT(released, 0.0);
    EXPECT_TRUE(Warnings().empty()) << "a loop outlasting its clip is no fault";
    emitter->stop();
    const double stopped = world.time().unscaled_time;
    ASSERT_TRUE(Step_Until([&] { return released >= 0.0; }));
    // A stopped loop is noticed at the next periodic check, so the release can lag by one waiting
    // interval plus one frame.
    EXPECT_LE(released - stopped, SoundManager::RETRYRELEASE_WAIT + FRAME + 1e-6);
    EXPECT_EQ(manager.Free_Player_Count(), 10u);
    // The released player plays a one-shot again: it ends after its clip.
    ASSERT_EQ(manager.PlaySound(GameSound::Fail_Bg), emitter) << "the player returned last is taken first";
    // The player last carried a looping sound, so the new request must have set the flag again
    // from its own entry; otherwise this one-shot would not end.
    EXPECT_FALSE(emitter->loop);
    Step_For(1.1);
    EXPECT_FALSE(emitter->is_playing());
}

// ---- positions

TEST_F(Sound_Manager_Test, A_Positioned_Sound_Puts_Its_Player_Back_After_The_Release) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Crowd_Join_1, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    // The manager stands away from the origin so that returning to it can be told from being reset
    // to zero.
    manager.object().set_position({1.0f, 2.0f, 3.0f});
    bool released = false;
    engine::AudioSource* emitter = manager.PlaySoundPositioned(
        GameSound::Crowd_Join_1, engine::Vec3{10.0f, 0.0f, -4.0f}, [&](GameSound) { released = true; });
    ASSERT_NE(emitter, nullptr);
    const engine::Object& node = emitter->object();
    // The position is meant in world space, even though the player is a child of the displaced
    // manager.
    EXPECT_EQ(node.position(), (engine::Vec3{10.0f, 0.0f, -4.0f}));
    Step_For(0.5);
    EXPECT_EQ(node.position(), (engine::Vec3{10.0f, 0.0f, -4.0f}));
    ASSERT_TRUE(Step_Until([&] { return released; }));
    // Back at the manager by the end of the frame that brought the callback.
    EXPECT_EQ(node.position(), (engine::Vec3{1.0f, 2.0f, 3.0f}));
}

TEST_F(Sound_Manager_Test, A_Tracking_Sound_Follows_Its_Node_Every_Frame) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Boost_X2, one_second)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    manager.object().set_position({0.0f, 1.0f, 0.0f});
    engine::Object& target = world.create_object("Leader");
    target.set_position({5.0f, 0.0f, 5.0f});
    bool released = false;
    engine::AudioSource* emitter =
        manager.PlaySoundPositioned(GameSound::Boost_X2, target, [&](GameSound) { released = true; });
    ASSERT_NE(emitter, nullptr);
    const engine::Object& node = emitter->object();
    EXPECT_EQ(node.position(), target.position()) << "in the same frame";
    for (int frame = 0; frame < 30; ++frame) {
        // The target moves before the step, so the player has to pick up the new position within
        // that same frame to match it.
        target.set_position(target.position() + engine::Vec3{0.5f, 0.0f, -0.25f});
        world.step(FRAME);
        ASSERT_EQ(node.position(), target.position()) << "frame " << frame;
    }
    ASSERT_TRUE(Step_Until([&] { return released; }));
    // The return of a tracked player is checked after one more frame, unlike that of the
    // fixed-position sound above.
    world.step(FRAME);
    EXPECT_EQ(node.position(), (engine::Vec3{0.0f, 1.0f, 0.0f}));

    // A target that goes away stops the following; the release still comes.
    released = false;
    engine::Object& doomed = world.create_object("Doomed");
    doomed.set_position({-3.0f, 0.0f, 0.0f});
    // The same player is expected because it was the last one returned, so the reference to its
    // node still applies.
    ASSERT_EQ(manager.PlaySoundPositioned(GameSound::Boost_X2, doomed, [&](GameSound) { released = true; }), emitter);
    world.step(FRAME);
    world.remove(doomed);
    world.step(FRAME);
    // Following has stopped and the player waits at the last position it copied, until the normal
    // release sends it home.
    EXPECT_EQ(node.position(), (engine::Vec3{-3.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(Step_Until([&] { return released; }));
    world.step(FRAME);
    EXPECT_EQ(node.position(), (engine::Vec3{0.0f, 1.0f, 0.0f}));

    // Released and taken again at once by a plain request: the old tracking lets go of the player.
    engine::Object& runner = world.create_object("Runner");
    runner.set_position({7.0f, 0.0f, 7.0f});
    engine::AudioSource* retaken = nullptr;
    // The callback runs when the player is already back in the pool, so the request inside it gets
    // the same player in the same moment, before the old tracking has had another frame.
    manager.PlaySoundPositioned(GameSound::Boost_X2, runner,
                                [&](GameSound) { retaken = manager.PlaySound(GameSound::Boost_X2); });
    ASSERT_TRUE(Step_Until([&] { return retaken != nullptr; }));
    ASSERT_EQ(retaken, emitter);
    // Remembered before the runner moves away. If the old tracking still held the player, it would
    // be carried to the runner's new place in the steps below.
    const engine::Vec3 heldAt = node.position();
    runner.set_position({20.0f, 0.0f, 20.0f});
    world.step(FRAME);
    world.step(FRAME);
    EXPECT_EQ(node.position(), heldAt);
}

// ---- completion

TEST_F(Sound_Manager_Test, The_Callback_Comes_After_The_Player_Is_Back_And_May_Play_Again) {
    SoundManager& manager = Make_Manager({Entry(GameSound::Claim_Coin, blip), Entry(GameSound::Claim_Coin_x2, blip)},
                                         [](SoundManager& m) { m._checkUnassignedSounds = false; });
    std::vector<GameSound> heard;
    size_t freeAtFirstCallback = 0;
    std::string secondPlayer;
    engine::AudioSource* first = manager.PlaySound(GameSound::Claim_Coin, [&](GameSound sound) {
        heard.push_back(sound);
        // Read before the next request takes a player, so ten shows that the finished one was
        // returned ahead of its callback.
        freeAtFirstCallback = manager.Free_Player_Count();
        // Taken again at once: the same player, and its new playback keeps its own callback.
        engine::AudioSource* again =
            manager.PlaySound(GameSound::Claim_Coin_x2, [&](GameSound next) { heard.push_back(next); });
        secondPlayer = again != nullptr ? again->object().name : "";
    });
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Step_Until([&] { return heard.size() == 2; }, 1.0));
    // Each playback reports its own type to its own callback, in the order they ended, although
    // both used the same player.
    EXPECT_EQ(heard, (std::vector<GameSound>{GameSound::Claim_Coin, GameSound::Claim_Coin_x2}));
    EXPECT_EQ(freeAtFirstCallback, 10u);
    EXPECT_EQ(secondPlayer, first->object().name);
    EXPECT_EQ(manager.Free_Player_Count(), 10u);
}

TEST_F(Sound_Manager_Test, An_Unknown_Play_Mode_Is_Refused_Without_Losing_A_Player) {
    SoundManager& manager =
        Make_Manager({Entry(GameSound::Punch_5, blip)}, [](SoundManager& m) { m._checkUnassignedSounds = false; });
    try {
        // The internal call is used directly so that a mode outside the named ones can be passed
        // in through the cast. Its type and clip are valid, so the mode is the one reason to
        // refuse.
        manager.Play_Internal(GameSound::Punch_5, 1.0f, 1.0f, static_cast<SoundManager::PlayMode>(5), nullptr, {},
                              nullptr);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cannot process unknown PlayMode '5'.");
    }
    // Whichever point the error is raised at, no player may remain taken out of the pool.
    EXPECT_EQ(manager.Free_Player_Count(), 10u);
    EXPECT_EQ(Playing_Emitters(manager), 0);
}

// ---- the scene's one manager

TEST_F(Sound_Manager_Test, Instance_Before_Any_Manager_Raises_The_Missing_Instance_Error) {
    // Without a manager Try_Instance() answers null while Instance() throws, so code that can do
    // without sound has a way to ask first.
    EXPECT_EQ(SoundManager::Try_Instance(), nullptr);
    try {
        SoundManager::Instance();
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "Pre-instantiation missing. An instance of SoundManager is required to exist in the scene.");
    }
    SoundManager& manager = Make_Manager({});
    EXPECT_EQ(&SoundManager::Instance(), &manager);
    // No frame is stepped after the removal: the registration is gone at once, and a caller cannot
    // be handed the removed manager.
    world.remove(manager.object());
    EXPECT_EQ(SoundManager::Try_Instance(), nullptr);
    EXPECT_THROW(SoundManager::Instance(), std::logic_error);
}

TEST_F(Sound_Manager_Test, A_Second_Manager_Removes_Itself) {
    SoundManager& first = Make_Manager({});
    SoundManager& second = Make_Manager({});
    // Kept because the second component is about to remove itself; after the step the node is
    // still used, the component's reference no longer.
    engine::Object& secondNode = second.object();
    EXPECT_EQ(&SoundManager::Instance(), &first);
    EXPECT_EQ(secondNode.child_count(), 0u) << "the duplicate builds no pool";
    // The duplicate's removal takes effect during a frame, so the world is stepped before the
    // component is looked up.
    world.step(FRAME);
    EXPECT_EQ(secondNode.get_component<SoundManager>(), nullptr);
    EXPECT_EQ(&SoundManager::Instance(), &first);
    EXPECT_EQ(first.Player_Count(), 10u);
}

TEST_F(Sound_Manager_Test, The_Next_Scene_Manager_Replaces_The_Last_Registration) {
    std::vector<SoundManager*> made;
    // Building the scene wakes a new manager and records it, so the last element is the one that
    // belongs to the current scene.
    const auto scene = [&](engine::World&) { made.push_back(&Make_Manager({})); };
    world.register_scene("Main_Menu", scene);
    world.register_scene("Game_Scene", scene);
    ASSERT_TRUE(world.load_scene_now("Main_Menu"));
    EXPECT_EQ(SoundManager::Try_Instance(), made.back());
    ASSERT_TRUE(world.load_scene_now("Game_Scene"));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(SoundManager::Try_Instance(), made.back());
    // A full pool shows that the new manager was accepted: one treated as a duplicate would have
    // built no players.
    EXPECT_EQ(made.back()->Player_Count(), 10u);
}

} // namespace
