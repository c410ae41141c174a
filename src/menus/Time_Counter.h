#pragma once
// The waiting screen's clock before a round: it counts up from its authored start, shows "MM:SS", and
// once the count passes 3 seconds logs "Time has run out!", stops and asks the scene manager for the
// round. The frame that asks still counts and shows the clock.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Scene_Manager;

class Time_Counter : public engine::ComponentBase<Time_Counter> {
  public:
    ENGINE_COMPONENT(Time_Counter)

    static constexpr float WAIT_SECONDS = 3.0f;

    float timeRemaining = 0.0f; ///< despite the name, the seconds counted so far
    bool timerIsRunning = false;
    engine::Ref<engine::TextLabel> Time_Text;
    engine::Ref<Scene_Manager> scene_Manager;

    void awake() override;
    void update() override;

    /// Whole minutes and whole seconds of TIME_TO_DISPLAY.
    void DisplayTime(float timeToDisplay);

  private:
    float minutes = 0.0f;
    float seconds = 0.0f;
};
