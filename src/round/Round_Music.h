#pragma once
// The round's music: a loop that takes over when the selected character's theme ends and plays until the
// end screen silences every sound, so the round never falls silent, not even in the two seconds between
// its end and the end screen. It is not started once the round's finish flag is up.

#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

class Round_Music : public engine::ComponentBase<Round_Music> {
  public:
    ENGINE_COMPONENT(Round_Music)

    /// Requests the music loop, unless it already plays or the round is over.
    void Start_Music();

    [[nodiscard]] bool Is_Playing() const;

  private:
    engine::Ref<engine::AudioSource> Music;

    [[nodiscard]] bool Round_Over() const;
};
