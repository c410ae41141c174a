// The OpenAL Soft output: one AL source per voice, one AL buffer per clip, the listener's gain as the
// master volume. The engine's world is left-handed (z forward) and OpenAL's is right-handed, so every
// position and direction has its z negated on the way in.

#include "platform/audio/internal/AudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace engine::audio_internal {
namespace {

// Flipping one axis turns a left-handed space into a right-handed one: (1, 2, 3) becomes (1, 2,
// -3). It holds for directions as well as points, since nothing is shifted.
Vec3 to_openal(Vec3 v) {
    return {v.x, v.y, -v.z};
}

class OpenAlBackend final : public AudioBackend {
  public:
    // Takes over DEVICE and CONTEXT, which the destructor closes. The context must already be
    // current, because alDistanceModel acts on the current one.
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {
        // A voice is at full gain up to its min_distance and then falls as min / distance, with
        // OpenAL's default rolloff of 1: with a minimum of 2, a voice 8 away plays at 0.25. Past
        // max_distance the gain stops falling, it does not drop to zero.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    ~OpenAlBackend() override {
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (ALuint source : m_sources) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
        // The context is released before it is destroyed, and the device is closed last, since
        // closing it fails while it still has a context.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    [[nodiscard]] std::string name() const override {
        const ALCchar* specifier = alcGetString(m_device, ALC_DEVICE_SPECIFIER);
        return std::string("OpenAL Soft (") + (specifier != nullptr ? specifier : "?") + ")";
    }

    uint32_t create_buffer(std::span<const int16_t> samples, int sample_rate) override {
        // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise the
        // check below would blame this clip for it.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()), sample_rate);
        // One check covers both the name and the upload. If no name was made, buffer is still 0,
        // which alDeleteBuffers accepts and ignores.
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        m_buffers.push_back(buffer);
        return buffer;
    }

    uint32_t create_voice() override {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        // Sources are a limited resource, so this can fail in ordinary play; 0 then means that no
        // voice was made.
        if (alGetError() != AL_NO_ERROR) {
            return 0;
        }
        m_sources.push_back(source);
        return source;
    }

    void destroy_voice(uint32_t voice) override {
        const ALuint source = voice;
        // Forgotten here so that the destructor does not delete the same name a second time.
        std::erase(m_sources, source);
        alSourceStop(source);
        alDeleteSources(1, &source);
    }

    void play(uint32_t voice, uint32_t buffer, const VoiceParameters& parameters) override {
        // OpenAL rejects a change of AL_BUFFER on a playing or paused source, so a voice in use
        // must be stopped before it gets its new clip.
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
        // Set before the start, so the first samples heard already have the right gain and place.
        update(voice, parameters);
        alSourcePlay(voice);
    }

    void update(uint32_t voice, const VoiceParameters& parameters) override {
        alSourcef(voice, AL_GAIN, parameters.gain);
        alSourcef(voice, AL_PITCH, parameters.pitch);
        alSourcei(voice, AL_LOOPING, parameters.loop ? AL_TRUE : AL_FALSE);
        // The position of a non-spatial voice is read as an offset from the listener, so the voice
        // moves along with the listener; its parameters.position is ignored.
        alSourcei(voice, AL_SOURCE_RELATIVE, parameters.spatial ? AL_FALSE : AL_TRUE);
        const Vec3 position = parameters.spatial ? to_openal(parameters.position) : Vec3{};
        alSource3f(voice, AL_POSITION, position.x, position.y, position.z);
        alSourcef(voice, AL_REFERENCE_DISTANCE, parameters.min_distance);
        alSourcef(voice, AL_MAX_DISTANCE, parameters.max_distance);
    }

    void stop(uint32_t voice) override { alSourceStop(voice); }

    void set_listener_pose(const Pose& pose) override {
        const Vec3 position = to_openal(pose.position);
        // The rotation belongs to the engine's space, so the vectors are turned first and mirrored
        // afterwards. An unrotated pose looks along +z, which becomes (0, 0, -1), OpenAL's own
        // default.
        const Vec3 at = to_openal(pose.rotation.rotate(Vec3::forward()));
        const Vec3 up = to_openal(pose.rotation.rotate(Vec3::up()));
        const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
        alListener3f(AL_POSITION, position.x, position.y, position.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void set_listener_gain(float gain) override { alListenerf(AL_GAIN, gain); }

    [[nodiscard]] float listener_gain() const override {
        ALfloat gain = 0.0f;
        alGetListenerf(AL_GAIN, &gain);
        return gain;
    }

    [[nodiscard]] bool is_device() const override { return true; }

  private:
    ALCdevice* m_device;
    ALCcontext* m_context;
    // Voices made and not yet destroyed.
    std::vector<ALuint> m_sources;
    // Each clip's buffer stays here until the destructor; no method frees one earlier.
    std::vector<ALuint> m_buffers;
};

// Probing the system's audio drivers prints their own complaints on standard error when there is no
// sound card; the one line the game logs about it says all the player needs.
ALCdevice* open_device_quietly(const char* name) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null_device = open("/dev/null", O_WRONLY);
    // Redirected only when the old stream could be kept, since it could not be put back otherwise.
    if (saved >= 0 && null_device >= 0) {
        dup2(null_device, STDERR_FILENO);
    }
    ALCdevice* device = alcOpenDevice(name);
    if (saved >= 0 && null_device >= 0) {
        // Text still buffered from the probing goes to the null device before the real stream
        // returns.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
    }
    if (null_device >= 0) {
        close(null_device);
    }
    if (saved >= 0) {
        close(saved);
    }
    return device;
}

} // namespace

std::unique_ptr<AudioBackend> make_openal_backend(const std::string& device_name, std::string& reason) {
    // A null name asks OpenAL for the default device.
    ALCdevice* device = open_device_quietly(device_name.empty() ? nullptr : device_name.c_str());
    if (device == nullptr) {
        reason = device_name.empty() ? "no default output device" : "cannot open device '" + device_name + "'";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        reason = "cannot create an OpenAL context";
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        // No backend exists yet to own the device, so it is closed here, after its context.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

} // namespace engine::audio_internal
