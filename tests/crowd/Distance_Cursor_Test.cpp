// The rivals' screen-edge markers: on the side where the rival is, at its height on screen within the
// clamp, and removed with their rival.

#include "Crowd_Fixture.h"
#include "crowd/Distance_Cursor.h"
#include "platform/render/Camera.h"

#include <vector>

namespace {

class CursorFixture : public CrowdFixture {
  protected:
    engine::Camera& camera = make_camera();
    engine::Object& holder = world.create_object("Distance_Cursor");

    // Looking straight down from 30 up, so world x is screen x and world z is screen y.
    engine::Camera& make_camera() {
        engine::Object& node = world.create_object("Main Camera");
        node.set_tag("MainCamera");
        node.set_local_position({0, 30, 0});
        node.set_local_rotation(engine::Quat::look_rotation(engine::Vec3{0, -1, 0}, engine::Vec3{0, 0, 1}));
        return node.add_component<engine::Camera>();
    }
};

TEST_F(CursorFixture, MarkersFollowTheirRivalsSideAndHeightAndLeaveWithThem) {
    struct Case {
        const char* what;
        engine::Vec3 rival;
        float x;   // the marker's column
        float low; // its height, canvas units from the middle
        float high;
    };
    const std::vector<Case> cases{
        {"right, a little up", {3, 0, 2}, 450, 1, 400},
        {"left, a little down", {-3, 0, -2}, -450, -400, -1},
        {"far up, clamped", {1, 0, 200}, 450, 500, 500},
        {"far down, clamped", {-1, 0, -200}, -450, -600, -600},
    };
    auto& cursor = holder.add_component<Distance_Cursor>();
    std::vector<engine::Object*> rivals, markers;
    for (const Case& c : cases) {
        engine::Object& rival = world.create_object(c.what);
        rival.set_local_position(c.rival);
        engine::Object& marker = world.create_object("Cursor", &holder);
        cursor.Enemies.emplace_back(rival);
        cursor.Enemies_Cursors.emplace_back(marker);
        rivals.push_back(&rival);
        markers.push_back(&marker);
    }
    step();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const engine::Vec3 at = markers[i]->local_position();
        EXPECT_FLOAT_EQ(at.x, cases[i].x);
        EXPECT_GE(at.y, cases[i].low);
        EXPECT_LE(at.y, cases[i].high);
    }
    // Mirror images on screen give mirror heights.
    EXPECT_NEAR(markers[0]->local_position().y, -markers[1]->local_position().y, 0.01f);

    const engine::Ref<engine::Object> first_marker = markers[0];
    world.remove(*rivals[0]);
    step(); // the rival goes at the end of that frame
    step();
    EXPECT_EQ(first_marker.get(), nullptr);
    EXPECT_EQ(holder.child_count(), cases.size() - 1);
    step(3); // a removed marker is not removed again
    EXPECT_EQ(holder.child_count(), cases.size() - 1);
}

// The arrow on a marker points from it towards its rival, to the nearest of eight directions.
TEST(Distance_Cursor_Arrow, PointsToTheNearestOfEightDirections) {
    struct Case {
        engine::Vec2 direction;
        const char* arrow;
    };
    const Case cases[] = {
        {{1, 0}, "→"},      {{1, 0.3f}, "→"}, {{1, 1}, "↗"},  {{0.2f, 1}, "↑"},  {{-1, 1}, "↖"},
        {{-1, -0.2f}, "←"}, {{-1, -1}, "↙"},  {{0, -5}, "↓"}, {{3, -2.5f}, "↘"}, {{-1, 0.01f}, "←"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Distance_Cursor::Arrow_Towards(c.direction), c.arrow) << c.direction.x << ", " << c.direction.y;
    }
}

} // namespace
