/*
 * Mirrors the shared wallet into the labels by polling it, so a change made by any component
 * appears without a notification. The two add operations write to that same record, and with no
 * record bound nothing here has an effect.
 */
#include "menus/Monetary_System.h"

#include "platform/ui/TextLabel.h"

#include <limits>

namespace {

// A balance that would pass the integer's top stays at the top instead of wrapping to a debt.
int add_capped(int balance, int amount) {
    // Widened before adding: 2147483600 plus 100 is 2147483700 as a long long, which is then cut
    // to 2147483647.
    const long long sum = static_cast<long long>(balance) + amount;
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

} // namespace

void Monetary_System::update() {
    if (_monetary_System_Class == nullptr) {
        return;
    }
    if (engine::TextLabel* money = Money_Text.get()) {
        money->text = std::to_string(_monetary_System_Class->Money);
    }
    if (engine::TextLabel* gems = Gem_Text.get()) {
        gems->text = std::to_string(_monetary_System_Class->Gem);
    }
}

void Monetary_System::Money_Up() {
    if (_monetary_System_Class != nullptr) {
        _monetary_System_Class->Money = add_capped(_monetary_System_Class->Money, Money_Val);
    }
}

void Monetary_System::Gem_Up() {
    if (_monetary_System_Class != nullptr) {
        _monetary_System_Class->Gem = add_capped(_monetary_System_Class->Gem, Gem_Val);
    }
}
