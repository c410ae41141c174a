#pragma once
// The label of rivals the player has eliminated this round, read from the stored kill count.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Kill : public engine::ComponentBase<Kill> {
  public:
    ENGINE_COMPONENT(Kill)

    int Kill_Number = 0;
    engine::Ref<engine::TextLabel> Kill_Text;

    /// A new round starts counting from nothing.
    void awake() override;
    void late_update() override;
};
