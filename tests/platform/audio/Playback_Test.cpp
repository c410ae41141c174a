// Emitters, the listener and the master volume on the null backend: what a headless run sees.

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::AudioSource;
using engine::AudioSystem;
using engine::LogItem;
using engine::LogLevel;

// Drives emitters frame by frame in a world that never opens an audio device, and checks how long
// they play, where the timeline stands and what gets logged. Each Playback test has its own log,
// world, one-second clip and emitter; it sets the emitter up, calls play() and steps the world,
// which moves the timeline on. Play times come from seconds_until_silent(), which reads the
// world's clock. The last test builds its own world and takes the real sound bank through the same
// steps.
constexpr float STEP = 1.0f / 60.0f;

class Playback : public testing::Test {
  protected:
    // Declaration order matters: the log comes first so that it listens while the world is built
    // and torn down, and the audio system, clip and emitter each need a member above them.
    engine::LogCapture log;
    engine::World world;
    AudioSystem& audio = world.system<AudioSystem>();
    // A one-second clip of silence is enough: the timeline does not look at the samples.
    engine::AudioClipId one_second = audio.add_clip("One_Second", std::vector<int16_t>(22050, 0), 22050);
    AudioSource& source = world.create_object("Emitter").add_component<AudioSource>();

    // Real seconds from now until the emitter stops playing, stepping whole frames.
    double seconds_until_silent(double limit = 10.0) {
        // Unscaled time, so the measure still runs when a test sets time_scale to 0.
        const double begin = world.time().unscaled_time;
        // The limit ends the loop for an emitter that never falls silent; the result is then about
        // LIMIT, not a play time.
        while (source.is_playing() && world.time().unscaled_time - begin < limit) {
            world.step(STEP);
        }
        return world.time().unscaled_time - begin;
    }
};

struct PitchCase {
    float pitch;
    double seconds;
};

class PlayTime : public Playback, public testing::WithParamInterface<PitchCase> {};

TEST_P(PlayTime, IsTheClipLengthDividedByThePitch) {
    source.clip = one_second;
    source.pitch = GetParam().pitch;
    source.play();
    EXPECT_TRUE(source.is_playing());
    // The end is only seen on a frame boundary, so the measure may be off by up to one step; 1e-6
    // allows for rounding.
    EXPECT_NEAR(seconds_until_silent(), GetParam().seconds, STEP + 1e-6);
}

// A negative pitch takes as long as its positive twin: -2 gives 1 / 2 = 0.5 s.
INSTANTIATE_TEST_SUITE_P(Pitches, PlayTime,
                         testing::Values(PitchCase{1.0f, 1.0}, PitchCase{2.0f, 0.5}, PitchCase{0.5f, 2.0},
                                         PitchCase{-2.0f, 0.5}, PitchCase{4.0f, 0.25}));

TEST_F(Playback, PitchHalvesThePlayTimeOfARealClip) {
    engine::Assets assets(KALABALIK_ASSET_DIR);
    audio.load_sound_bank(assets);
    ASSERT_TRUE(source.set_clip("Win_Bg"));
    const double length = audio.clip(source.clip)->length_seconds();
    source.play();
    const double at_one = seconds_until_silent();
    source.pitch = 2.0f;
    source.play();
    const double at_two = seconds_until_silent();
    EXPECT_NEAR(at_one, length, STEP);
    EXPECT_NEAR(at_two, length / 2.0, STEP);
}

TEST_F(Playback, PitchChangedMidwayAppliesFromThatFrame) {
    source.clip = one_second;
    source.play();
    for (int i = 0; i < 15; ++i) { // a quarter second at pitch 1
        world.step(STEP);
    }
    source.pitch = 2.0f; // the remaining 0.75 s of clip take 0.375 s
    // 0.375 s is 22.5 frames, so a stop on a whole frame misses it by about half a step.
    EXPECT_NEAR(seconds_until_silent(), 0.375, STEP + 1e-6);
}

TEST_F(Playback, KeepsRealTimeWhileGameTimeIsStopped) {
    source.clip = one_second;
    // A timeline fed by scaled time would never end here, and the helper would return its 10 s
    // limit.
    world.time().time_scale = 0.0f;
    source.play();
    EXPECT_NEAR(seconds_until_silent(), 1.0, STEP + 1e-6);
}

TEST_F(Playback, LoopsUntilStoppedAndStopEndsAtOnce) {
    source.clip = one_second;
    source.loop = true;
    source.play();
    // 150 frames are 2.5 s: two whole rounds and half of a third, so the position must have
    // wrapped to 0.5.
    for (int i = 0; i < 150; ++i) {
        world.step(STEP);
    }
    EXPECT_TRUE(source.is_playing());
    EXPECT_NEAR(source.playback_position(), 0.5, STEP);
    source.stop();
    EXPECT_FALSE(source.is_playing());
}

TEST_F(Playback, LoopTurnedOffFinishesTheCurrentRound) {
    source.clip = one_second;
    source.loop = true;
    source.play();
    for (int i = 0; i < 90; ++i) { // 1.5 s: half way through the second round
        world.step(STEP);
    }
    source.loop = false;
    EXPECT_NEAR(seconds_until_silent(), 0.5, STEP + 1e-6);
}

TEST_F(Playback, PlayRestartsFromTheBeginning) {
    source.clip = one_second;
    source.play();
    for (int i = 0; i < 30; ++i) {
        world.step(STEP);
    }
    // Called while still playing, half a second in: carrying on would leave 0.5 s, a restart gives
    // the full 1.0 s.
    source.play();
    EXPECT_NEAR(seconds_until_silent(), 1.0, STEP + 1e-6);
}

TEST_F(Playback, DisablingOrRemovingTheNodeEndsThePlayback) {
    source.clip = one_second;
    source.play();
    source.object().set_active(false);
    EXPECT_FALSE(source.is_playing());
    source.object().set_active(true);
    EXPECT_FALSE(source.is_playing()) << "an emitter does not resume by itself";

    // Started again so that the original is playing while it is copied; otherwise the copy's
    // silence would prove nothing.
    source.play();
    auto& copy = *world.instantiate(source.object()).get_component<AudioSource>();
    EXPECT_FALSE(copy.is_playing()) << "a copy starts silent";
    EXPECT_EQ(copy.clip, one_second) << "but keeps its settings";
    copy.play();
    // The copy is playing when its object is removed, which must not touch the original's
    // playback. Don't use the copy reference after this.
    world.remove(copy.object());
    EXPECT_TRUE(source.is_playing());
}

TEST_F(Playback, UnknownOrMissingClipsWarnAndPlayNothing) {
    source.play("No_Such_Sound");
    EXPECT_EQ(log.count(LogItem::AUDIO_UNKNOWN_CLIP, "No_Such_Sound"), 1);
    EXPECT_FALSE(source.is_playing());

    source.play(); // no clip chosen yet
    // Counted before the next play(), because the unknown id below is logged under the same item.
    EXPECT_EQ(log.count(LogItem::AUDIO_NO_CLIP), 1);
    source.clip = engine::AudioClipId{999};
    source.play();
    EXPECT_EQ(log.count(LogItem::AUDIO_NO_CLIP, "unknown clip id 999"), 1);
    EXPECT_FALSE(source.is_playing());

    // The clip is valid this time, so the inactive object is the only reason left to refuse.
    source.object().set_active(false);
    source.clip = one_second;
    source.play();
    EXPECT_EQ(log.count(LogItem::AUDIO_SOURCE_INACTIVE), 1);
    EXPECT_EQ(log.count(LogLevel::ERROR), 0);
}

TEST_F(Playback, MasterVolumeIsTheOutputGainKeptInRange) {
    EXPECT_FLOAT_EQ(audio.output_gain(), 1.0f);
    struct Case {
        float asked;
        float kept;
    };
    for (const Case c : {Case{0.25f, 0.25f}, Case{0.0f, 0.0f}, Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}}) {
        audio.set_master_volume(c.asked);
        EXPECT_FLOAT_EQ(audio.master_volume(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(audio.output_gain(), c.kept) << c.asked;
    }
    // The loop above ends at volume 0, so 0.5 is set first to show that NaN keeps the old value
    // instead of falling to either end of the range.
    audio.set_master_volume(0.5f);
    audio.set_master_volume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.output_gain(), 0.5f);
    // Counts the whole test: the out-of-range values above are clamped without this entry, only
    // NaN logs it.
    EXPECT_EQ(log.count(LogItem::AUDIO_BAD_MASTER_VOLUME), 1);
}

TEST_F(Playback, ListenerFollowsTheMarkedNodeAfterMovement) {
    auto& camera = world.create_object("Main_Camera");
    camera.add_component<engine::AudioListener>();
    camera.set_local_position({3, 4, -5});
    camera.set_local_rotation(engine::Quat::euler({0, 90, 0}));
    world.step(STEP);
    EXPECT_EQ(audio.listener_pose().position, camera.position());
    EXPECT_EQ(audio.listener_pose().rotation, camera.rotation());

    camera.set_active(false); // no listener: it stays where it was
    camera.set_local_position({9, 9, 9});
    world.step(STEP);
    EXPECT_EQ(audio.listener_pose().position, (engine::Vec3{3, 4, -5}));
}

// A headless launch: the sound bank, many emitters, frames; the log gets exactly one line.
TEST(NullBackend, HeadlessRunLogsExactlyOneInfoLine) {
    // Outlives the world's scope, so lines logged while the world is torn down count too.
    engine::LogCapture log;
    {
        engine::World world;
        engine::Assets assets(KALABALIK_ASSET_DIR);
        auto& audio = world.system<AudioSystem>();
        const size_t clips = audio.load_sound_bank(assets);
        EXPECT_GE(clips, 35u);
        audio.set_master_volume(0.7f);
        std::vector<AudioSource*> sources;
        for (int i = 0; i < 12; ++i) {
            auto& emitter = world.create_object("SoundPlayer" + std::to_string(i + 1)).add_component<AudioSource>();
            emitter.spatial = i % 2 == 0;
            sources.push_back(&emitter);
        }
        for (int frame = 0; frame < 120; ++frame) {
            // Takes the 12 emitters in turn, ten turns each. As 12 is a multiple of 3, an emitter
            // gets the same clip on each of its turns.
            AudioSource& emitter = *sources[static_cast<size_t>(frame) % sources.size()];
            if (!emitter.is_playing()) {
                emitter.play(frame % 3 == 0 ? "Punch_1" : "Crowd_Join_2");
            }
            world.step(STEP);
        }
        EXPECT_EQ(audio.backend_name(), "null");
        EXPECT_FALSE(audio.has_device());
    }
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.count(LogItem::AUDIO_NO_DEVICE_OPENED), 1);
}

} // namespace
