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

// The assets member stands before the world, because the world is built with a pointer to it; C++
// constructs members in declaration order and destroys them in reverse, so the assets outlive the
// world.
class RoundReportTest : public ::testing::Test {
  protected:
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::World world{{.seed = 1, .assets = &assets}};

    engine::Object& make_leader() {
        engine::Object& leader = world.create_object("Player_0");
        leader.set_tag("Player");
        leader.add_component<Player>();
        return leader;
    }
    nlohmann::json json(const std::string& interrupted = "") {
        // The parse throws on malformed text, so each call also checks that the report is valid
        // JSON. The 7 is the frame count that comes back as "frames".
        return nlohmann::json::parse(Round_Report_Json(world, 7, interrupted));
    }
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
    EXPECT_NE(Round_Report_Text(world, 7, "headless").find("rivals eliminated 0, your leader alive"),
              std::string::npos);

    // Nothing was stored before, so two increases take the counter from 0 to 2.
    state::Increase(world.settings(), state::Keys::Kill_Point);
    state::Increase(world.settings(), state::Keys::Kill_Point);
    // The report is read once before the next step and once after it, and the leader must count as
    // dead both times.
    world.remove(leader);
    report = json("SIGTERM");
    EXPECT_EQ(report["kills"], 2);
    EXPECT_EQ(report["alive"], false) << "a leader removed this frame has died";
    EXPECT_EQ(report["interrupted"], "SIGTERM");
    world.step_fixed();
    EXPECT_EQ(json()["alive"], false);
    EXPECT_NE(Round_Report_Text(world, 7, "headless").find("rivals eliminated 2, your leader eliminated"),
              std::string::npos);
}

} // namespace
