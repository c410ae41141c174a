// Ray casts, sphere overlaps, the character controller and body movement.

#include "Physics_Scene.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <functional>

using engine::Vec3;
using physics_test::PhysicsScene;

namespace {

// A row of colliders along the x axis, so that a ray on that axis meets them in a known order.
// Their extents on the axis are Near 1.5 to 2.5, Zone 3.5 to 4.5, Far 5.5 to 6.5 and Turned about
// 7.29 to 8.71, since its corners lie on the axis. Moving one changes the distances the tests
// expect.
class Queries : public PhysicsScene {
  protected:
    void SetUp() override {
        box("Near", {2, 0, 0}, {1, 1, 1});
        box("Zone", {4, 0, 0}, {1, 1, 1}, true);
        engine::Object& far = sphere("Far", {6, 0, 0}, 0.5f, false);
        // Far alone leaves the default layer in this set-up, so one mask bit is enough to pick it
        // out or drop it.
        far.layer = 3;
        box("Turned", {8, 0, 0}, {1, 1, 1}, false, 45);
        // Three units off the axis, so the rays along it pass this sphere by; it is there for the
        // sphere queries.
        sphere("Aside", {4, 3, 0}, 0.5f, false);
    }
    // Keeps the order of the hits, because nearest first is part of what the ray tests check.
    static std::vector<std::string> names(const std::vector<engine::RaycastHit>& hits) {
        std::vector<std::string> result;
        for (const auto& hit : hits) {
            result.push_back(hit.collider->object().name);
        }
        return result;
    }
    static std::vector<std::string> names(std::vector<engine::Collider*> found) {
        std::vector<std::string> result;
        for (const engine::Collider* collider : found) {
            result.push_back(collider->object().name);
        }
        // Sorted by name, so the expected lists do not depend on the order in which the query
        // found the colliders.
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(Queries, RayReturnsEveryHitNearestFirst) {
    // The direction has length 3 but the expected distances are in world units, so the query has
    // to normalise it. From x = 10, Turned's corner at 8 + sqrt(0.5) gives 2 - sqrt(0.5), about
    // 1.29, and Far's surface at 6.5 gives 3.5.
    const auto hits = physics.raycast_all({10, 0, 0}, {-3, 0, 0}, 20);
    ASSERT_EQ(names(hits), (std::vector<std::string>{"Turned", "Far", "Zone", "Near"}));
    const float expected[] = {2.0f - std::sqrt(0.5f), 3.5f, 5.5f, 7.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, expected[i], 1e-4f) << hits[i].collider->object().name;
        EXPECT_NEAR(hits[i].point.x, 10.0f - expected[i], 1e-4f);
    }
    // Zone is entered through its face at x = 4.5, and the normal points back towards the ray's
    // origin.
    EXPECT_NEAR(hits[2].normal.x, 1.0f, 1e-5f);
}

TEST_F(Queries, RayFiltersByLayerTriggerAndLength) {
    // The mask drops Far on layer 3, and the final false drops the trigger Zone.
    EXPECT_EQ(names(physics.raycast_all({0, 0, 0}, {1, 0, 0}, 20, ~(1u << 3), false)),
              (std::vector<std::string>{"Near", "Turned"}));
    // Near begins at 1.5 and Zone at 3.5, within the length of 5; Far begins at 5.5, just beyond
    // it.
    EXPECT_EQ(names(physics.raycast_all({0, 0, 0}, {1, 0, 0}, 5.0f, engine::ALL_LAYERS, true)),
              (std::vector<std::string>{"Near", "Zone"}));
    EXPECT_EQ(names(physics.raycast_all({0, 0, 0}, {1, 0, 0}, 20, 1u << 3)), (std::vector<std::string>{"Far"}));
    // A zero direction has no heading, and the query must answer it with no hits.
    EXPECT_TRUE(physics.raycast_all({0, 0, 0}, {0, 0, 0}, 20).empty());
    // Starting inside a collider does not hit it.
    EXPECT_EQ(names(physics.raycast_all({2, 0, 0}, {1, 0, 0}, 3)), (std::vector<std::string>{"Zone"}));
}

TEST_F(Queries, SphereOverlapFiltersByLayerAndTrigger) {
    // Zone's face and Far's surface are both 0.5 from the centre. The next nearest, Turned, is
    // about 2.29 away, well outside the radius of 1.2.
    EXPECT_EQ(names(physics.overlap_sphere({5, 0, 0}, 1.2f)), (std::vector<std::string>{"Far", "Zone"}));
    EXPECT_EQ(names(physics.overlap_sphere({5, 0, 0}, 1.2f, engine::ALL_LAYERS, false)),
              (std::vector<std::string>{"Far"}));
    EXPECT_EQ(names(physics.overlap_sphere({5, 0, 0}, 1.2f, 1u << 0)), (std::vector<std::string>{"Zone"}));
    // A gap between colliders: Zone's edge is about 1.12 away, and the surfaces of Far and Aside
    // about 1.30.
    EXPECT_TRUE(physics.overlap_sphere({5, 1.5f, 0}, 0.4f).empty());
    // Aside's centre is 0.8 away, less than the two radii together, 0.9.
    EXPECT_TRUE(physics.check_sphere({4, 2.2f, 0}, 0.4f));
}

// Queries on some layers look only at those layers' colliders, through an index that must follow layer
// writes, colliders coming and going, and disabling, between physics steps as well. The walk over every
// collider (a query on all layers) filtered afterwards is the reference, order of equal distances included.
TEST_F(Queries, QueriesOnSomeLayersAnswerAsAWalkOverAllWouldAfterEachChange) {
    engine::Object& twin = sphere("Twin", {6, 0, 0}, 0.5f, false); // level with Far: equal distances
    twin.layer = 4;
    const auto on_layers = [](std::vector<engine::Collider*> found, uint32_t mask) {
        std::vector<engine::Collider*> kept;
        for (engine::Collider* collider : found) {
            if (((1u << collider->object().layer) & mask) != 0) {
                kept.push_back(collider);
            }
        }
        return kept;
    };
    // Returns colliders in hit order, as ray below does. The two lists are compared unsorted, so
    // ties are checked too: Far and Twin both begin at distance 5.5.
    const auto ray_reference = [&](uint32_t mask) {
        std::vector<engine::Collider*> found;
        for (const auto& hit : physics.raycast_all({0, 0, 0}, {1, 0, 0}, 20, engine::ALL_LAYERS, true)) {
            found.push_back(hit.collider);
        }
        return on_layers(found, mask);
    };
    const auto ray = [&](uint32_t mask) {
        std::vector<engine::Collider*> found;
        for (const auto& hit : physics.raycast_all({0, 0, 0}, {1, 0, 0}, 20, mask, true)) {
            found.push_back(hit.collider);
        }
        return found;
    };
    engine::Object& near = *world.find("Near");
    engine::Collider& near_collider = *near.get_component<engine::Collider>();
    // The changes add up: each runs on the scene left by those before it. Queries follow at once,
    // and only the change that calls step() gives the index a physics step in between.
    const std::function<void()> changes[] = {
        [] {},
        [&] { near.layer = 3; },
        [&] { world.find("Turned")->layer = 4; },
        [&] {
            sphere("Late", {7, 0, 0}, 0.5f, false).layer = 3;
        },
        [&] { world.remove(*world.find("Far")); },
        [&] { near_collider.set_enabled(false); },
        [&] {
            sphere("Reused", {9, 0, 0}, 0.5f, true);
        }, // may take the disabled collider's slot
        [&] { near_collider.set_enabled(true); },
        [&] { step(); },
        [&] { near.layer = 40; }, // outside 0..31: never found
    };
    // Single layers, pairs of layers, and an empty mask, which must find nothing.
    const uint32_t masks[] = {1u << 0, 1u << 3, 1u << 4, (1u << 3) | (1u << 4), (1u << 0) | (1u << 4), 0u};
    for (size_t change = 0; change < std::size(changes); ++change) {
        changes[change]();
        for (const uint32_t mask : masks) {
            EXPECT_EQ(ray(mask), ray_reference(mask)) << "after change " << change << ", mask " << mask;
            EXPECT_EQ(physics.overlap_sphere({5, 0, 0}, 5.0f, mask),
                      on_layers(physics.overlap_sphere({5, 0, 0}, 5.0f), mask))
                << "after change " << change << ", mask " << mask;
        }
    }
    // What remains on layers 3 and 4: Twin at 5.5, Late at 6.5 and Turned at about 7.29. Far has
    // been removed and Near has moved to layer 40.
    EXPECT_EQ(names(physics.raycast_all({0, 0, 0}, {1, 0, 0}, 20, (1u << 3) | (1u << 4))),
              (std::vector<std::string>{"Twin", "Late", "Turned"}));
}

class Movement : public PhysicsScene {
  protected:
    // The controller's centre is one unit above the object's position, which puts that position at
    // the feet: the tests expect y = 0 for a hero standing on ground whose top is at y = 0.
    engine::Object& hero_at(Vec3 position) {
        engine::Object& hero = make("Hero", position);
        hero.add_component<engine::CharacterController>(engine::CharacterControllerDesc{.centre = {0, 1, 0}});
        return hero;
    }
    engine::CharacterController& controller_of(engine::Object& hero) {
        return *hero.get_component<engine::CharacterController>();
    }
};

TEST_F(Movement, ControllerLandsOnTheGroundAndStaysGrounded) {
    box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    engine::Object& hero = hero_at({0, 1, 0});
    auto& controller = controller_of(hero);
    // The first move goes from 1 to 0.4 and touches nothing, so no collision flag is set. The
    // second would end at -0.2 and is stopped by the ground at 0.
    EXPECT_EQ(controller.move({0, -0.6f, 0}), 0);
    EXPECT_FALSE(controller.is_grounded());
    controller.move({0, -0.6f, 0});
    EXPECT_TRUE(controller.is_grounded());
    EXPECT_NEAR(hero.position().y, 0.0f, 1e-4f);
    // Thirty moves of 0.1 make x = 3. The small downward part presses the hero onto the ground in
    // each move, and must neither sink it nor slow it.
    for (int i = 0; i < 30; ++i) {
        controller.move({0.1f, -0.02f, 0});
    }
    EXPECT_TRUE(controller.is_grounded());
    EXPECT_NEAR(hero.position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(hero.position().y, 0.0f, 1e-4f);
}

TEST_F(Movement, ControllerSlidesAlongAWall) {
    box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    box("Wall", {2, 1, 0}, {1, 4, 40}, false, 0);
    engine::Object& hero = hero_at({0, 0, 0});
    auto& controller = controller_of(hero);
    uint8_t flags = 0;
    // Free motion would reach 20 * 0.2 = 4 on both axes. The wall takes away only the x part, so z
    // must still arrive at 4. The flags kept are those of the last move, made while already
    // against the wall.
    for (int i = 0; i < 20; ++i) {
        flags = controller.move({0.2f, -0.01f, 0.2f});
    }
    EXPECT_NEAR(hero.position().x, 1.0f, 1e-3f); // wall face at 1.5, radius 0.5
    EXPECT_NEAR(hero.position().z, 4.0f, 1e-3f);
    EXPECT_NE(flags & engine::COLLISION_SIDES, 0);
    EXPECT_TRUE(controller.is_grounded());
}

TEST_F(Movement, ControllerClimbsLowStepsButNotHighOnes) {
    box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    // Step has its top at 0.2 and Ledge at 1.0, and both have their near face at x = 2. One hero
    // walks at z = 0, where only Step is in the way; the other at z = 5, the middle of Ledge.
    box("Step", {3, 0.1f, 0}, {2, 0.2f, 10});
    box("Ledge", {3, 0.5f, 5}, {2, 1.0f, 2});
    engine::Object& low = hero_at({0, 0, 0});
    for (int i = 0; i < 30; ++i) {
        controller_of(low).move({0.1f, -0.05f, 0});
    }
    // The rounded bottom rides up the edge, so a little of the push is spent climbing.
    EXPECT_GT(low.position().x, 2.5f);
    EXPECT_NEAR(low.position().y, 0.2f, 1e-3f);
    EXPECT_TRUE(controller_of(low).is_grounded());

    engine::Object& high = hero_at({0, 0, 5});
    for (int i = 0; i < 30; ++i) {
        controller_of(high).move({0.1f, -0.05f, 0});
    }
    // Stopped at Ledge's face: 2 less the radius of 0.5. Unhindered, the thirty moves would have
    // ended at 3.
    EXPECT_NEAR(high.position().x, 1.5f, 1e-3f);
    EXPECT_NEAR(high.position().y, 0.0f, 1e-3f);
}

// Kinematic bodies (as navigation agents move them) crowd a controller against a 1-unit wall every frame.
// With nowhere to go the controller may overlap the bodies, but never the wall, let alone pass through it.
TEST_F(Movement, ControllerSqueezedByBodiesAgainstAThinWallStaysOnItsSide) {
    struct Rival {
        Vec3 from;
        Vec3 to;
    };
    struct Case {
        const char* name;
        Vec3 hero;
        Vec3 step; // the controller's own motion per frame
        std::vector<Rival> rivals;
        bool corner; // a second wall across x = 0..1 as well
    };
    // Each rival ends too close to leave the hero room. In the first case the rival stops at z =
    // -0.55, and clearing it forwards would put the hero at -0.55 + 0.5 + 0.5 = 0.45, inside the
    // wall that begins at 0.
    const std::vector<Case> cases = {
        {"one rival head on", {0, 0, -1}, {0, -0.02f, 0}, {{{0, 1, -3}, {0, 1, -0.55f}}}, false},
        {"two rivals from both sides",
         {0, 0, -1},
         {0, -0.02f, 0.05f},
         {{{-0.8f, 1, -3}, {-0.3f, 1, -0.55f}}, {{0.8f, 1, -3}, {0.3f, 1, -0.55f}}},
         false},
        {"two rivals into a corner",
         {-1, 0, -1},
         {0.05f, -0.02f, 0.05f},
         {{{-3, 1, -2.2f}, {-0.55f, 1, -1.0f}}, {{-2.2f, 1, -3}, {-1.0f, 1, -0.55f}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per case, apart from the fixture's own, so that no walls or rivals carry over
        // from one case to the next.
        engine::World scene;
        auto solid_box = [&scene](Vec3 position, Vec3 size) {
            engine::Object& object = scene.create_object("Wall");
            object.set_position(position);
            object.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.size = size});
        };
        solid_box({0, -0.5f, 0}, {50, 1, 50});
        solid_box({0, 1.5f, 0.5f}, {20, 3, 1}); // faces at z = 0 and z = 1
        if (c.corner) {
            solid_box({0.5f, 1.5f, 0}, {1, 3, 20});
        }
        engine::Object& hero = scene.create_object("Hero");
        hero.set_position(c.hero);
        auto& controller =
            hero.add_component<engine::CharacterController>(engine::CharacterControllerDesc{.centre = {0, 1, 0}});
        std::vector<engine::Object*> rivals;
        for (const Rival& rival : c.rivals) {
            engine::Object& body = scene.create_object("Rival");
            body.set_position(rival.from);
            body.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.radius = 0.5f});
            body.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
            rivals.push_back(&body);
        }
        // The first rival covers 2.45 units at 0.1 per frame and arrives in the 25th frame, so
        // most of the 90 frames test lasting pressure rather than the approach.
        for (int frame = 0; frame < 90; ++frame) {
            for (size_t i = 0; i < rivals.size(); ++i) {
                const Vec3 to_target = c.rivals[i].to - rivals[i]->position();
                const float length = to_target.length();
                // Goes 0.1 towards the target, or straight onto it when no more than that is left.
                // This prevents overshooting, and a rival already at its target never divides by a
                // length of zero.
                rivals[i]->set_position(length > 0.1f ? rivals[i]->position() + to_target * (0.1f / length)
                                                      : c.rivals[i].to);
            }
            // The order matters: rivals are placed, the physics step runs, and then the controller
            // moves among the bodies where they now stand.
            scene.step(1.0f / 60.0f);
            controller.move(c.step);
            ASSERT_LE(hero.position().z, -0.5f + 1e-3f) << "frame " << frame; // radius 0.5 off the face
            if (c.corner) {
                ASSERT_LE(hero.position().x, -0.5f + 1e-3f) << "frame " << frame;
            }
            ASSERT_GE(hero.position().y, -1e-3f) << "frame " << frame;
        }
    }
}

TEST_F(Movement, ControllerMisuseIsWarnedOnceAndIgnored) {
    // Created before the moves, so that their warnings are captured.
    engine::LogCapture log;
    engine::Object& hero = hero_at({0, 0, 0});
    auto& controller = controller_of(hero);
    // Neither a NaN nor an infinite motion may reach the position. The two refusals together must
    // leave a single log entry.
    controller.move({std::nanf(""), 0, 0});
    controller.move({0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(hero.position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(log.count(engine::LogItem::PHYSICS_CONTROLLER_REFUSED), 1);
}

TEST_F(Movement, BodiesMoveByVelocityFallWithGravityAndRestOnStaticSolids) {
    box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    engine::Object& drifter = sphere("Drifter", {0, 5, 0}, 0.5f, false);
    drifter.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.velocity = {1, 0, 0}});
    engine::Object& faller = sphere("Faller", {5, 3, 0}, 0.5f, false);
    auto& body = faller.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.use_gravity = true});
    engine::Object& held = sphere("Held", {-5, 3, 0}, 0.5f, false);
    held.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.velocity = {1, 0, 0}, .is_kinematic = true});
    // 120 steps of 1/60 s are two seconds, so Drifter at 1 unit per second ends at x = 2, and
    // stays at y = 5 because gravity is off unless asked for. Held has the same velocity but is
    // kinematic, so it must not move.
    for (int i = 0; i < 120; ++i) {
        physics.step(1.0f / 60.0f);
    }
    EXPECT_NEAR(drifter.position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(drifter.position().y, 5.0f, 1e-6f);
    // Faller rests with its centre one radius above the ground's top at y = 0.
    EXPECT_NEAR(faller.position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(body.velocity.y, 0.0f, 0.2f);
    EXPECT_EQ(held.position(), (Vec3{-5, 3, 0}));
    // Resting on the ground for many steps must still give one "hit Ground", not one per step.
    EXPECT_EQ(events(faller), std::vector<std::string>{"hit Ground"});
}

} // namespace
