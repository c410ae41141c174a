#pragma once
// The distance readout: how far one rival leader is from the player's leader, that rival's crowd size and
// name, and an indicator on the side of the screen where the rival is, shown only while the rival is more
// than SHOW_BEYOND units away. The rival is the first active leader tagged "Enemy" at creation, so the
// readout is created once the rivals are released. Once either leader is gone the indicator hides.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Distance_Calculator : public engine::ComponentBase<Distance_Calculator> {
  public:
    ENGINE_COMPONENT(Distance_Calculator)

    float distance = 0.0f;              ///< the last measured distance, world units
    engine::Ref<engine::Object> Enemy;  ///< the tracked rival leader; found at creation
    engine::Ref<engine::Object> Player; ///< the player's leader; found at creation
    engine::Ref<engine::TextLabel> distance_Label;
    engine::Ref<engine::TextLabel> Name_Label;
    engine::Ref<engine::Object>
        distance_Group; ///< the readout and arrow (its first child), shown when the rival is far

    void awake() override;
    void update() override;

    static constexpr float SHOW_BEYOND = 10.0f;

  private:
    void Point_To_Side(engine::Object& group, bool rival_on_left);
};
