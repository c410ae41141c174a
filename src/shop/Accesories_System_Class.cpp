/*
 * Reads the accessory lists and refuses data whose lists do not line up. The lengths are compared
 * first and the states checked second, so a list that loads can be indexed by one accessory number
 * throughout.
 */
#include "shop/Accesories_System_Class.h"

#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"

Accesories_System_Class Accesories_System_Class::load(const engine::AssetFields& top) {
    const engine::AssetFields fields = top.child("Accesories");
    // Zero is allowed here, so a game without accessories still loads.
    constexpr engine::Entries ENTRIES{0, 16};
    Accesories_System_Class list{.Accesories_Name = fields.texts("Accesories_Name", ENTRIES),
                                 .Price = fields.integers("Price", ENTRIES, {0, 1000000}),
                                 .Unlock_Level = fields.integers("Unlock_Level", ENTRIES, {0, 100}),
                                 .Icons = fields.texts("Icons", ENTRIES),
                                 .Shop_State = fields.texts("Shop_State", ENTRIES)};
    const size_t count = list.Accesories_Name.size();
    // The names set the expected length: three names and two prices fail on Price with "has 2
    // entries but Accesories_Name has 3".
    const std::pair<const char*, size_t> lengths[] = {{"Price", list.Price.size()},
                                                      {"Unlock_Level", list.Unlock_Level.size()},
                                                      {"Icons", list.Icons.size()},
                                                      {"Shop_State", list.Shop_State.size()}};
    for (const auto& [field, length] : lengths) {
        if (length != count) {
            fields.fail(field,
                        "has " + std::to_string(length) + " entries but Accesories_Name has " + std::to_string(count));
        }
    }
    // Indexing Shop_State up to the name count relies on the length check above having passed.
    for (size_t i = 0; i < count; ++i) {
        if (!Is_Shop_State(list.Shop_State[i])) {
            fields.fail("Shop_State[" + std::to_string(i) + "]",
                        "unknown state '" + list.Shop_State[i] +
                            "': expected one of Locked, Buy, Selectable, Selected");
        }
    }
    return list;
}
