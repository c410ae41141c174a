#pragma once
// Shows the countdown's seconds ("3", "2", "1", then "BAŞLA!") on its label, from how far its
// animation has played.

#include "platform/core/Object.h"

class Count_Down_Text : public engine::ComponentBase<Count_Down_Text> {
  public:
    ENGINE_COMPONENT(Count_Down_Text)

    void late_update() override;
};
