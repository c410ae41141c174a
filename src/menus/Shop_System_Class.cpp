/*
 * Fills the shop record from the asset's fields and works on its state strings. Loading reads each
 * list through one helper that checks its length, then checks the states' spelling once all lists
 * are in. The other methods compare those exact strings, so they rely on that check.
 */
#include "menus/Shop_System_Class.h"

#include "platform/core/Assets.h"

namespace {

// The reader is a parameter so that text and number lists share one length check.
template <class T, class Read>
std::array<T, CHARACTER_COUNT> read_ten(const engine::AssetFields& fields, const char* key, Read read) {
    const auto values = read(key);
    // The copy below reads ten entries whatever the list's size, so a wrong count must be reported
    // first.
    if (values.size() != CHARACTER_COUNT) {
        fields.fail(key, "expected one entry per character (10), found " + std::to_string(values.size()));
    }
    std::array<T, CHARACTER_COUNT> result{};
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        result[static_cast<size_t>(i)] = values[static_cast<size_t>(i)];
    }
    return result;
}

} // namespace

bool Is_Shop_State(const std::string& state) {
    return state == "Locked" || state == "Buy" || state == "Selectable" || state == "Selected";
}

int Shop_System_Class::Selected_Character(int fallback) const {
    int selected = fallback;
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        if (Shop_State[static_cast<size_t>(i)] == "Selected") {
            // The loop runs on after a match, so with "Selected" at 2 and 7 the result is 7.
            selected = i;
        }
    }
    return selected;
}

int Shop_System_Class::Unlock_To(int level) {
    int opened = 0;
    for (size_t i = 0; i < Shop_State.size(); ++i) {
        // At level 5 an unlock level of 5 opens and 6 stays locked. Owned characters are not
        // "Locked", so they never go back on sale, and a second call with the same level returns
        // 0.
        if (Shop_State[i] == "Locked" && Unlock_Level[i] <= level) {
            Shop_State[i] = "Buy";
            ++opened;
        }
    }
    return opened;
}

Shop_System_Class Shop_System_Class::load(const engine::AssetFields& fields) {
    auto texts = [&](const char* key) { return fields.texts(key); };
    auto integers_in = [&](engine::Range bounds) {
        // The bounds are captured by copy because the returned reader outlives this lambda's
        // parameter.
        return [&fields, bounds](const char* key) { return fields.integers(key, {0, 64}, bounds); };
    };
    Shop_System_Class shop;
    shop.Character_Name = read_ten<std::string>(fields, "Character_Name", texts);
    shop.Character_Aka = read_ten<std::string>(fields, "Character_Aka", texts);
    shop.Shop_State = read_ten<std::string>(fields, "Shop_State", texts);
    shop.Price = read_ten<int>(fields, "Price", integers_in({0, 1000000}));                // coins
    shop.Character_Index = read_ten<int>(fields, "Character_Index", integers_in({-4, 5})); // carousel slots
    shop.Unlock_Level = read_ten<int>(fields, "Unlock_Level", integers_in({0, 100}));
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        if (!Is_Shop_State(shop.Shop_State[static_cast<size_t>(i)])) {
            fields.fail("Shop_State[" + std::to_string(i) + "]", "expected one of Locked, Buy, Selectable, Selected");
        }
    }
    return shop;
}
