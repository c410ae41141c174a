/*
 * Maps sound types to their text names and back through one table indexed by the enumeration's
 * numeric value. Value to name is a bounds-checked index, name to value a linear scan.
 */
#include "audio/GameSound.h"

#include <array>

namespace {

// Position is the value: "Zorvat_Theme" must sit at index 25. An extra name fails to compile, but
// a missing one still compiles, shifts the later names down by one and leaves an empty view at the
// end.
constexpr std::array<std::string_view, GAME_SOUND_COUNT> NAMES = {
    "None",
    "Loading_Bg",
    "Main_Menu_Bg",
    "Button_Click",
    "Button_Click_2",
    "Character_Change",
    "Zorvat_Catchword",
    "Pelmur_Catchword",
    "Bruvek_Catchword",
    "Sivet_Catchword",
    "Murdal_Catchword",
    "Tesrin_Catchword",
    "Olvak_Catchword",
    "Prenzo_Catchword",
    "Halvir_Catchword",
    "Zorvat_Catchword_2",
    "Pelmur_Catchword_2",
    "Bruvek_Catchword_2",
    "Sivet_Catchword_2",
    "Murdal_Catchword_2",
    "Tesrin_Catchword_2",
    "Olvak_Catchword_2",
    "Prenzo_Catchword_2",
    "Halvir_Catchword_2",
    "Count_Down",
    "Zorvat_Theme",
    "Pelmur_Theme",
    "Bruvek_Theme",
    "Sivet_Theme",
    "Murdal_Theme",
    "Tesrin_Theme",
    "Olvak_Theme",
    "Prenzo_Theme",
    "Halvir_Theme",
    "Gizemli_Theme",
    "Crowd_5",
    "Crowd_10",
    "Crowd_25",
    "Crowd_50",
    "Crowd_75",
    "Crowd_100",
    "Crowd_Join_1",
    "Crowd_Join_2",
    "Fail_Bg",
    "Win_Bg",
    "Punch_1",
    "Punch_2",
    "Punch_3",
    "Punch_4",
    "Punch_5",
    "Boost_Energy",
    "Boost_X2",
    "Extra_5_Seconds",
    "Claim_Coin",
    "Claim_Coin_x2",
    "Rank_Symbol",
    "Round_Bg",
};

} // namespace

std::string_view Game_Sound_Name(GameSound sound) {
    const auto value = static_cast<int32_t>(sound);
    // A cast can put any integer in the enum, so -1 and 57 both give an empty view.
    return value >= 0 && value < GAME_SOUND_COUNT ? NAMES[static_cast<size_t>(value)] : std::string_view{};
}

std::optional<GameSound> Game_Sound_From_Name(std::string_view name) {
    for (int32_t i = 0; i < GAME_SOUND_COUNT; ++i) {
        if (NAMES[static_cast<size_t>(i)] == name) {
            return static_cast<GameSound>(i);
        }
    }
    // The comparison is exact and case-sensitive; "None" is a match and returns GameSound::None.
    return std::nullopt;
}
