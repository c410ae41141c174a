/*
 * Copies the shared wallet's balances into two labels every frame, so a change made by any other
 * component shows at the next update.
 */
#include "menus/Monetary_System.h"

#include "platform/ui/TextLabel.h"
#include "state/Saturating.h"

void Monetary_System::update() {
    if (_monetary_System_Class == nullptr) {
        return;
    }
    if (engine::TextLabel* money = Money_Text.get()) {
        money->text = std::to_string(_monetary_System_Class->Money);
    }
    // Each label is checked on its own, so a display with only one of them still works.
    if (engine::TextLabel* gems = Gem_Text.get()) {
        gems->text = std::to_string(_monetary_System_Class->Gem);
    }
}

void Monetary_System::Money_Up() {
    if (_monetary_System_Class != nullptr) {
        _monetary_System_Class->Money = state::Saturating_Add(_monetary_System_Class->Money, Money_Val);
    }
}

void Monetary_System::Gem_Up() {
    if (_monetary_System_Class != nullptr) {
        _monetary_System_Class->Gem = state::Saturating_Add(_monetary_System_Class->Gem, Gem_Val);
    }
}
