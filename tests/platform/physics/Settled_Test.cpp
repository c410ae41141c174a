// Kept shapes and the settled grid: every query and contact answers as a fresh walk over all colliders
// would, whatever changed since the storeys settled.

#include "Physics_Scene.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/Narrow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

using engine::Vec3;
using physics_test::PhysicsScene;

namespace {

// One ray hit in a form shared by the engine's answer and the reference walk. Equality is exact,
// floats included, so a shortcut in the engine has to give the same bits as testing the fresh
// shape, not merely a close value.
struct Hit {
    const engine::Collider* collider;
    float distance;
    Vec3 point;
    Vec3 normal;
    bool operator==(const Hit& other) const {
        return collider == other.collider && distance == other.distance && point == other.point &&
               normal == other.normal;
    }
};

// Text for failure messages only. std::to_string prints six decimals, so two lists that differ by
// less can look the same here and still compare unequal.
std::string describe(const std::vector<Hit>& hits) {
    std::string text;
    for (const Hit& hit : hits) {
        text += hit.collider->object().name + "@" + std::to_string(hit.distance) + " ";
    }
    return text;
}

// Compares the engine's queries and contact count with plain walks over the colliders list.
// SetUp() builds and settles the scene, the walk_ methods compute the reference from freshly made
// shapes, and expect_as_walk() runs both sides. The walks know only what went through keep(), so a
// collider a query can reach but keep() never saw shows up as a mismatch.
class Settled : public PhysicsScene {
  protected:
    // In order of creation, which the last test relies on. The pointers are not owned.
    std::vector<engine::Collider*> colliders;
    engine::Object* block = nullptr;  // a parent of storeys
    engine::Object* storey = nullptr; // one of them
    engine::Object* tower = nullptr;  // a root storey
    engine::Object* walker = nullptr; // a body moved by the test
    engine::Object* runner = nullptr; // a crowd's trigger moved by the test

    void SetUp() override {
        // A small city: rows of stacked storeys, some turned, a few under a shared parent, a ground wider
        // than any grid cell, static triggers, and movers among them.
        keep(box("Ground", {0, -0.5f, 0}, {200, 1, 200}));
        // The block has no collider of its own; it only carries the B pieces, whose world shapes
        // change when it moves.
        block = &world.create_object("Block");
        block->set_position({-12, 0, 6});
        for (int x = 0; x < 6; ++x) {
            for (int z = 0; z < 5; ++z) {
                for (int level = 0; level < 3; ++level) {
                    const std::string name = "S" + std::to_string(x) + std::to_string(z) + std::to_string(level);
                    // Columns stand 7 apart, and levels are 3 high with centres at 1.5, 4.5 and
                    // 7.5, so the storeys of a column touch. S231 is x = 2, z = 3, level 1, at
                    // (-4, 4.5, 7). Columns where x + z divides by 3 are turned by 30 degrees.
                    engine::Object& piece = box(name, {x * 7.0f - 18, level * 3.0f + 1.5f, z * 7.0f - 14},
                                                {3.0f + x * 0.5f, 3, 2.5f + z}, false, (x + z) % 3 == 0 ? 30.0f : 0.0f);
                    keep(piece);
                }
            }
        }
        for (int i = 0; i < 4; ++i) {
            engine::Object& piece = box("B" + std::to_string(i), {0, 0, 0}, {2, 2, 2});
            piece.set_parent(block, false);
            // Written after the parent is set, so that it counts from the block: B1 stands at (-12
            // + 2.5, 1, 6) = (-9.5, 1, 6) in the world.
            piece.set_local_position({i * 2.5f, 1, 0});
            keep(piece);
        }
        storey = world.find("B1");
        tower = world.find("S231");
        keep(box("Zone", {3, 1, 3}, {4, 2, 4}, true));
        keep(sphere("Pit", {-3, 0.5f, 10}, 2.0f, true));
        walker = &sphere("Walker", {1, 1, -1}, 0.5f, false);
        // Walker has a body and Runner has none. walk_contacts() therefore counts Walker's pairs
        // with solids, but Runner's with the static scene only while it is a trigger.
        walker->add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
        keep(*walker);
        runner = &sphere("Runner", {-5, 1, 1}, 0.4f, true);
        keep(*runner);
        for (int i = 0; i < 40; ++i) {
            step(); // long enough for the storeys to settle
        }
    }

    // Call it once for each object with a collider: a second call would make the walks count that
    // object's colliders twice.
    void keep(engine::Object& object) {
        for (engine::Collider* collider : object.get_components<engine::Collider>()) {
            colliders.push_back(collider);
        }
    }

    // Whether a query with this mask may see the collider at all. Disabled or inactive colliders
    // and objects waiting for removal are out from the moment of the change. The layer range is
    // tested before the shift, since shifting a 32-bit value by a negative count or by 32 and more
    // is undefined.
    [[nodiscard]] bool counts(const engine::Collider& collider, uint32_t mask, bool triggers) const {
        const int layer = collider.object().layer;
        return collider.is_active_and_enabled() && !collider.object().removal_pending() && layer >= 0 && layer < 32 &&
               ((1u << layer) & mask) != 0 && (triggers || !collider.is_trigger);
    }

    // The reference: every collider's shape made afresh, tested one by one.
    [[nodiscard]] std::vector<Hit> walk_ray(Vec3 origin, Vec3 direction, float length, uint32_t mask,
                                            bool triggers) const {
        std::vector<Hit> hits;
        // The distance is measured along the unit vector, so the hit point below is right for
        // directions of any length but zero.
        const Vec3 unit = direction.normalized();
        for (const engine::Collider* collider : colliders) {
            const engine::WorldShape shape = collider->world_shape();
            float distance = 0.0f;
            Vec3 normal;
            if (counts(*collider, mask, triggers) && shape.is_valid() &&
                engine::physics_detail::ray_hit(shape, origin, unit, length, distance, normal)) {
                // The point is computed from the unit direction here, and Hit compares it exactly,
                // so another order of operations could fail the test by a last bit.
                hits.push_back({collider, distance, origin + unit * distance, normal});
            }
        }
        return sorted(hits);
    }
    [[nodiscard]] std::vector<const engine::Collider*> walk_sphere(Vec3 centre, float radius, uint32_t mask,
                                                                   bool triggers) const {
        // The sphere is tested as a shape of its own, a centre and a radius with all else left at
        // the defaults.
        engine::WorldShape probe;
        probe.centre = centre;
        probe.radius = radius;
        std::vector<const engine::Collider*> found;
        for (const engine::Collider* collider : colliders) {
            const engine::WorldShape shape = collider->world_shape();
            if (counts(*collider, mask, triggers) && shape.is_valid() &&
                engine::physics_detail::shapes_touch(probe, shape, 0.0f)) {
                found.push_back(collider);
            }
        }
        // Sorted by address, since only membership is compared here; the caller sorts the engine's
        // answer the same way.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Touching pairs as the contact step defines them, counted over all pairs.
    [[nodiscard]] size_t walk_contacts() const {
        size_t touching = 0;
        for (size_t i = 0; i < colliders.size(); ++i) {
            // Starting at i + 1 visits each pair once and never pairs a collider with itself.
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                const engine::Collider& a = *colliders[i];
                const engine::Collider& b = *colliders[j];
                if (!counts(a, engine::ALL_LAYERS, true) || !counts(b, engine::ALL_LAYERS, true)) {
                    continue;
                }
                const bool trigger = a.is_trigger || b.is_trigger;
                // Two solids without a body are no contact, even when they touch. Without this
                // rule the stacked storeys, which meet at y = 3 and y = 6, would all be counted.
                const bool moving = a.attached_body() != nullptr || b.attached_body() != nullptr;
                const engine::WorldShape sa = a.world_shape();
                const engine::WorldShape sb = b.world_shape();
                // Colliders belonging to the same body object are no contact of each other, and
                // the layers must be allowed to collide.
                if ((trigger || moving) && &a.body_object() != &b.body_object() &&
                    physics.layers_collide(a.object().layer, b.object().layer) && sa.is_valid() && sb.is_valid() &&
                    engine::physics_detail::shapes_touch(sa, sb, trigger ? 0.0f : 0.01f)) {
                    ++touching;
                }
            }
        }
        return touching;
    }

    // Orders hits by distance and then by address. This hides the order in which equal distances
    // came from the engine, which the last test of the file checks instead.
    static std::vector<Hit> sorted(std::vector<Hit> hits) {
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            return std::tie(a.distance, a.collider) < std::tie(b.distance, b.collider);
        });
        return hits;
    }
    // Turns the engine's hits into Hit and sorts them as walk_ray() does, so the two lists can be
    // compared directly.
    [[nodiscard]] std::vector<Hit> ray(Vec3 origin, Vec3 direction, float length, uint32_t mask, bool triggers) const {
        std::vector<Hit> hits;
        for (const engine::RaycastHit& hit : physics.raycast_all(origin, direction, length, mask, triggers)) {
            hits.push_back({hit.collider, hit.distance, hit.point, hit.normal});
        }
        return sorted(hits);
    }

    // Rays in sixteen headings (short, as a look-ahead, and across the city) and spheres, from a few places;
    // rays on one or two layers (the camera's rays on the buildings' layer go by the layer index and the
    // settled grid together), and on every layer.
    void expect_as_walk(const std::string& when) {
        // In the scene as built, some eyes lie inside colliders: the first in B0, the third in the
        // trigger Zone and the fourth in Walker. The last stands outside the rows of storeys.
        const Vec3 eyes[] = {{-12, 1, 6}, {-15, 4, -14}, {3, 1, 3}, {1, 1, -1}, {-4, 5.5f, 1}, {25, 1, 25}};
        // The first query after a change is on one layer, so that path is the one to notice the change.
        const uint32_t masks[] = {1u << engine::LAYER_DEFAULT, 1u << 3,
                                  (1u << 3) | (1u << engine::LAYER_IGNORE_RAYCAST), engine::ALL_LAYERS};
        for (const Vec3 eye : eyes) {
            for (int i = 0; i < 16; ++i) {
                const float angle = static_cast<float>(i) * engine::PI / 8.0f;
                // Every fourth heading dips, so rays also meet the ground: from y = 1 it is
                // reached after about 3.5 units, within the short length of 4. The dip makes the
                // vector longer than 1, so normalising is tested too.
                const Vec3 heading{std::cos(angle), i % 4 == 1 ? -0.3f : 0.0f, std::sin(angle)};
                for (const float length : {4.0f, 60.0f}) {
                    for (const bool triggers : {false, true}) {
                        for (const uint32_t mask : masks) {
                            const std::vector<Hit> found = ray(eye, heading, length, mask, triggers);
                            const std::vector<Hit> expected = walk_ray(eye, heading, length, mask, triggers);
                            ASSERT_EQ(found, expected) << when << ", layers " << mask << ": found " << describe(found)
                                                       << "; expected " << describe(expected);
                        }
                    }
                }
            }
            // A batch of rays answers as the rays one by one.
            for (const uint32_t mask : masks) {
                std::vector<engine::Ray> rays;
                for (int i = 0; i < 16; ++i) {
                    const float angle = static_cast<float>(i) * engine::PI / 8.0f;
                    rays.push_back({eye, {std::cos(angle), i % 4 == 1 ? -0.3f : 0.0f, std::sin(angle)}, 60.0f});
                }
                std::vector<std::vector<engine::RaycastHit>> batch;
                physics.raycast_each(rays, mask, true, batch);
                // Checked first, because batch[i] is read below as the answer to rays[i].
                ASSERT_EQ(batch.size(), rays.size());
                for (size_t i = 0; i < rays.size(); ++i) {
                    std::vector<Hit> found;
                    for (const engine::RaycastHit& hit : batch[i]) {
                        found.push_back({hit.collider, hit.distance, hit.point, hit.normal});
                    }
                    const engine::Ray& r = rays[i];
                    ASSERT_EQ(sorted(found), walk_ray(r.origin, r.direction, r.length, mask, true))
                        << when << ", a batch on layers " << mask;
                }
            }
            for (const float radius : {1.0f, 4.0f}) {
                for (const bool triggers : {false, true}) {
                    std::vector<engine::Collider*> found =
                        physics.overlap_sphere(eye, radius, engine::ALL_LAYERS, triggers);
                    std::sort(found.begin(), found.end());
                    // Copied into pointers to const, because vectors of different element types
                    // cannot be compared.
                    const std::vector<const engine::Collider*> kept(found.begin(), found.end());
                    ASSERT_EQ(kept, walk_sphere(eye, radius, engine::ALL_LAYERS, triggers)) << when;
                }
            }
        }
    }
};

TEST_F(Settled, QueriesAndContactsAnswerAsAFreshWalkAfterEachChange) {
    // These three boxes are on objects that no change below removes, so the references can be held
    // throughout. The other storeys are looked up by name when their change runs.
    engine::BoxCollider& storey_box = *storey->get_component<engine::BoxCollider>();
    engine::BoxCollider& tower_box = *tower->get_component<engine::BoxCollider>();
    engine::BoxCollider& settled_box = *world.find("S041")->get_component<engine::BoxCollider>();
    engine::Object& other_parent = world.create_object("Other_Block");
    other_parent.set_position({20, 0, -20});
    // Each change is seen by the next query, with no step in between, then by a step's contacts.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a storey moved",
         [&] {
             tower->set_position({-4, 4.5f, 1});
         }},
        {"a parent of storeys moved",
         [&] {
             // Writes only the parent: the four B pieces shift by (1, 0, 1) without being touched
             // themselves.
             block->set_position({-11, 0, 7});
         }},
        {"a storey turned",
         [&] {
             storey->set_local_rotation(engine::Quat::euler({0, 25, 0}));
         }},
        {"a storey scaled",
         [&] {
             storey->set_local_scale({1, 2, 1.5f});
         }},
        {"a moved storey's size written",
         [&] {
             tower_box.size = {6, 3, 6};
         }},
        {"a settled storey's size written",
         [&] {
             world.find("S021")->get_component<engine::BoxCollider>()->size = {9, 3, 2};
         }},
        {"a settled storey's centre written",
         [&] {
             world.find("S031")->get_component<engine::BoxCollider>()->centre = {0, 1, 2};
         }},
        {"a settled storey became a trigger", [&] { settled_box.is_trigger = true; }},
        {"and solid again", [&] { settled_box.is_trigger = false; }},
        {"a moved storey became a trigger", [&] { storey_box.is_trigger = true; }},
        {"a crowd's trigger became solid", [&] { runner->get_component<engine::Collider>()->is_trigger = false; }},
        {"and a trigger again", [&] { runner->get_component<engine::Collider>()->is_trigger = true; }},
        {"a storey on another layer", [&] { world.find("S000")->layer = 3; }},
        {"a storey reparented", [&] { world.find("S110")->set_parent(&other_parent, false); }},
        {"a storey's local pose written",
         [&] {
             world.find("S120")->set_local_pose({{-5, 2, -6}, {}, {1, 1, 1}});
         }},
        {"a storey added",
         [&] {
             // Passed to keep() at once, or the queries would find a collider the walk does not
             // know.
             keep(box("Late", {-4, 1, -4}, {2, 2, 2}));
         }},
        {"a storey disabled", [&] { world.find("S200")->get_component<engine::Collider>()->set_enabled(false); }},
        {"a storey deactivated", [&] { world.find("S300")->set_active(false); }},
        {"a storey removed", [&] { world.remove(*world.find("S010")); }},
        {"the movers moved",
         [&] {
             // Puts Walker inside B0, which has stood at (-11, 1, 7) since its parent moved, so a
             // moving body now touches a storey.
             walker->set_position({-10.5f, 1, 6.5f});
             runner->set_position({-15, 1.5f, -14});
         }},
        // A still trigger's contacts with settled storeys are kept from step to step: each of these must end
        // or start them as a fresh walk would.
        {"the crowd's trigger against a storey",
         [&] {
             // S020's face is at x = -18 + 1.5 = -16.5, 0.2 from Runner's centre. With a radius of
             // 0.4 the two overlap.
             runner->set_position({-16.3f, 1.5f, 0});
         }},
        {"and kept there", [] {}},
        {"its storey on another layer", [&] { world.find("S020")->layer = 4; }},
        {"the two layers set apart", [&] { physics.set_layer_collision(engine::LAYER_DEFAULT, 4, false); }},
        {"and together again", [&] { physics.set_layer_collision(engine::LAYER_DEFAULT, 4, true); }},
        {"the trigger on a layer set apart from it",
         [&] {
             // Layers 5 and 4 are set apart while Runner is still on the default layer, so it is
             // the write to Runner's layer that must end the contact.
             physics.set_layer_collision(5, 4, false);
             runner->layer = 5;
         }},
        {"and back", [&] { runner->layer = engine::LAYER_DEFAULT; }},
        {"the trigger moved off it a hair",
         [&] {
             // The gap to the face is now 0.61, more than the radius of 0.4, so the contact ends;
             // the next change starts it again.
             runner->set_position({-15.89f, 1.5f, 0});
         }},
        {"and on again",
         [&] {
             runner->set_position({-16.3f, 1.5f, 0});
         }},
        {"its storey's size written",
         [&] {
             // Narrows S020 from 3 to 2, which draws its face back to x = -17. Runner, unmoved, is
             // now 0.7 away and loses the contact, until the later change of its radius to 1.0
             // reaches the storey again.
             world.find("S020")->get_component<engine::BoxCollider>()->size = {2, 3, 4.5f};
         }},
        {"its storey settled again",
         [&] {
             // As many steps as SetUp() uses for settling, so the new size is now part of the
             // settled state.
             for (int i = 0; i < 40; ++i) {
                 step();
             }
         }},
        {"the trigger grown", [&] { runner->get_component<engine::SphereCollider>()->radius = 1.0f; }},
        {"the trigger solid", [&] { runner->get_component<engine::Collider>()->is_trigger = false; }},
        {"and a trigger again", [&] { runner->get_component<engine::Collider>()->is_trigger = true; }},
        {"another storey settled beside it",
         [&] {
             // Near Runner but not touching: the closest edge is 0.8 away in x and 0.7 in z, about
             // 1.06 in all, against a radius of 1.0. A new neighbour must not be taken for a
             // contact.
             keep(box("Late_Beside", {-15, 1.5f, 1.2f}, {1, 3, 1}));
             for (int i = 0; i < 40; ++i) {
                 step();
             }
         }},
        {"its storey removed", [&] { world.remove(*world.find("S020")); }},
        {"everything settled again, then a storey moved",
         [&] {
             for (int i = 0; i < 40; ++i) {
                 step();
             }
             tower->set_position({-4, 2, -3});
         }},
        {"a storey enabled again", [&] { world.find("S200")->get_component<engine::Collider>()->set_enabled(true); }},
    };
    // Queries are compared before the step as well as after it, because a step could refresh kept
    // shapes and hide a missed change. Contacts are compared only after the step that works them
    // out.
    for (const auto& [when, change] : changes) {
        change();
        expect_as_walk(when);
        step();
        expect_as_walk(when + ", after a step");
        EXPECT_EQ(physics.contact_count(), walk_contacts()) << when;
    }
}

TEST_F(Settled, HitsAtEqualDistancesAndOverlapsKeepTheOrderTheyCameIn) {
    // Two storeys level with each other, settled: the one registered first comes first, as in a walk.
    box("First", {30, 1, 0.3f}, {1, 1, 1});
    // Both boxes have their near face at x = 29.5, and their z ranges, -0.2 to 0.8 and -0.8 to
    // 0.2, share z = 0. A ray along z = 0 from x = 25 therefore hits both at exactly 4.5.
    box("Second", {30, 1, -0.3f}, {1, 1, 1});
    for (int i = 0; i < 40; ++i) {
        step();
    }
    // Returns the names in the engine's own order; going through ray() would sort ties by address
    // and lose what is tested.
    const auto order = [&](Vec3 origin, Vec3 direction) {
        std::vector<std::string> names;
        for (const engine::RaycastHit& hit : physics.raycast_all(origin, direction, 10, engine::ALL_LAYERS, false)) {
            names.push_back(hit.collider->object().name);
        }
        return names;
    };
    EXPECT_EQ(order({25, 1, 0}, {1, 0, 0}), (std::vector<std::string>{"First", "Second"}));
    // Storeys over many cells come in the order they were made (no slot has been reused here).
    const std::vector<engine::Collider*> found = physics.overlap_sphere({-8, 1, 0}, 12, engine::ALL_LAYERS, false);
    // The found colliders put in order of creation, by filtering the colliders list. First and
    // Second were never kept, but at x = 30 they are far outside the sphere, which ends at x = 4.
    std::vector<engine::Collider*> made;
    for (engine::Collider* collider : colliders) {
        if (std::find(found.begin(), found.end(), collider) != found.end()) {
            made.push_back(collider);
        }
    }
    // Makes sure the sphere covers many storeys, as a handful could come out in order by chance.
    ASSERT_GT(found.size(), 20u);
    EXPECT_EQ(found, made);
}

} // namespace
