#include "round/Panel_Manager.h"

#include "platform/base/Log.h"
#include "platform/core/Routine.h"
#include "round/In_Game_Data_Class.h"

void Panel_Manager::Spawn_Eliminated_Popup(const std::string& kind) {
    Eliminated_Popups.push_back(kind);
}

engine::Routine Panel_Manager::Fail_It(double delay) {
    ++Fail_Started;
    co_await engine::wait_seconds(delay);
    if (in_Game_Data_Class != nullptr) {
        in_Game_Data_Class->Game_State = "Fail";
    }
    Round_Failed = true;
    engine::log_info("round failed");
}
