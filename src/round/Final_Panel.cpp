/*
 * Runs the end-of-round sequence. Waking captures the store and the clock, queues the advert
 * offer, then branches on the record's Game_State into a win or a loss. Both branches stop the
 * emitters first and queue their music by name for a second later, so the stop does not cut that
 * music off. An undecided state, or a missing record, gets the advert offer but no queued continue
 * button.
 */
#include "round/Final_Panel.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "menus/My_Scriptable_Objects_Class.h"
#include "online/FGLib.h"
#include "online/Fb_Manager.h"
#include "online/GMA_Rew.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "round/In_Game_Data_Class.h"
#include "round/Object_Lists.h"
#include "round/Timer.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

namespace {

void play_if_sounding(GameSound sound) {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(sound, nullptr);
    }
}

} // namespace

void Final_Panel::awake() {
    if (FGLib* found = world().find_component<FGLib>()) {
        fgLib = *found;
    }
    // Copied before Won or Lost runs, since both report _Time; without a clock it keeps its
    // default of 0.
    if (const ::Timer* clock = timer.get()) {
        _Time = clock->timeRemaining;
    }
    invoke("Reward_Show", 4.0);
    const std::string state = in_Game_Data_Class != nullptr ? in_Game_Data_Class->Game_State : "null";
    if (state == "Complete") {
        Won();
    } else if (state == "Fail") {
        Lost();
    } else {
        return;
    }
    invoke("Continue_It", 9.0);
}

void Final_Panel::Won() {
    Delete_All_Sounds();
    invoke("Win_Sound_Play", 1.0);
    Set_All_Active(Completed_Titles, true);
    // The point goes to the ranking record and to the stored settings, which Game_Data reads for
    // its label. Both writes come before UpdateUser is called.
    if (rank_System != nullptr) {
        rank_System->Current_Point = state::Saturating_Add(rank_System->Current_Point, 1);
    }
    state::Add_Amount(world().settings(), state::Keys::Current_Point, 1);
    if (FGLib* store = fgLib.get()) {
        store->UpdateUser();
    }
    play_if_sounding(GameSound::Rank_Symbol);
    Fb_Manager::Level_Achieved(world(), Fb_Manager::LEVEL_COMPLETED, static_cast<double>(_Time));
}

void Final_Panel::Lost() {
    Delete_All_Sounds();
    invoke("Fail_Sound_Play", 1.0);
    Set_All_Active(Failed_Title, true);
    Fb_Manager::Level_Achieved(world(), Fb_Manager::LEVEL_FAILED, static_cast<double>(_Time));
}

void Final_Panel::Reward_Show() {
    if (GMA_Rew* advert = Ads.get()) {
        advert->UserChoseToWatchAd();
    }
}

void Final_Panel::Continue_It() {
    Set_Active(Continue_Button, true);
}

void Final_Panel::Delete_All_Sounds() {
    engine::Object* players = sound_Manager.get();
    if (players == nullptr) {
        return;
    }
    // Only direct children are visited, and one without an AudioSource is passed over.
    for (engine::Object* child : players->children()) {
        if (auto* emitter = child->get_component<engine::AudioSource>()) {
            emitter->stop();
        }
    }
}

void Final_Panel::Win_Sound_Play() {
    play_if_sounding(GameSound::Win_Bg);
}

void Final_Panel::Fail_Sound_Play() {
    play_if_sounding(GameSound::Fail_Bg);
}
