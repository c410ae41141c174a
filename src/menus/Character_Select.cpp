/*
 * Moves one carousel card between slots. The card's sibling index is its character, and its slot
 * is kept both in Index and in the shop's shared Character_Index table, so Interaction writes the
 * table before Index_Set starts the slide.
 */
#include "menus/Character_Select.h"

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

int Character_Select::Character() const {
    return static_cast<int>(object().sibling_index());
}

void Character_Select::Write_Slot() {
    const int character = Character();
    if (shop_System_Class != nullptr && character < CHARACTER_COUNT) {
        shop_System_Class->Character_Index[static_cast<size_t>(character)] = Index;
    }
}

void Character_Select::start() {
    Write_Slot();
}

// Takes the slot back from the shared table, so the card resumes from the stored value when it is
// shown again.
void Character_Select::on_disable() {
    const int character = Character();
    if (shop_System_Class != nullptr && character < CHARACTER_COUNT) {
        Index = shop_System_Class->Character_Index[static_cast<size_t>(character)];
    }
}

// "next" (the ">" arrow) brings the card on the right to the centre: every card moves one slot left.
void Character_Select::Interaction(const std::string& State) {
    if (State == "next") {
        // Stepping below FIRST_SLOT re-enters at LAST_SLOT, and the reverse for "prev"; the flag
        // tells Index_Set that this move crosses the whole row.
        m_wrapped = Index - 1 < FIRST_SLOT;
        Index = m_wrapped ? LAST_SLOT : Index - 1;
    } else if (State == "prev") {
        m_wrapped = Index + 1 > LAST_SLOT;
        Index = m_wrapped ? FIRST_SLOT : Index + 1;
    } else {
        return;
    }
    Write_Slot();
    Index_Set();
    // Cleared only after Index_Set has read it, so a later direct call eases normally.
    m_wrapped = false;
}

void Character_Select::Index_Set() {
    if (Index < FIRST_SLOT || Index > LAST_SLOT) {
        return;
    }
    // Points is counted from 0 while slots start at FIRST_SLOT, so the first slot maps to
    // Points[0].
    const engine::Object* point = Points[static_cast<size_t>(Index - FIRST_SLOT)].get();
    if (point == nullptr) {
        return;
    }
    const engine::Ease ease = m_wrapped ? engine::Ease::LINEAR : engine::Ease::IN_OUT_QUART;
    world().system<engine::Tweens>().move(object(), point->local_position(), SLIDE_SECONDS,
                                          {.ease = ease, .local = true});
}
