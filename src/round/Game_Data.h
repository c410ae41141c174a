#pragma once
// The round's coin and points bar: every frame after movement it shows the wallet's coins (the one
// balance the player sees everywhere and spends; none without a wallet) and the stored points against the next rank's
// threshold ("7/ 20"); it clears the stored count of eliminated rival crowds when a round's interface is created.

#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}
struct Monetary_System_Class;
struct My_Scriptable_Objects_Class;

class Game_Data : public engine::ComponentBase<Game_Data> {
  public:
    ENGINE_COMPONENT(Game_Data)

    engine::Ref<engine::TextLabel> coin_Label;
    engine::Ref<engine::TextLabel> rank_Label;
    engine::Ref<engine::TextLabel> rank_Label_2;                          ///< authored only
    ::Monetary_System_Class* monetary_System_Class = nullptr;             ///< the wallet whose coins show
    ::My_Scriptable_Objects_Class* my_Scriptable_Objects_Class = nullptr; ///< the ladder and the rank reached

    void awake() override;
    void late_update() override;
};
