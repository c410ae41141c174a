#pragma once
// How well the autopilot plays: one level from 0 (weak) through 0.5 (normal, the autopilot as it always
// played) to 1 (good), and the habits that level gives it. A weaker player looks at the street less
// often (it keeps its last heading for its reaction time), steers less exactly (its heading is off by up
// to its aim error, a new error every AIM_HOLD_SECONDS) and sees danger and weaker rivals only closer
// by. A good one sees danger sooner, is greedier (a smaller lead will do), goes after weaker rivals from
// further off and detours for the pickups that grow its crowd. Between the named levels every habit is
// interpolated.
// It changes only what the autopilot does with its finger; the game is the same for every level.

#include <optional>
#include <string>

struct Autopilot_Skill {
    double reaction_seconds = 0.0;  ///< how long a chosen heading is kept before the street is looked at again
    float aim_error_degrees = 0.0f; ///< the largest error of a heading, either side
    float danger_range = 14.0f;     ///< units: a stronger rival this close is run from
    float attack_range = 30.0f;     ///< units: a weaker rival this close is gone after
    float attack_margin = 1.3f;     ///< weaker means: ours exceeds theirs times this, plus ATTACK_LEAD
    float attack_lead = 2.0f;       ///< followers
    float pickup_range = 0.0f;      ///< units: a growing pickup this close is taken before strays (0: never)

    /// The habits of LEVEL (clamped to 0..1); 0.5 is the normal autopilot exactly.
    static Autopilot_Skill at(double level);
};

inline constexpr double AUTOPILOT_SKILL_WEAK = 0.0;
inline constexpr double AUTOPILOT_SKILL_NORMAL = 0.5;
inline constexpr double AUTOPILOT_SKILL_GOOD = 1.0;
/// A new aim error is drawn this often (a fresh error every frame would average out to none).
inline constexpr double AIM_HOLD_SECONDS = 0.5;

/// "weak", "normal", "good" or a number from 0 to 1; none for anything else.
std::optional<double> Parse_Autopilot_Skill(const std::string& text);
