/*
 * Reads and writes the settings store through typed keys: the key's type picks the overload, and
 * with it the store call for an integer, a float or a string. Amounts go through the saturating
 * helpers when read and when added to, while plain Get and Set pass the value on as it is. The key
 * table serves listing and lookup only; reads and writes do not consult it.
 */
#include "state/Stored_Keys.h"

#include "state/Saturating.h"

#include <array>

namespace state {
namespace {

using engine::SettingType;

// Kept in step with Keys by hand: a key left out here still reads and writes, but All_Keys and
// Find_Key do not know it. The type is also given by hand and must match the key's struct, FLOAT
// for a Float_Key.
constexpr std::array KEY_TABLE{
    Key_Info{Keys::Coin.name, SettingType::INTEGER},
    Key_Info{Keys::Claim_Size.name, SettingType::INTEGER},
    Key_Info{Keys::Current_Point.name, SettingType::INTEGER},
    Key_Info{Keys::Current_Rank_Index.name, SettingType::INTEGER},
    Key_Info{Keys::Rank_Names.name, SettingType::STRING},
    Key_Info{Keys::Announcement_State.name, SettingType::INTEGER},
    Key_Info{Keys::Tutorial_State.name, SettingType::INTEGER},
    Key_Info{Keys::Kill_Point.name, SettingType::INTEGER},
    Key_Info{Keys::Death_State.name, SettingType::INTEGER},
    Key_Info{Keys::Finish_State.name, SettingType::INTEGER},
    Key_Info{Keys::Wood_Build.name, SettingType::INTEGER},
    Key_Info{Keys::Brick_Build.name, SettingType::INTEGER},
    Key_Info{Keys::Thin_Build.name, SettingType::INTEGER},
    Key_Info{Keys::Music_Level.name, SettingType::FLOAT},
    Key_Info{Keys::Sound_Level.name, SettingType::FLOAT},
    Key_Info{Keys::Vibration_State.name, SettingType::INTEGER},
    Key_Info{Keys::userkey.name, SettingType::STRING},
    Key_Info{Keys::username.name, SettingType::STRING},
    Key_Info{Keys::Win_State.name, SettingType::INTEGER},
    Key_Info{Keys::Level.name, SettingType::INTEGER},
    Key_Info{Keys::Wallet_Money.name, SettingType::INTEGER},
    Key_Info{Keys::Wallet_Gem.name, SettingType::INTEGER},
    Key_Info{Keys::Character_Shop_States.name, SettingType::STRING},
    Key_Info{Keys::Wardrobe_States.name, SettingType::STRING},
    Key_Info{Keys::Wardrobe_Colors.name, SettingType::STRING},
    Key_Info{Keys::Wheel_Spun_At.name, SettingType::STRING},
};

// Two keys with one name would share one stored value behind the game's back.
constexpr bool Names_Are_Unique() {
    // Starting at i + 1 compares each pair once and no entry with itself.
    for (size_t i = 0; i < KEY_TABLE.size(); ++i) {
        for (size_t j = i + 1; j < KEY_TABLE.size(); ++j) {
            if (KEY_TABLE[i].name == KEY_TABLE[j].name) {
                return false;
            }
        }
    }
    return true;
}
// Checked while compiling, so a duplicate stops the build. It covers just the keys listed in the
// table.
static_assert(Names_Are_Unique(), "two stored keys share a name");

} // namespace

std::span<const Key_Info> All_Keys() {
    // The span views a constant array that lives as long as the program, so callers may keep it.
    return KEY_TABLE;
}

const Key_Info* Find_Key(std::string_view name) {
    for (const Key_Info& info : KEY_TABLE) {
        if (info.name == name) {
            // Points into the table: the caller does not own it and must not free it.
            return &info;
        }
    }
    return nullptr;
}

int32_t Get(const engine::Settings& settings, Int_Key key, int32_t fallback) {
    return settings.get_int(key.name, fallback);
}
float Get(const engine::Settings& settings, Float_Key key) {
    return settings.get_float(key.name);
}
std::string Get(const engine::Settings& settings, String_Key key) {
    return settings.get_string(key.name);
}

void Set(engine::Settings& settings, Int_Key key, int32_t value) {
    settings.set_int(key.name, value);
}
void Set(engine::Settings& settings, Float_Key key, float value) {
    settings.set_float(key.name, value);
}
void Set(engine::Settings& settings, String_Key key, std::string_view value) {
    settings.set_string(key.name, value);
}

// Tells an absent key from a stored 0, which Get reads alike with its default fallback.
bool Has(const engine::Settings& settings, Int_Key key) {
    return settings.has_key(key.name);
}
bool Has(const engine::Settings& settings, Float_Key key) {
    return settings.has_key(key.name);
}
bool Has(const engine::Settings& settings, String_Key key) {
    return settings.has_key(key.name);
}

void Delete(engine::Settings& settings, Int_Key key) {
    settings.delete_key(key.name);
}
void Delete(engine::Settings& settings, Float_Key key) {
    settings.delete_key(key.name);
}
void Delete(engine::Settings& settings, String_Key key) {
    settings.delete_key(key.name);
}

void Set_Flag(engine::Settings& settings, Int_Key key) {
    settings.set_int(key.name, 1);
}
void Clear_Flag(engine::Settings& settings, Int_Key key) {
    settings.delete_key(key.name);
}

int32_t Increase(engine::Settings& settings, Int_Key key) {
    // A counter has no floor at 0, unlike an amount: a stored -3 becomes -2.
    const int32_t increased = Saturating_Add(settings.get_int(key.name), 1);
    settings.set_int(key.name, increased);
    return increased;
}

int32_t Get_Amount(const engine::Settings& settings, Int_Key key) {
    return Non_Negative_Amount(settings.get_int(key.name));
}

int32_t Add_Amount(engine::Settings& settings, Int_Key key, int32_t amount) {
    // The floor works twice. Get_Amount lifts a bad stored value first, so -50 stored plus 30
    // gives 30, not 0; the outer call then holds the sum, so 20 plus -50 stores 0.
    const int32_t sum = Non_Negative_Amount(Saturating_Add(Get_Amount(settings, key), amount));
    settings.set_int(key.name, sum);
    return sum;
}

// With 100 in hand, 80 stored and 25 paid in, the store is first set to 100, then both end at 125.
// The Has test matters when the balance is 0: an absent key reads 0 too and would pass for a
// match.
int32_t Pay_Into_Wallet(engine::Settings& settings, int32_t& money, int32_t amount) {
    // The balance in hand is the truth (a purchase may not be stored yet): the store takes it first.
    if (!Has(settings, Keys::Wallet_Money) || Get(settings, Keys::Wallet_Money) != money) {
        Set(settings, Keys::Wallet_Money, money);
    }
    // Add_Amount starts from the stored value, so the store must already hold the balance in hand.
    money = Add_Amount(settings, Keys::Wallet_Money, amount);
    return money;
}

} // namespace state
