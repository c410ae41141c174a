// The distance readout: the rounded distance with the rival's crowd size, the rival's name, and the
// indicator shown beyond 10 units on the rival's side; hidden once the rival is gone.

#include "Crowd_Fixture.h"
#include "crowd/Distance_Calculator.h"
#include "platform/ui/TextLabel.h"

#include <string>
#include <vector>

namespace {

// Members initialise in declaration order, so holder must stay above group, which is created as
// its child. CrowdFixture supplies the world, the name source and the rival's crowd used in SetUp.
class ReadoutFixture : public CrowdFixture {
  protected:
    engine::Object& leader = world.create_object("Player_0");
    engine::Object& rival = world.create_object("Enemy_1");
    engine::Object& holder = world.create_object("Distance_Calculator");
    engine::Object& group = world.create_object("Distance_Group", &holder);
    Distance_Calculator* readout = nullptr;

    void SetUp() override {
        leader.set_tag("Player");
        // The rival stays inactive until every Enemy field is assigned; added to an active object,
        // the component would wake before it had a name source.
        rival.set_active(false);
        rival.set_tag("Enemy");
        auto& enemy = rival.add_component<Enemy>();
        enemy.player_Names_Class = &names; // draws its name as it wakes
        enemy.Enemy_Parent = rival_crowd;
        enemy.Name_Text = world.create_object("Name_Text", &rival).add_component<engine::TextLabel>();
        rival.set_active(true);
        // These twelve children of the rival's crowd are the "(12)" in every expected text.
        for (int i = 0; i < 12; ++i) {
            world.create_object("Follower", &rival_crowd);
        }
        world.create_object("Arrow", &group);
        holder.set_active(false); // created after the rivals are out, as the countdown releases it
        readout = &holder.add_component<Distance_Calculator>();
        readout->distance_Label = world.create_object("Distance_Text", &holder).add_component<engine::TextLabel>();
        readout->Name_Label = world.create_object("Name", &holder).add_component<engine::TextLabel>();
        readout->distance_Group = group;
        holder.set_active(true);
    }
};

TEST_F(ReadoutFixture, ShowsDistanceSizeAndNameAndTheSideBeyondTenUnits) {
    struct Case {
        const char* what;
        engine::Vec3 player, rival;
        const char* text;
        bool shown;
        float side_x;
    };
    // The threshold applies to the unrounded distance: 10.2 reads as "10mt." yet shows the
    // indicator, while exactly 10 does not. The last row measures 5 from sides 3 and 4, and hides
    // an indicator that the row before left showing.
    const std::vector<Case> cases{
        {"exactly ten: hidden", {0, 0, 0}, {10, 0, 0}, "10mt. (12)", false, 0},
        {"just beyond, rival right", {0, 0, 0}, {10.2f, 0, 0}, "10mt. (12)", true, 322},
        {"far, rival left", {5, 0, 0}, {-18, 0, 0}, "23mt. (12)", true, -316},
        {"close again", {0, 0, 0}, {3, 0, 4}, "5mt. (12)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leader.set_local_position(c.player);
        rival.set_local_position(c.rival);
        step();
        EXPECT_EQ(readout->distance_Label->text, c.text);
        const std::string name = rival.get_component<Enemy>()->Name;
        // Without this check, two empty strings would pass the name comparison.
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(readout->Name_Label->text, name);
        EXPECT_EQ(group.active_self(), c.shown);
        // The side_x of a hidden row is only a filler and is not compared.
        if (c.shown) {
            EXPECT_FLOAT_EQ(group.local_position().x, c.side_x);
        }
    }
}

TEST_F(ReadoutFixture, HidesOnceTheRivalIsGone) {
    rival.set_local_position({30, 0, 0});
    step();
    // The indicator must be showing first, or the final check would pass without the removal
    // having any effect.
    ASSERT_TRUE(group.active_self());
    world.remove(rival);
    step(2);
    EXPECT_FALSE(group.active_self());
}

} // namespace
