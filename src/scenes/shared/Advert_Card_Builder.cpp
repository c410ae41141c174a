/*
 * Builds the advert card under a canvas and wires its parts to an Advert_Card component. The
 * authored elements are created first, then looked up by name and checked, and only then is the
 * component added and filled. The holder is left active while the overlay beneath it is switched
 * off.
 */
#include "scenes/shared/Advert_Card_Builder.h"

#include "online/Advert_Card.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"
#include "scenes/shared/Online_Data.h"
#include "scenes/shared/Scene_Parts.h"

Advert_Card& Build_Advert_Card(engine::World& world, engine::Object& canvas, const Online_Data& data,
                               const Scene_Look& style) {
    engine::Object& holder = Add_Rect(world, Element_Name(ADVERT_CARD), canvas, {});
    holder.get_component<engine::RectTransform>()->stretch_to_parent();
    Build_Panel_Elements(world, holder, data.advert_card, style);
    engine::Object& overlay = Panel_Part(holder, "Advert_Overlay", data.file);
    engine::Object& countdown = Panel_Part(holder, "Advert_Countdown", data.file);
    engine::Object& close = Panel_Part(holder, Element_Name(ADVERT_CLOSE), data.file);
    // The text may sit on a descendant of the countdown part, but the button must be on the close
    // part itself.
    auto* label = countdown.get_component_in_children<engine::TextLabel>(true);
    auto* button = close.get_component<engine::Button>();
    if (label == nullptr || button == nullptr) {
        throw engine::AssetError(data.file, "advert_card",
                                 "Advert_Countdown needs a text and Advert_Close must be a button");
    }
    overlay.set_active(false);
    auto& card = holder.add_component<Advert_Card>();
    card.Overlay = engine::Ref<engine::Object>(overlay);
    card.Countdown_Text = engine::Ref<engine::TextLabel>(*label);
    card.Countdown_Format = data.countdown_format;
    card.Earned_Text = data.earned_text;
    // The listener holds a Ref and tests it on each press, so a press after the card is gone does
    // nothing instead of reaching a dead component.
    button->add_listener([self = engine::Ref<Advert_Card>(card)] {
        if (Advert_Card* found = self.get()) {
            found->Close_It();
        }
    });
    return card;
}
