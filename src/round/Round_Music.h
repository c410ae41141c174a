#pragma once
// The round's music: a loop that takes over when the selected character's theme ends and plays until the
// round is over (the clock ran out or the round was failed), so the round never falls silent.

#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

struct In_Game_Data_Class;

class Round_Music : public engine::ComponentBase<Round_Music> {
  public:
    ENGINE_COMPONENT(Round_Music)

    ::In_Game_Data_Class* in_Game_Data_Class = nullptr;

    /// Requests the music loop, unless it already plays or the round is over.
    void Start_Music();
    /// Stops the loop once the round is over; its player then goes back to the pool.
    void update() override;

    [[nodiscard]] bool Is_Playing() const;

  private:
    engine::Ref<engine::AudioSource> Music;

    [[nodiscard]] bool Round_Over() const;
};
