#include "round/Panel_Manager.h"

#include "platform/base/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "round/In_Game_Data.h"
#include "round/In_Game_Data_Class.h"
#include "round/Object_Lists.h"
#include "round/Popup_Placement.h"
#include "state/Stored_Keys.h"

namespace {

// A missing record or the opening state "null" counts as undecided, so the finish flag alone
// cannot bring up the end screen.
bool decided(const In_Game_Data_Class* round) {
    return round != nullptr && (round->Game_State == "Complete" || round->Game_State == "Fail");
}

} // namespace

void Panel_Manager::awake() {
    if (in_Game_Data_Class != nullptr) {
        in_Game_Data_Class->Game_State = "null";
    }
    engine::Settings& settings = world().settings();
    // The clock clears the flag when it wakes, but it wakes only at the release, after the standings have
    // first decided: a flag left from the last round would end this one at once.
    state::Clear_Flag(settings, state::Keys::Finish_State);
    if (state::Get(settings, state::Keys::Tutorial_State) != 0) {
        Set_Active(Countdown, true);
        Set_Active(First_Tutorial, false);
    } else {
        Set_Active(Countdown, false);
        Set_Active(First_Tutorial, true);
        // Stored on this first run, so the next awake reads a nonzero value and takes the
        // countdown branch.
        state::Set_Flag(settings, state::Keys::Tutorial_State);
    }
}

void Panel_Manager::update() {
    if (state::Get(world().settings(), state::Keys::Finish_State) == 1 && decided(in_Game_Data_Class)) {
        // On purpose every frame: each frame queues one more call, so the end screen shows two seconds after
        // the first and is shown again each frame after (Final_It only hides and shows; it logs once).
        invoke("Final_It", 2.0);
    }
}

void Panel_Manager::late_update() {
    if (state::Get(world().settings(), state::Keys::Death_State) == 4) {
        if (In_Game_Data* feedback = in_Game_Data.get()) {
            feedback->Win_Popup_();
        }
    }
}

void Panel_Manager::Final_It() {
    // Only the log line is limited to once; update may have queued many calls, and the switches
    // below simply repeat.
    if (!m_final_shown) {
        engine::log_info("round over: " + (in_Game_Data_Class != nullptr ? in_Game_Data_Class->Game_State : "null"));
    }
    m_final_shown = true;
    Set_All_Active(Game_Objects, false);
    Set_All_Active(Final_Objects, true);
    Set_All_Active(Game_Characters, false);
}

engine::Routine Panel_Manager::Fail_It(double delay_Time) {
    ++Fail_Started;
    co_await engine::wait_seconds(delay_Time);
    if (in_Game_Data_Class != nullptr) {
        in_Game_Data_Class->Game_State = "Fail";
    }
    Round_Failed = true;
    Final_It();
}

void Panel_Manager::Spawn_Eliminated_Popup(const std::string& State) {
    // Recorded before the container check, so a request refused by an occupied container still
    // appears in the list.
    Eliminated_Popups.push_back(State);
    engine::Object* container = Panel_Popup.get();
    if (container == nullptr || container->child_count() > 0) {
        return;
    }
    const bool player_out = State == "Negative";
    const engine::Object* popup = (player_out ? Eliminated_You : Eliminated_Opponent).get();
    const engine::Object* background = (player_out ? Red_Bg : Green_Bg).get();
    Place_Popup(*container, popup, background, object().position());
}
