#pragma once
// The wallet display: every frame it writes the wallet's coins and gems into its two labels.
// `Money_Up` and `Gem_Up` add the authored amounts (bound to buttons or animation events).

#include "menus/Monetary_System_Class.h"
#include "platform/core/Object.h"

namespace engine {
class TextLabel;
}

class Monetary_System : public engine::ComponentBase<Monetary_System> {
  public:
    ENGINE_COMPONENT(Monetary_System)

    int Money_Val = 0;
    int Gem_Val = 0;
    engine::Ref<engine::TextLabel> Money_Text;
    engine::Ref<engine::TextLabel> Gem_Text;
    Monetary_System_Class* _monetary_System_Class = nullptr;

    void update() override;
    /// Adds `Money_Val` coins to the wallet.
    void Money_Up();
    /// Adds `Gem_Val` gems to the wallet.
    void Gem_Up();
    ENGINE_OPERATIONS(Monetary_System, Money_Up, Gem_Up)
};
