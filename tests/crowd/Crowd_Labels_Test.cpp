// The leaders' world labels stay readable when crowds bunch: stacks that would overlap on screen are lifted
// apart (or the farther one fades), and stacks with room to spare stay where the scene put them.

#include "Crowd_Fixture.h"
#include "crowd/Crowd_Labels.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"

#include <string>
#include <vector>

namespace {

class CrowdLabelsFixture : public CrowdFixture {
  protected:
    engine::Camera& camera = make_camera();
    std::vector<Enemy*> leaders;

    engine::Camera& make_camera() {
        engine::Object& node = world.create_object("Main Camera");
        node.set_tag("MainCamera");
        node.set_local_position({0, 22, -16});
        node.set_local_rotation(engine::Quat::look_rotation(engine::Vec3{0, -22, 16}));
        return node.add_component<engine::Camera>();
    }

    engine::TextLabel& add_label(engine::Object& leader, const std::string& name, float height, float size) {
        engine::Object& node = world.create_object(name, &leader);
        node.set_local_position({0, height, 0});
        auto& label = node.add_component<engine::TextLabel>();
        label.font_size = size;
        return label;
    }

    /// A rival leader with the scene's two labels (name 4.7 up, size 3 up).
    Enemy& make_leader(const std::string& name, engine::Vec3 at) {
        engine::Object& leader = world.create_object(name);
        leader.set_active(false);
        leader.set_local_position(at);
        Enemy& enemy = leader.add_component<Enemy>();
        enemy.player_Names_Class = &names;
        enemy.Name_Text = add_label(leader, "Name_Text", 4.7f, 0.9f);
        enemy.Size_Text = add_label(leader, "Size_Text", 3.0f, 1.3f);
        enemy.Size_Text->text = "1"; // as authored: the leader shows himself until his crowd changes
        leader.set_active(true);
        leaders.push_back(&enemy);
        return enemy;
    }

    void keep_labels_apart() {
        auto& keeper = world.create_object("Crowd_Labels").add_component<Crowd_Labels>();
        for (Enemy* enemy : leaders) {
            keeper.Leaders.emplace_back(enemy->object());
        }
    }

    static Crowd_Labels::Box box_of(const engine::Camera& camera, const engine::TextLabel& label) {
        return Crowd_Labels::Label_Box(camera, label, label.object().position());
    }

    /// Whether any label of one leader overlaps, on screen, a label of another that is not faded.
    bool stacks_overlap() const {
        for (size_t a = 0; a < leaders.size(); ++a) {
            for (size_t b = a + 1; b < leaders.size(); ++b) {
                for (const engine::TextLabel* first : {leaders[a]->Name_Text.get(), leaders[a]->Size_Text.get()}) {
                    for (const engine::TextLabel* second : {leaders[b]->Name_Text.get(), leaders[b]->Size_Text.get()}) {
                        const bool both_shown = first->color.a > 0.9f && second->color.a > 0.9f &&
                                                !first->text.empty() && !second->text.empty();
                        if (both_shown && box_of(camera, *first).overlaps(box_of(camera, *second))) {
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }
};

TEST_F(CrowdLabelsFixture, TwoBunchedCrowdsLabelsDoNotOverlapOnScreen) {
    make_leader("Enemy_1", {0, 0, 0});
    make_leader("Enemy_2", {0.6f, 0, 0.8f});
    step(2);
    ASSERT_FALSE(leaders[0]->Name.empty());
    ASSERT_TRUE(stacks_overlap()) << "the fixture must bunch the labels to begin with";
    keep_labels_apart();
    step(60);
    EXPECT_FALSE(stacks_overlap());
    // Both stay readable: the farther one rose clear instead of fading.
    for (Enemy* enemy : leaders) {
        EXPECT_GT(enemy->Name_Text->color.a, 0.9f) << enemy->object().name;
    }
    const float near_name = leaders[0]->Name_Text->object().local_position().y;
    const float far_name = leaders[1]->Name_Text->object().local_position().y;
    EXPECT_FLOAT_EQ(near_name, 4.7f) << "the nearer stack keeps its place";
    EXPECT_GT(far_name, 4.7f);
}

TEST_F(CrowdLabelsFixture, StacksWithRoomStayWhereTheScenePutThem) {
    make_leader("Enemy_1", {-8, 0, 0});
    make_leader("Enemy_2", {8, 0, 0});
    keep_labels_apart();
    step(60);
    for (Enemy* enemy : leaders) {
        EXPECT_FLOAT_EQ(enemy->Name_Text->object().local_position().y, 4.7f);
        EXPECT_FLOAT_EQ(enemy->Size_Text->object().local_position().y, 3.0f);
        EXPECT_FLOAT_EQ(enemy->Name_Text->color.a, 1.0f);
    }
}

TEST_F(CrowdLabelsFixture, FiveCrowdsInOneStreetStayLegible) {
    for (int i = 0; i < 5; ++i) {
        make_leader("Enemy_" + std::to_string(i + 1), {0.3f * static_cast<float>(i), 0, 0.5f * static_cast<float>(i)});
    }
    keep_labels_apart();
    step(60);
    EXPECT_FALSE(stacks_overlap()); // lifted clear or faded back, never overprinted
    int readable = 0;
    for (Enemy* enemy : leaders) {
        readable += enemy->Name_Text->color.a > 0.9f ? 1 : 0;
    }
    EXPECT_GE(readable, 2);
}

} // namespace
