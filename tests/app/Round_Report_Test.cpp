// The round report tells the kills from the stored counter and the player's leader's life from the
// scene, in both forms, next to the fields it always had.
#include "app/Round_Report.h"
#include "crowd/Player.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/settings/Settings.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One world serves both forms: json() and text() render the same scene and settings, so a test
// changes the world once and then checks both reports against it.
class RoundReportTest : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    // Takes the address of assets, so it has to stay declared after it: members are constructed in
    // declaration order and destroyed in reverse, which keeps the assets alive for the world's
    // whole life.
    engine::World world{{.seed = 1, .assets = &assets}};

    engine::Object& make_leader() {
        engine::Object& leader = world.create_object("Player_0");
        leader.set_tag("Player");
        leader.add_component<Player>();
        return leader;
    }
    // Parsing throws on malformed text, so each call also proves that the report is valid JSON.
    nlohmann::json json(const std::string& interrupted = "") {
        return nlohmann::json::parse(Round_Report_Json(world, {.frames = 7, .interrupted_by = interrupted}));
    }
    std::string text(const Run_Summary& run = {.frames = 7}) { return Round_Report_Text(world, run, "headless"); }
};

TEST_F(RoundReportTest, KillsAndLifeFollowTheRound) {
    engine::Object& leader = make_leader();
    world.step_fixed();
    nlohmann::json report = json();
    EXPECT_EQ(report["kills"], 0) << "no counter stored yet";
    EXPECT_EQ(report["alive"], true);
    EXPECT_EQ(report["frames"], 7);
    EXPECT_EQ(report["crowd_sizes"].size(), 5u);
    EXPECT_FALSE(report.contains("interrupted"));
    EXPECT_NE(text().find("rivals eliminated 0, your leader alive"), std::string::npos);

    // Two increases with nothing stored before make the counter 2. No rival dies in the scene
    // here, so the kills expected below can come only from the settings.
    state::Increase(world.settings(), state::Keys::Kill_Point);
    state::Increase(world.settings(), state::Keys::Kill_Point);
    world.remove(leader);
    // Read before the next step, while the removal still belongs to the current frame; the same
    // answer is expected again after the step below.
    report = json("SIGTERM");
    EXPECT_EQ(report["kills"], 2);
    EXPECT_EQ(report["alive"], false) << "a leader removed this frame has died";
    EXPECT_EQ(report["interrupted"], "SIGTERM");
    world.step_fixed();
    EXPECT_EQ(json()["alive"], false);
    EXPECT_NE(text().find("rivals eliminated 2, your leader eliminated"), std::string::npos);
    EXPECT_EQ(text().find("no round played"), std::string::npos);
}

// A run that stays in the menus played no round, and lost no leader.
TEST_F(RoundReportTest, WithoutARoundThereIsNoLeaderToReport) {
    world.step_fixed();
    const Run_Summary menus_only{.frames = 7, .round_played = false};
    EXPECT_TRUE(nlohmann::json::parse(Round_Report_Json(world, menus_only))["alive"].is_null());
    const std::string line = text(menus_only);
    EXPECT_NE(line.find("no round played"), std::string::npos) << line;
    // Looking for the bare word rules out both "your leader alive" and "your leader eliminated".
    EXPECT_EQ(line.find("leader"), std::string::npos) << line;
    EXPECT_EQ(line.find("crowd sizes"), std::string::npos) << line;

    // Between rounds the session's word stands for the leader the scene no longer has.
    const Run_Summary after_a_round{.frames = 7, .alive = false};
    EXPECT_EQ(nlohmann::json::parse(Round_Report_Json(world, after_a_round))["alive"], false);
    EXPECT_NE(text(after_a_round).find("your leader eliminated"), std::string::npos);
}

TEST_F(RoundReportTest, ProgressThatWasNotStoredIsMarkedInBothForms) {
    make_leader();
    world.step_fixed();
    // A saved run is expected to leave the key out altogether, not to write false.
    EXPECT_FALSE(json().contains("unsaved"));
    EXPECT_EQ(text().find("NOT saved"), std::string::npos);
    // Interrupted and unsaved at once: the text has to carry both notes in the same report.
    const Run_Summary unsaved{.frames = 7, .interrupted_by = "SIGINT", .unsaved = true};
    EXPECT_EQ(nlohmann::json::parse(Round_Report_Json(world, unsaved))["unsaved"], true);
    const std::string line = text(unsaved);
    EXPECT_NE(line.find("interrupted by SIGINT"), std::string::npos) << line;
    EXPECT_NE(line.find("progress NOT saved"), std::string::npos) << line;
}

} // namespace
