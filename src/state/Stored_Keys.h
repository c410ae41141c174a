#pragma once
// The game's vocabulary of stored settings: every key, once, with the type it is always read and
// written with. Components name a key by its constant (`Get(settings, Keys::Coin)`), so a key string
// is spelled in one place only and a float key cannot be read as an integer by mistake.
//
// Absent keys read 0, 0.0 or "". Flags are set by writing 1 and cleared by deleting the key; no flag
// is ever written as 0. Counters are read, increased by one and written back in one call; amounts are
// read never below 0 and added to in one call, at the integer's limit rather than past it.
// The store writes to disk at the end of the frame; nothing here commits.
// Main thread only, like the store itself.

#include "platform/settings/Settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace state {

/// A key that holds a signed 32-bit integer (also flags and counters).
struct Int_Key {
    std::string_view name;
};
/// A key that holds a 32-bit float.
struct Float_Key {
    std::string_view name;
};
/// A key that holds a string.
struct String_Key {
    std::string_view name;
};

namespace Keys {
/// The coins the end screens have paid out over all rounds: every plain claim and every advert reward (a
/// doubled claim and a wheel prize not). A tally, never spent and not shown: the round report's "claimed"
/// and "coin". What the player owns and spends is "Wallet_Money".
inline constexpr Int_Key Coin{"Coin"};
inline constexpr Int_Key Claim_Size{"Claim_Size"};
inline constexpr Int_Key Current_Point{"Current_Point"};
inline constexpr Int_Key Current_Rank_Index{"Current_Rank_Index"};
inline constexpr String_Key Rank_Names{"Rank_Names"};
/// Flag.
inline constexpr Int_Key Announcement_State{"Announcement_State"};
/// Flag.
inline constexpr Int_Key Tutorial_State{"Tutorial_State"};
/// Per-round counter.
inline constexpr Int_Key Kill_Point{"Kill_Point"};
/// Per-round counter.
inline constexpr Int_Key Death_State{"Death_State"};
/// Per-round flag.
inline constexpr Int_Key Finish_State{"Finish_State"};
/// Counter over all rounds and launches.
inline constexpr Int_Key Wood_Build{"Wood_Build"};
/// Counter over all rounds and launches.
inline constexpr Int_Key Brick_Build{"Brick_Build"};
/// Counter over all rounds and launches.
inline constexpr Int_Key Thin_Build{"Thin_Build"};
inline constexpr Float_Key Music_Level{"Music_Level"};
inline constexpr Float_Key Sound_Level{"Sound_Level"};
/// 1 on, 0 off (a setting, not a flag: it is written as 0).
inline constexpr Int_Key Vibration_State{"Vibration_State"};
inline constexpr String_Key userkey{"userkey"};
inline constexpr String_Key username{"username"};
/// Read as 1 for a won round; deleted, never written.
inline constexpr Int_Key Win_State{"Win_State"};
/// Read for analytics; never written.
inline constexpr Int_Key Level{"Level"};
/// The player's coins: the one balance shown (menu and round) and spent (the shops), kept across launches.
/// Every reward (a claim, plain or doubled, an advert reward, a wheel prize) is paid into it.
inline constexpr Int_Key Wallet_Money{"Wallet_Money"};
/// The wallet's gems, kept across launches.
inline constexpr Int_Key Wallet_Gem{"Wallet_Gem"};
/// The ten characters' shop states, in index order, joined by ',' ("Selected,Buy,Locked,...").
inline constexpr String_Key Character_Shop_States{"Character_Shop_States"};
/// Every wardrobe variant's state: per character the five categories' states joined by ',', the
/// categories by '|', the characters by ';' (shop/Wardrobe_Keeper.h).
inline constexpr String_Key Wardrobe_States{"Wardrobe_States"};
/// The colour each character's five garments wear, "#RRGGBBAA" joined by ',', characters by ';'.
inline constexpr String_Key Wardrobe_Colors{"Wardrobe_Colors"};
/// When the prize wheel last gave its free spin: whole seconds since 1970-01-01 UTC, in decimal (a string,
/// as the integers stop at 2038). Absent or unreadable: the next spin is free now.
inline constexpr String_Key Wheel_Spun_At{"Wheel_Spun_At"};
} // namespace Keys

/// One key of the vocabulary with its type, for tools that list or edit the store.
struct Key_Info {
    std::string_view name;
    engine::SettingType type;
};

/// Every key of the vocabulary, in the order above.
std::span<const Key_Info> All_Keys();
/// The vocabulary's entry named NAME, or null when the game has no such key.
const Key_Info* Find_Key(std::string_view name);

/// The stored integer, or FALLBACK when absent.
int32_t Get(const engine::Settings& settings, Int_Key key, int32_t fallback = 0);
/// The stored float, or 0.0 when absent.
float Get(const engine::Settings& settings, Float_Key key);
/// The stored string, or "" when absent.
std::string Get(const engine::Settings& settings, String_Key key);
void Set(engine::Settings& settings, Int_Key key, int32_t value);
void Set(engine::Settings& settings, Float_Key key, float value);
void Set(engine::Settings& settings, String_Key key, std::string_view value);
/// True when a value is stored under the key.
bool Has(const engine::Settings& settings, Int_Key key);
bool Has(const engine::Settings& settings, Float_Key key);
bool Has(const engine::Settings& settings, String_Key key);
/// Removes the key; later reads yield the absent value.
void Delete(engine::Settings& settings, Int_Key key);
void Delete(engine::Settings& settings, Float_Key key);
void Delete(engine::Settings& settings, String_Key key);
/// Sets a flag: writes 1.
void Set_Flag(engine::Settings& settings, Int_Key key);
/// Clears a flag by deleting it, so it reads 0.
void Clear_Flag(engine::Settings& settings, Int_Key key);
/// Reads the counter, adds one and writes it back; returns the new value (it stops at the integer maximum).
int32_t Increase(engine::Settings& settings, Int_Key key);
/// The stored amount (coins, gems, points), 0 when absent or below 0 (state/Saturating.h).
int32_t Get_Amount(const engine::Settings& settings, Int_Key key);
/// Adds AMOUNT to the stored amount, as Get_Amount reads it, and writes the sum back; returns it. The sum
/// stops at the integer maximum and at 0.
int32_t Add_Amount(engine::Settings& settings, Int_Key key, int32_t amount);
/// Pays AMOUNT into the wallet: MONEY (the live balance the shops spend, already restored from the store)
/// and the stored "Wallet_Money" both end at the sum, held at the integer maximum; returns it.
int32_t Pay_Into_Wallet(engine::Settings& settings, int32_t& money, int32_t amount);

} // namespace state
