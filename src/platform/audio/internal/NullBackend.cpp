// The silent output used when no device is open (headless runs, tests, machines without sound).

#include "platform/audio/internal/AudioBackend.h"

namespace engine::audio_internal {
namespace {

class NullBackend final : public AudioBackend {
  public:
    [[nodiscard]] std::string name() const override { return "null"; }
    uint32_t create_buffer(std::span<const int16_t> /*samples*/, int /*sample_rate*/) override { return 0; }
    uint32_t create_voice() override { return ++m_last_voice; }
    void destroy_voice(uint32_t /*voice*/) override {}
    void play(uint32_t /*voice*/, uint32_t /*buffer*/, const VoiceParameters& /*parameters*/) override {}
    void update(uint32_t /*voice*/, const VoiceParameters& /*parameters*/) override {}
    void stop(uint32_t /*voice*/) override {}
    void set_listener_pose(const Pose& /*pose*/) override {}
    void set_listener_gain(float gain) override { m_gain = gain; }
    [[nodiscard]] float listener_gain() const override { return m_gain; }
    [[nodiscard]] bool is_device() const override { return false; }

  private:
    uint32_t m_last_voice = 0;
    float m_gain = 1.0f;
};

} // namespace

std::unique_ptr<AudioBackend> make_null_backend() {
    return std::make_unique<NullBackend>();
}

} // namespace engine::audio_internal
