// Offscreen checks of drawn characters: the walk swings each arm (with its hand) against the leg on its
// side, the face shows only from the front, and a crowd of any size is one instanced draw.

#include "Client_Fixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/render/CharacterModel.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using engine::CharacterPart;
using engine::Color;
using engine::Vec3;

class CharacterDrawingTest : public ClientTest {
  protected:
    /// A character standing at POSITION turned YAW degrees (0 faces +z, away from the camera), in flat
    /// grey but for the parts painted later.
    engine::CharacterModel& stand(Vec3 position, float yaw) {
        engine::Object& node = world.create_object("Character");
        node.set_local_position(position);
        node.set_local_rotation(engine::Quat::euler({0, yaw, 0}));
        auto& model = node.add_component<engine::CharacterModel>();
        model.use_build({});
        model.blob_shadow = false;
        model.default_material = materials().find_or_create("Grey", {.color = {0.3f, 0.3f, 0.3f, 1.0f}});
        return model;
    }
    void paint(engine::CharacterModel& model, std::initializer_list<CharacterPart> parts, Color colour) {
        auto material = materials().create("Paint " + std::to_string(++m_paints), {.color = colour});
        for (CharacterPart part : parts) {
            model.set_part_material(part, material);
        }
    }

    /// Where the pixels that MATCH lie on screen: their count, and the mean x of the top and of the
    /// bottom tenth of their rows.
    struct Blob {
        int count = 0;
        float top_x = 0.0f;
        float bottom_x = 0.0f;
    };
    [[nodiscard]] Blob blob(const std::function<bool(Rgb)>& match) const {
        std::vector<std::pair<int, int>> found; // (y, x)
        for (int y = 0; y < client.height(); ++y) {
            for (int x = 0; x < client.width(); ++x) {
                if (match(at(x, y))) {
                    found.emplace_back(y, x);
                }
            }
        }
        Blob b{.count = int(found.size())};
        if (found.empty()) {
            return b;
        }
        const int first_row = found.front().first;
        const int last_row = found.back().first;
        const int band = std::max(1, (last_row - first_row) / 10);
        float top = 0, bottom = 0;
        int tops = 0, bottoms = 0;
        for (const auto& [y, x] : found) {
            if (y <= first_row + band) {
                top += float(x);
                ++tops;
            }
            if (y >= last_row - band) {
                bottom += float(x);
                ++bottoms;
            }
        }
        b.top_x = top / float(tops);
        b.bottom_x = bottom / float(bottoms);
        return b;
    }

  private:
    int m_paints = 0;
};

bool reddish(Rgb c) {
    return c[0] > 80 && c[0] > 2 * c[1] && c[0] > 2 * c[2];
}
bool greenish(Rgb c) {
    return c[1] > 80 && c[1] > 2 * c[0] && c[1] > 2 * c[2];
}
bool bluish(Rgb c) {
    return c[2] > 80 && c[2] > 2 * c[0] && c[2] > 2 * c[1];
}

TEST_F(CharacterDrawingTest, TheWalkSwingsEachArmAndHandAgainstTheLegOnItsSideAndTheIdleStandsStill) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->layers.push_back(
        {.name = "Base",
         .states = {{.name = "Walking", .clip = {.name = "Walk", .length = 0.8f, .looping = true}},
                    {.name = "Idle", .clip = {.name = "Idle", .length = 2.0f, .looping = true}}}});
    // Seen from its left: the left arm and hand in red, the left leg and shoe in green, the rest grey.
    const Vec3 position{0, -0.9f, 3.6f};
    engine::CharacterModel& model = stand(position, -90.0f);
    paint(model, {CharacterPart::LEFT_ARM, CharacterPart::LEFT_HAND}, Color::red());
    paint(model, {CharacterPart::LEFT_LEG, CharacterPart::LEFT_SHOE}, Color::green());
    auto& animator = model.object().add_component<engine::Animator>(controller);
    const Vec3 forward = model.object().local_rotation().rotate(Vec3::forward());
    const float ahead = camera.world_to_screen(position + forward).x - camera.world_to_screen(position).x;
    ASSERT_GT(std::fabs(ahead), 50.0f) << "the character is seen from the side";

    const struct Case {
        const char* state;
        float normalized_time;
        int hand; ///< +1: the left hand swings ahead of the shoulder, −1: behind, 0: hangs below it
    } cases[] = {
        {"Walking", 0.25f, -1}, // the left leg steps forwards while its arm swings back
        {"Walking", 0.75f, +1},
        {"Walking", 1.25f, -1}, // the walk loops
        {"Idle", 0.5f, 0},      // a breath, no swing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.normalized_time));
        animator.play(c.state, 0, c.normalized_time);
        animator.speed = 0.0f; // hold the pose for the frame
        draw();
        const Blob arm = blob(reddish);
        const Blob leg = blob(greenish);
        ASSERT_GT(arm.count, 100);
        ASSERT_GT(leg.count, 100);
        // Offsets of the hand from the shoulder and of the foot from the hip, in pixels towards the front.
        const float hand = (arm.bottom_x - arm.top_x) * (ahead > 0 ? 1.0f : -1.0f);
        const float foot = (leg.bottom_x - leg.top_x) * (ahead > 0 ? 1.0f : -1.0f);
        if (c.hand == 0) {
            EXPECT_LT(std::fabs(hand), 6.0f);
            EXPECT_LT(std::fabs(foot), 12.0f); // the shoe reaches forwards of the leg
        } else {
            EXPECT_GT(hand * float(c.hand), 15.0f) << "hand " << hand;
            EXPECT_LT(foot * float(c.hand), -15.0f) << "foot " << foot;
        }
    }
}

TEST_F(CharacterDrawingTest, TheFaceLooksWhereTheCharacterFaces) {
    const struct Case {
        const char* name;
        float yaw;
        int fewest; ///< face pixels, at least and at most
        int most;
    } cases[] = {
        {"facing the camera", 180.0f, 60, 100000},
        {"seen from its side", 90.0f, 1, 50}, // the edge of one eye
        {"back to the camera", 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::CharacterModel& model = stand({0, -1.5f, 2.4f}, c.yaw);
        paint(model, {CharacterPart::FACE}, Color::blue());
        draw();
        const int face = blob(bluish).count;
        EXPECT_GE(face, c.fewest);
        EXPECT_LE(face, c.most);
        world.remove(model.object());
    }
}

TEST_F(CharacterDrawingTest, ACrowdOfAnySizeInAnyColoursIsOneInstancedDraw) {
    camera_node.set_local_position({0, 12, -4});
    camera_node.set_local_rotation(engine::Quat::euler({45, 0, 0}));
    std::optional<int> draws_for_one;
    for (const int crowd : {1, 40, 1000}) {
        SCOPED_TRACE(crowd);
        std::vector<engine::Object*> placed;
        for (int i = 0; i < crowd; ++i) {
            // Packed in view and near the camera, so that every one is drawn up close; each in its own jacket.
            engine::CharacterModel& model =
                stand({float(i % 40) * 0.15f - 3.0f, 0.0f, 7.0f + float(i / 40) * 0.3f}, float(i * 37 % 360));
            model.blob_shadow = true;
            paint(model, {CharacterPart::JACKET}, {float(i % 7) / 7.0f, float(i % 11) / 11.0f, 0.5f, 1.0f});
            placed.push_back(&model.object());
        }
        draw();
        const engine::DrawStats& stats = client.stats();
        EXPECT_EQ(stats.instances, size_t(crowd));
        EXPECT_EQ(stats.triangles, size_t(crowd) * engine::make_character().triangle_count()) << "all near";
        if (!draws_for_one) {
            draws_for_one = stats.draw_calls;
            EXPECT_EQ(stats.draw_calls, 2) << "the characters and their shadows";
        }
        EXPECT_EQ(stats.draw_calls, *draws_for_one);
        for (engine::Object* node : placed) {
            world.remove(*node);
        }
        world.step(1.0f / 60.0f);
    }
}

} // namespace
