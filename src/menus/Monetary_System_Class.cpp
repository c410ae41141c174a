/*
 * Reads both starting balances from the wallet asset, each limited to 0 through 1000000000.
 */
#include "menus/Monetary_System_Class.h"

#include "platform/core/Assets.h"

Monetary_System_Class Monetary_System_Class::load(const engine::AssetFields& fields) {
    constexpr engine::Range BALANCE{0, 1000000000};
    return {.Money = fields.integer("Money", BALANCE), .Gem = fields.integer("Gem", BALANCE)};
}
