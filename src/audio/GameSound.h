#pragma once
// Every sound type of the game. Requesters compute some values by offset (themes 25 + character index,
// crowd cheers 35 + n, punches 35 + 10..14), so the numbering is fixed; new types go at the end.

#include <cstdint>
#include <optional>
#include <string_view>

enum class GameSound : int32_t {
    None = 0,
    Loading_Bg = 1,
    Main_Menu_Bg = 2,
    Button_Click = 3,
    Button_Click_2 = 4,
    Character_Change = 5,
    Zorvat_Catchword = 6,
    Pelmur_Catchword = 7,
    Bruvek_Catchword = 8,
    Sivet_Catchword = 9,
    Murdal_Catchword = 10,
    Tesrin_Catchword = 11,
    Olvak_Catchword = 12,
    Prenzo_Catchword = 13,
    Halvir_Catchword = 14,
    Zorvat_Catchword_2 = 15,
    Pelmur_Catchword_2 = 16,
    Bruvek_Catchword_2 = 17,
    Sivet_Catchword_2 = 18,
    Murdal_Catchword_2 = 19,
    Tesrin_Catchword_2 = 20,
    Olvak_Catchword_2 = 21,
    Prenzo_Catchword_2 = 22,
    Halvir_Catchword_2 = 23,
    Count_Down = 24,
    Zorvat_Theme = 25,
    Pelmur_Theme = 26,
    Bruvek_Theme = 27,
    Sivet_Theme = 28,
    Murdal_Theme = 29,
    Tesrin_Theme = 30,
    Olvak_Theme = 31,
    Prenzo_Theme = 32,
    Halvir_Theme = 33,
    Gizemli_Theme = 34,
    Crowd_5 = 35,
    Crowd_10 = 36,
    Crowd_25 = 37,
    Crowd_50 = 38,
    Crowd_75 = 39,
    Crowd_100 = 40,
    Crowd_Join_1 = 41,
    Crowd_Join_2 = 42,
    Fail_Bg = 43,
    Win_Bg = 44,
    Punch_1 = 45,
    Punch_2 = 46,
    Punch_3 = 47,
    Punch_4 = 48,
    Punch_5 = 49,
    Boost_Energy = 50,
    Boost_X2 = 51,
    Extra_5_Seconds = 52,
    Claim_Coin = 53,
    Claim_Coin_x2 = 54,
    Rank_Symbol = 55,
    /// The round's music loop, from the end of the theme to the end of the round.
    Round_Bg = 56,
};

constexpr int32_t GAME_SOUND_COUNT = 57;

/// The type's name as declared ("Crowd_Join_1"); "" for a value outside the enumeration.
std::string_view Game_Sound_Name(GameSound sound);
/// The type named NAME, if any.
std::optional<GameSound> Game_Sound_From_Name(std::string_view name);
