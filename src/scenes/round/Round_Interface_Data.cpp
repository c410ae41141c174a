/*
 * Reads the round interface's authored values into one record, which the interface builder later
 * fetches from the assets. Numbers are read against the ranges below, and the popup size is not
 * authored separately but derived from the element list, so that list has to be read first.
 */
#include "scenes/round/Round_Interface_Data.h"

#include "platform/core/Assets.h"
#include "scenes/shared/Scene_Data.h"

#include <algorithm>

namespace {

constexpr engine::Range INTERFACE_BOX{1.0, 4000.0};
constexpr engine::Range INTERFACE_LETTERS{8.0, 600.0};
constexpr engine::Range ROUND_SECONDS{1.0, 3600.0}; // a round of no time ends before it is shown
// Lower and upper bound are equal, so the list must hold exactly five crowd popups.
constexpr engine::Entries CROWD_TIERS{5, 5};

Popup_Look read_popup(const engine::AssetFields& fields) {
    return {.text = fields.text("text"), .colour = Read_Colour(fields, "colour")};
}

// The popups take the box of the container they show in.
engine::Vec2 container_size(const engine::AssetFields& fields, const std::vector<Panel_Element>& elements) {
    // The name must match exactly; if several elements carry it, the first one gives the size.
    const auto container = std::find_if(elements.begin(), elements.end(),
                                        [](const Panel_Element& element) { return element.name == "Panel_Popup"; });
    if (container == elements.end()) {
        // This call must not return, because the code after it dereferences the iterator.
        fields.fail("elements", "the round needs an element named \"Panel_Popup\" on the canvas");
    }
    return container->layout.size;
}

} // namespace

Round_Interface_Data Round_Interface_Data::load(const engine::AssetFields& fields) {
    Round_Interface_Data data;
    data.file = fields.file();
    data.round_seconds = fields.child("timer").number("round_seconds", ROUND_SECONDS);
    data.elements = Read_Panel_Elements(fields, "elements");
    data.popup_size = container_size(fields, data.elements);
    const engine::AssetFields popups = fields.child("popups");
    data.popup_font_size = popups.number("font_size", INTERFACE_LETTERS);
    data.popup_background_size = Read_Vec2(popups, "background_size", INTERFACE_BOX);
    data.popup_background_colour = Read_Colour(popups, "background_colour");
    data.crowd_popup_seconds = popups.number("crowd_seconds", {0.1, 30.0});
    // Authored order is kept, and the builder pairs each entry with a crowd tier by position.
    for (const engine::AssetFields& tier : popups.list("crowd", CROWD_TIERS)) {
        data.crowd_popups.push_back(read_popup(tier));
    }
    data.win_popup = read_popup(popups.child("win"));
    const engine::AssetFields time_out = popups.child("time_out");
    // Words, colour and seconds sit in the same block here, while the win block supplies no time.
    data.time_out_popup = read_popup(time_out);
    data.time_out_seconds = time_out.number("seconds", {0.1, 30.0});
    return data;
}
