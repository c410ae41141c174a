// The OpenAL Soft output, recorded by its wave-file backend: what is really played.
//
// OpenAL Soft reads its configuration once per process, so this file points ALSOFT_CONF at a
// configuration of its own before any test runs; the other tests never open a device.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Environment.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "platform/core/World.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using engine::AudioSource;
using engine::AudioSystem;

constexpr int RATE = 22050;

// Removed at exit.
const std::filesystem::path& wave_folder() {
    static const engine::TemporaryFolder folder("kalabalik_audio_wave");
    return folder.path();
}

std::filesystem::path wave_file() {
    return wave_folder() / "out.wav";
}

// Runs before main, so before the first OpenAL call.
const bool WAVE_CONFIGURED = [] {
    const std::filesystem::path conf = wave_folder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nfrequency=" << RATE
                        << "\nchannels=mono\nsample-type=int16\n[wave]\nfile=" << wave_file().string() << "\n";
    engine::set_environment_variable("ALSOFT_CONF", conf.string());
    engine::set_environment_variable("ALSOFT_LOGLEVEL", "0");
    return true;
}();

std::vector<int16_t> tone(double seconds, float amplitude) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * RATE));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(amplitude * 32767.0f * std::sin(2.0 * M_PI * 441.0 * i / RATE));
    }
    return samples;
}

// The 16-bit samples of the wave file's data chunk.
std::vector<int16_t> read_wave(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::string(&bytes[at], 4) == "data") {
            std::vector<int16_t> samples(std::min<size_t>(size, bytes.size() - at - 8) / 2);
            std::memcpy(samples.data(), &bytes[at + 8], samples.size() * 2);
            return samples;
        }
        at += 8 + size;
    }
    return {};
}

struct Recording {
    std::vector<int16_t> samples;
    double played_seconds = 0.0; ///< from the first to the last audible sample
    int peak = 0;
};

Recording analyse(std::vector<int16_t> samples) {
    Recording recording{.samples = std::move(samples)};
    size_t first = SIZE_MAX;
    size_t last = 0;
    for (size_t i = 0; i < recording.samples.size(); ++i) {
        const int level = std::abs(static_cast<int>(recording.samples[i]));
        recording.peak = std::max(recording.peak, level);
        if (level > 300) {
            first = std::min(first, i);
            last = i;
        }
    }
    recording.played_seconds = first == SIZE_MAX ? 0.0 : static_cast<double>(last - first + 1) / RATE;
    return recording;
}

// Opens the wave device, lets SETUP prepare an emitter with a 0.3 s tone, plays it in real time until it
// ends, closes the device (which finishes the file) and reads back what was written.
Recording record(const std::function<void(AudioSystem&, AudioSource&)>& setup) {
    {
        engine::World world;
        auto& audio = world.system<AudioSystem>();
        if (!audio.open_device()) {
            return {};
        }
        auto& source = world.create_object("Emitter").add_component<AudioSource>();
        source.clip = audio.add_clip("Tone", tone(0.3, 0.5f), RATE);
        setup(audio, source);
        source.play();
        auto last = std::chrono::steady_clock::now();
        while (source.is_playing()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            world.step(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the mixer runs a little behind
    }
    return analyse(read_wave(wave_file()));
}

class WaveDevice : public testing::Test {
  protected:
    void SetUp() override {
        engine::World world;
        if (!world.system<AudioSystem>().open_device()) {
            GTEST_SKIP() << "OpenAL Soft's wave backend is not available here";
        }
    }
};

TEST_F(WaveDevice, OpensThroughOpenAlWithOneInfoLine) {
    engine::LogCapture log;
    {
        engine::World world;
        auto& audio = world.system<AudioSystem>();
        ASSERT_TRUE(audio.open_device());
        EXPECT_TRUE(audio.has_device());
        EXPECT_NE(audio.backend_name().find("OpenAL Soft"), std::string::npos);
        EXPECT_FALSE(audio.open_device()) << "a second open is refused";
    }
    EXPECT_EQ(log.count(engine::LogLevel::INFO), 1);
    EXPECT_EQ(log.count(engine::LogItem::AUDIO_DEVICE_IN_USE), 1);
}

TEST_F(WaveDevice, PitchTwoPlaysForHalfTheTime) {
    const Recording normal = record([](AudioSystem&, AudioSource&) {});
    const Recording fast = record([](AudioSystem&, AudioSource& source) { source.pitch = 2.0f; });
    EXPECT_NEAR(normal.played_seconds, 0.3, 0.01);
    EXPECT_NEAR(fast.played_seconds, 0.15, 0.01);
}

TEST_F(WaveDevice, MasterVolumeScalesTheOutput) {
    const Recording full = record([](AudioSystem&, AudioSource&) {});
    float gain_read_back = 0.0f;
    const Recording quarter = record([&](AudioSystem& audio, AudioSource&) {
        audio.set_master_volume(0.25f);
        gain_read_back = audio.output_gain();
    });
    EXPECT_FLOAT_EQ(gain_read_back, 0.25f);
    ASSERT_GT(full.peak, 10000);
    EXPECT_NEAR(static_cast<double>(quarter.peak) / full.peak, 0.25, 0.02);
}

TEST_F(WaveDevice, EmitterVolumeAndDistanceScaleTheOutput) {
    const Recording full = record([](AudioSystem&, AudioSource&) {});
    const Recording half = record([](AudioSystem&, AudioSource& source) { source.volume = 0.5f; });
    const Recording far = record([](AudioSystem&, AudioSource& source) {
        source.spatial = true;
        source.min_distance = 5.0f;
        source.object().set_local_position({0, 0, 50}); // ten times the full-volume distance
    });
    ASSERT_GT(full.peak, 10000);
    EXPECT_NEAR(static_cast<double>(half.peak) / full.peak, 0.5, 0.03);
    EXPECT_LT(static_cast<double>(far.peak) / full.peak, 0.2);
    EXPECT_GT(far.peak, 0);
}

} // namespace
