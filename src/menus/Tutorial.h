#pragma once
// The first round's tutorial: a main page, then a popup page, then the countdown. Its two close buttons
// call the operations below.

#include "platform/core/Object.h"

class Tutorial : public engine::ComponentBase<Tutorial> {
  public:
    ENGINE_COMPONENT(Tutorial)

    engine::Ref<engine::Object> Popup_Panel;
    engine::Ref<engine::Object> Main_Tutorial_Panel;
    engine::Ref<engine::Object> Coundown; ///< the round's countdown, shown when the tutorial closes
    engine::Ref<engine::Object> First_Tutorial;

    /// Hides the main page and shows the popup page.
    void Main_Tutorial_Close();
    /// Hides this node and the tutorial's root (two levels up), and shows the countdown.
    void Popup_Close();
};
