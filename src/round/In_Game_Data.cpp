/*
 * Turns the player's crowd size into popups and cheers, and carries a win from its popup to the
 * round record. Each late update copies the stored kills and the crowd size, then Climb_Ladder
 * picks at most one tier to show, with Crowd_Popup_Sizes remembering which tiers are done. The win
 * popup passes the same container check, and Win_It publishes the result a second later.
 */
#include "round/In_Game_Data.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"
#include "round/Popup_Placement.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <algorithm>

namespace {

// The cheers a crowd popup picks from, whatever its tier.
constexpr std::array<GameSound, 5> CHEERS{GameSound::Crowd_5, GameSound::Crowd_10, GameSound::Crowd_25,
                                          GameSound::Crowd_50, GameSound::Crowd_75};

// The highest tier CROWD has reached, or -1 below the first.
int highest_tier(int crowd) {
    int tier = -1;
    for (size_t i = 0; i < CROWD_POPUP_TIERS.size(); ++i) {
        // Tiers ascend, so the last match is the highest: a crowd of 60 passes 10, 25 and 50 and
        // gives 2.
        if (crowd >= CROWD_POPUP_TIERS[i]) {
            tier = static_cast<int>(i);
        }
    }
    return tier;
}

} // namespace

void In_Game_Data::late_update() {
    Kill_Val = state::Get(world().settings(), state::Keys::Kill_Point);
    Crowd_Size = _Game_Data_Class != nullptr ? _Game_Data_Class->Crowd_Sizes[0] : 0;
    Climb_Ladder(Crowd_Size);
}

void In_Game_Data::Climb_Ladder(int crowd) {
    if (crowd < CROWD_POPUP_TIERS[0]) {
        Crowd_Popup_Sizes.assign(Crowd_Popup_Sizes.size(), false); // the ladder can be climbed again
        return;
    }
    // The cap keeps the index inside Crowd_Popup_Sizes if that list is shorter than the tiers; an
    // empty list gives -1 and the loop never runs.
    const int reached = std::min(highest_tier(crowd), static_cast<int>(Crowd_Popup_Sizes.size()) - 1);
    // A jump from 8 to 60 tries tier 2 and marks tiers 0 and 1. Falling back to 30 then finds tier
    // 1 already marked, so nothing shows until the crowd drops below 10 and resets the marks.
    for (int tier = reached; tier >= 0; --tier) {
        if (Crowd_Popup_Sizes[static_cast<size_t>(tier)]) {
            continue;
        }
        const size_t slot = static_cast<size_t>(tier);
        Spawn_Crowd_Popup(slot < Crowd_Popups.size() ? Crowd_Popups[slot].get() : nullptr, tier);
        // Tiers passed on the way are skipped, even while this one waits for the container.
        for (size_t below = 0; below < slot; ++below) {
            Crowd_Popup_Sizes[below] = true;
        }
        return;
    }
}

bool In_Game_Data::Container_Busy() const {
    const engine::Object* container = Panel_Popup.get();
    // A missing container counts as busy, which is why callers may dereference Panel_Popup after
    // this check.
    return container == nullptr || container->child_count() > 0;
}

void In_Game_Data::Spawn_Crowd_Popup(const engine::Object* obj, int Index) {
    if (Container_Busy()) {
        return;
    }
    // Marked only once the container check has passed; marking earlier would lose a refused tier
    // instead of retrying it.
    if (Index >= 0 && static_cast<size_t>(Index) < Crowd_Popup_Sizes.size()) {
        Crowd_Popup_Sizes[static_cast<size_t>(Index)] = true;
    }
    Place_Popup(*Panel_Popup.get(), obj, Crowd_Popup_Bg.get(), object().position());
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        const int pick = world().random().range(0, static_cast<int>(CHEERS.size()));
        sounds->PlaySoundPositioned(CHEERS[static_cast<size_t>(pick)], object().position());
    }
}

void In_Game_Data::Win_Popup_() {
    if (Container_Busy()) {
        return;
    }
    Place_Popup(*Panel_Popup.get(), Win_Popup.get(), Crowd_Popup_Bg.get(), object().position());
    // Panel_Manager calls this every frame while all rivals are out; the placed popup keeps the
    // container busy, so Win_It is not queued again while it stays.
    invoke("Win_It", 1.0);
}

void In_Game_Data::Win_It() {
    // Panel_Manager needs both the decided state and the raised flag before it queues the end
    // screen.
    if (_Game_Data_Class != nullptr) {
        _Game_Data_Class->Game_State = "Complete";
    }
    state::Set_Flag(world().settings(), state::Keys::Finish_State);
}

void In_Game_Data::Kill_Up() {
    if (_Game_Data_Class != nullptr) {
        // Uses Kill_Val as late_update last copied it, not a fresh read of the settings.
        _Game_Data_Class->Kill = state::Saturating_Add(_Game_Data_Class->Kill, Kill_Val);
    }
}
