#pragma once
// One character card of the carousel. Its character is its place among its siblings; `Index` is the
// slot it stands in (-4 to 5, 0 the centre), written into the shop record's `Character_Index` whenever it
// changes. A step "next" (the ">" arrow: the card on the right comes to the centre) moves it one slot
// left (-4 wraps to 5), "prev" one slot right (5 wraps to -4), sliding it to its slot's point over 1
// second: linearly when it wraps (the long way across, out of sight), quartic ease-in-out otherwise. A card that is
// disabled takes its slot back from the shop record.

#include "menus/IClickable.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <array>

/// The carousel's slots: -4 to 5, slot s at point s + 4.
constexpr int FIRST_SLOT = -4;
constexpr int LAST_SLOT = 5;
constexpr int SLOT_COUNT = LAST_SLOT - FIRST_SLOT + 1;

class Character_Select : public engine::ComponentBase<Character_Select>, public IClickable {
  public:
    ENGINE_COMPONENT(Character_Select)

    static constexpr float SLIDE_SECONDS = 1.0f;

    std::array<engine::Ref<engine::Object>, SLOT_COUNT> Points; ///< slot s at Points[s + 4]
    int Index = 0;                                              ///< the slot; authored: the starting slot
    Shop_System_Class* shop_System_Class = nullptr;

    void start() override;
    void on_disable() override;

    /// "next" or "prev": one slot along, then the slide.
    void Interaction(const std::string& State) override;
    /// Slides the card to its slot's point; a slot outside -4 to 5 moves nothing.
    void Index_Set();
    ENGINE_OPERATIONS(Character_Select, Index_Set)

  private:
    [[nodiscard]] int Character() const;
    void Write_Slot();
    bool m_wrapped = false; ///< the step under way wrapped round the ends
};
