#pragma once
// The keyboard's way back: Escape closes the topmost open popup, else takes the menu back to its main
// page by clicking the bottom bar's main-page button, as a finger would.

#include "platform/core/Object.h"

#include <vector>

class Menu_Keys : public engine::ComponentBase<Menu_Keys> {
  public:
    ENGINE_COMPONENT(Menu_Keys)

    std::vector<engine::Ref<engine::Object>> Popups; ///< closed by Escape, the last listed first
    engine::Ref<engine::Object> Main_Button;         ///< the bottom bar's main-page button

    void update() override;

    /// One step back: the topmost open popup, else the main page.
    void Back();
};
