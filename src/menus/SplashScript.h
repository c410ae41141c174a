#pragma once
// The splash: when it wakes it starts the loading music and a routine that loads `Scene_Name` every
// 2.45 seconds; the load ends the splash with its routine, so the next scene comes once, 2.45 s in.

#include "platform/core/Object.h"

#include <string>

class SplashScript : public engine::ComponentBase<SplashScript> {
  public:
    ENGINE_COMPONENT(SplashScript)

    static constexpr double LOAD_SECONDS = 2.45;

    std::string Scene_Name;

    void awake() override;

    /// Waits, loads the next scene, waits again.
    engine::Routine Load_Routine();
    ENGINE_ROUTINES(SplashScript, Load_Routine)
};
