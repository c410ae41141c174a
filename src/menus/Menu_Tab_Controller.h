#pragma once
// One tab of a tab strip. When it starts (every tab of the scene is awake by then) it collects every
// active object tagged "Tab_Menu" (the strip's tabs, in the tag search's order) and binds its own
// button to `Click_It`, which hides every page and greys every tab, then shows the page of the pressed
// tab and turns that tab blue. The pressed tab's
// page is found by its place among its siblings minus one: the strip's first child is its background.

#include "platform/core/Object.h"

#include <vector>

class Menu_Tab_Controller : public engine::ComponentBase<Menu_Tab_Controller> {
  public:
    ENGINE_COMPONENT(Menu_Tab_Controller)

    std::vector<engine::Ref<engine::Object>> Scroll_Views;     ///< the strip's pages, in tab order
    std::vector<engine::Ref<engine::Object>> Menu_Tab_Buttons; ///< the strip's tabs

    void start() override;

    /// Shows the page of this tab and hides the others.
    void Click_It();
    ENGINE_OPERATIONS(Menu_Tab_Controller, Click_It)
};
