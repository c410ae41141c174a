// The autopilot's skill: what the launch option accepts, that the normal level is the autopilot as it
// always played, and that every habit gets no better from the good level down to the weak one.
#include "autopilot/Autopilot_Skill.h"

#include <gtest/gtest.h>

namespace {

struct Skill_Text {
    const char* text;
    std::optional<double> level;
};

constexpr Skill_Text SKILL_TEXTS[] = {
    {"weak", 0.0},
    {"normal", 0.5},
    {"good", 1.0},
    {"0", 0.0},
    {"1", 1.0},
    {"0.25", 0.25},
    {"", std::nullopt},
    {"Normal", std::nullopt},
    {"1.5", std::nullopt},
    {"-0.1", std::nullopt},
    {"0.5x", std::nullopt},
    {"nan", std::nullopt},
    {" 0.5", std::nullopt},
};

} // namespace

TEST(AutopilotSkill, TheOptionTakesANamedLevelOrANumberFromZeroToOne) {
    for (const Skill_Text& entry : SKILL_TEXTS) {
        SCOPED_TRACE(entry.text);
        EXPECT_EQ(Parse_Autopilot_Skill(entry.text), entry.level);
    }
}

TEST(AutopilotSkill, TheNormalLevelIsTheAutopilotAsItPlayed) {
    const Autopilot_Skill normal = Autopilot_Skill::at(AUTOPILOT_SKILL_NORMAL);
    // The constants the autopilot steered by before it had a skill.
    EXPECT_EQ(normal.reaction_seconds, 0.0);
    EXPECT_EQ(normal.aim_error_degrees, 0.0f);
    EXPECT_EQ(normal.danger_range, 14.0f);
    EXPECT_EQ(normal.attack_range, 30.0f);
    EXPECT_EQ(normal.attack_margin, 1.3f);
    EXPECT_EQ(normal.attack_lead, 2.0f);
    EXPECT_EQ(normal.pickup_range, 0.0f) << "it never went for pickups";
}

TEST(AutopilotSkill, EveryHabitWorsensFromGoodToWeak) {
    Autopilot_Skill better = Autopilot_Skill::at(2.0); // clamped to good
    for (double level = 1.0; level >= -0.01; level -= 0.125) {
        SCOPED_TRACE(level);
        const Autopilot_Skill worse = Autopilot_Skill::at(level);
        EXPECT_GE(worse.reaction_seconds, better.reaction_seconds);
        EXPECT_GE(worse.aim_error_degrees, better.aim_error_degrees);
        EXPECT_LE(worse.danger_range, better.danger_range);
        EXPECT_LE(worse.attack_range, better.attack_range);
        EXPECT_LE(worse.pickup_range, better.pickup_range);
        EXPECT_GE(worse.attack_margin, better.attack_margin) << "a weaker player wants no smaller a lead";
        EXPECT_GE(worse.attack_lead, better.attack_lead);
        better = worse;
    }
    EXPECT_GT(Autopilot_Skill::at(AUTOPILOT_SKILL_WEAK).reaction_seconds, 0.0);
    EXPECT_GT(Autopilot_Skill::at(AUTOPILOT_SKILL_WEAK).aim_error_degrees, 0.0f);
}
