// The contact step of a round's worth of crowds: 2,000 moving trigger volumes (five crowds of 400 in
// clumps, half spheres and half capsules of a follower's size) among 150 static buildings. The same scene
// runs through Bullet (dynamic AABB tree broad phase, ghost objects, discrete collision detection, then the
// touching pairs read from the pair cache) as the peer. Each side is timed per step; the medians are printed
// and the ratio of ours to Bullet's.
// Then a bunched crowd: N trigger followers of one layer that makes no contacts with itself, piled on one
// point (as a crowd is just after it doubles), around its leader on another layer. The contact step per
// body should not grow with N; the last line is that cost at 8,000 over 2,000.

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int CROWDS = 5;
constexpr int FOLLOWERS_PER_CROWD = 400;
constexpr int BUILDINGS = 150;
// These steps are run but not recorded. With the 300 measured ones they make 330 steps, which is
// 5.5 s of the crowds' march.
constexpr int WARMUP_STEPS = 30;
constexpr int MEASURED_STEPS = 300;
constexpr float DT = 1.0f / 60.0f;
constexpr float FOLLOWER_RADIUS = 0.5f;
constexpr float CAPSULE_HEIGHT = 1.8f;

using Clock = std::chrono::steady_clock;

struct Building {
    engine::Vec3 centre;
    // Full extents, not halves, as the engine's box collider is given them. Bullet's side halves
    // them.
    engine::Vec3 size;
    // In degrees. Bullet's side converts it to radians, while the engine's euler call is handed it
    // as it stands.
    float yaw;
};

/// Where every follower stands at a step: crowds march along their own loop, followers mill about in a clump.
struct Scene {
    std::vector<Building> buildings;
    // Runs parallel to phases: both are indexed by the follower's number over all the crowds, so
    // they must be filled together.
    std::vector<engine::Vec2> offsets; // each follower's place in its clump
    std::vector<float> phases;

    // The seed and the order of the draws fix the whole layout. An extra draw anywhere in here
    // shifts each value drawn after it, so timings from before and after such a change come from
    // different scenes.
    explicit Scene(uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < BUILDINGS; ++i) {
            // A grid of 15 columns by 10 rows, 14 apart and centred on the origin: x runs from -98
            // to 98 and z from -63 to 63. Footprints are 6 to 8 wide, so there is a gap between
            // neighbours for the crowds to pass through.
            const float x = static_cast<float>(i % 15) * 14.0f - 98.0f;
            const float z = static_cast<float>(i / 15) * 14.0f - 63.0f;
            // About three buildings in ten are turned, by up to 90 degrees; the others stay
            // aligned with the axes. The second draw happens only for the turned ones.
            const float yaw = unit(random) < 0.3f ? unit(random) * 90.0f : 0.0f;
            buildings.push_back({{x, 4.0f, z}, {6.0f + 2.0f * unit(random), 8.0f, 6.0f + 2.0f * unit(random)}, yaw});
        }
        // The square root spreads followers evenly over the disc's area. With a plain uniform
        // radius they would bunch at the centre and many more pairs would touch.
        for (int i = 0; i < CROWDS * FOLLOWERS_PER_CROWD; ++i) {
            // Packed about a metre apart: a disc of 400 has a radius of about 11.
            const float radius = 11.0f * std::sqrt(unit(random));
            const float angle = unit(random) * 2.0f * engine::PI;
            offsets.push_back({radius * std::cos(angle), radius * std::sin(angle)});
            phases.push_back(unit(random) * 2.0f * engine::PI);
        }
    }
    [[nodiscard]] static bool is_capsule(int follower) { return follower % 2 == 1; }
    // Depends only on the follower, the step and the tables filled in the constructor. That lets
    // the two sides run one after the other and still meet the same poses at the same step.
    [[nodiscard]] engine::Vec3 position(int follower, int step) const {
        const int crowd = follower / FOLLOWERS_PER_CROWD;
        const float t = static_cast<float>(step) * DT;
        // Crowds start a fifth of a turn apart and move at 0.15 radians a second, so the 330 steps
        // take each about 0.8 radians along the ellipse below.
        const float loop = 0.15f * t + static_cast<float>(crowd) * 2.0f * engine::PI / CROWDS;
        const engine::Vec2 centre{45.0f * std::cos(loop), 30.0f * std::sin(loop)};
        // Each follower sways by up to 0.3 out of step with the others, because of its own phase.
        // It is added to x and taken from z, so the sway runs along a diagonal. Neighbours shift
        // against each other, and the touching pairs can change from step to step.
        const float wobble = 0.3f * std::sin(3.0f * t + phases[static_cast<size_t>(follower)]);
        const engine::Vec2 offset = offsets[static_cast<size_t>(follower)];
        return {centre.x + offset.x + wobble, 0.0f, centre.y + offset.y - wobble};
    }
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: index 150 of 300. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// ---- ours

struct Ours {
    engine::World world;
    // Bound from the world above it, so it has to stay declared after it: members are initialised
    // in the order of declaration.
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    std::vector<engine::Object*> followers;

    explicit Ours(const Scene& scene) {
        for (const Building& building : scene.buildings) {
            engine::Object& object = world.create_object("Building");
            object.set_local_position(building.centre);
            object.set_local_rotation(engine::Quat::euler({0.0f, building.yaw, 0.0f}));
            object.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.size = building.size});
        }
        // Followers are placed by local position under this group, so moving it would shift them
        // away from the poses Bullet gets.
        engine::Object& group = world.create_object("Strays_Group");
        for (int i = 0; i < CROWDS * FOLLOWERS_PER_CROWD; ++i) {
            engine::Object& follower = world.create_object("Follower", &group);
            follower.set_local_position(scene.position(i, 0));
            if (Scene::is_capsule(i)) {
                // The centre is raised by half the height, so the object's position is at the
                // follower's feet. The sphere below is raised by its radius for the same reason,
                // and transform_of does the same for Bullet.
                follower.add_component<engine::CapsuleCollider>(
                    engine::CapsuleColliderDesc{.centre = {0, CAPSULE_HEIGHT / 2, 0},
                                                .radius = FOLLOWER_RADIUS,
                                                .height = CAPSULE_HEIGHT,
                                                .is_trigger = true});
            } else {
                follower.add_component<engine::SphereCollider>(engine::SphereColliderDesc{
                    .centre = {0, FOLLOWER_RADIUS, 0}, .radius = FOLLOWER_RADIUS, .is_trigger = true});
            }
            followers.push_back(&follower);
        }
    }
    // All poses are written before the clock starts, so the returned microseconds cover the
    // physics step alone.
    double step(const Scene& scene, int step) {
        for (size_t i = 0; i < followers.size(); ++i) {
            followers[i]->set_local_position(scene.position(static_cast<int>(i), step));
        }
        const Clock::time_point begin = Clock::now();
        physics.step(DT);
        return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    }
    [[nodiscard]] size_t touching() const { return physics.contact_count(); }
};

// ---- Bullet

struct Bullet {
    // The dispatcher and the world hold pointers to the members before them, so this order of
    // declaration matters both for building and for tearing down.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btGhostPairCallback ghost_callback;
    btSphereShape sphere{FOLLOWER_RADIUS};
    // Bullet's capsule height is the distance between the cap centres, hence 1.8 - 1.0 = 0.8 here
    // for the same shape the engine describes as 1.8 high.
    btCapsuleShape capsule{FOLLOWER_RADIUS, CAPSULE_HEIGHT - 2 * FOLLOWER_RADIUS};
    // Bullet's objects keep raw pointers to their shapes, and its world raw pointers to the
    // objects. These three lists own them and must keep them alive while they are registered.
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    btManifoldArray manifolds;
    size_t touching_pairs = 0;

    explicit Bullet(const Scene& scene) {
        // Ghost objects learn of their overlaps through this callback. It is set before any object
        // is added, because adding one can already create pairs.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_callback);
        world.setForceUpdateAllAabbs(false);
        for (const Building& building : scene.buildings) {
            // Bullet takes half extents: a building 8 high is passed as 4.
            boxes.push_back(
                std::make_unique<btBoxShape>(btVector3(building.size.x / 2, building.size.y / 2, building.size.z / 2)));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(boxes.back().get());
            btTransform transform(btQuaternion(btVector3(0, 1, 0), building.yaw * engine::DEGREES_TO_RADIANS),
                                  btVector3(building.centre.x, building.centre.y, building.centre.z));
            object->setWorldTransform(transform);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            // Buildings are in the static group and their mask leaves that group out, so no pair
            // of two buildings is ever made. Followers are still met, since both masks must admit
            // a pair.
            world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(object));
        }
        for (int i = 0; i < CROWDS * FOLLOWERS_PER_CROWD; ++i) {
            auto ghost = std::make_unique<btPairCachingGhostObject>();
            // The cast gives both branches a common type; a capsule pointer and a sphere pointer
            // have none of their own. All ghosts share these two shapes.
            ghost->setCollisionShape(Scene::is_capsule(i) ? static_cast<btCollisionShape*>(&capsule) : &sphere);
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            ghost->setWorldTransform(transform_of(scene.position(i, 0), Scene::is_capsule(i)));
            world.addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
            ghosts.push_back(std::move(ghost));
        }
    }
    // Objects leave the world while everything is still alive. Members are destroyed in reverse
    // order, so without this the owning lists would go first and the world's own destructor would
    // then reach freed objects.
    ~Bullet() {
        for (auto& ghost : ghosts) {
            world.removeCollisionObject(ghost.get());
        }
        for (auto& object : statics) {
            world.removeCollisionObject(object.get());
        }
    }
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;
    // Bullet's shapes are centred on their object's origin, so the body itself is raised: 0.9 for
    // a capsule, 0.5 for a sphere.
    static btTransform transform_of(engine::Vec3 position, bool is_capsule) {
        const float lift = is_capsule ? CAPSULE_HEIGHT / 2 : FOLLOWER_RADIUS;
        return btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y + lift, position.z));
    }
    double step(const Scene& scene, int step) {
        // The poses are worked out ahead of the clock, so the scene's sines and cosines don't
        // count towards Bullet's time.
        std::vector<btTransform> transforms;
        transforms.reserve(ghosts.size());
        for (size_t i = 0; i < ghosts.size(); ++i) {
            transforms.push_back(
                transform_of(scene.position(static_cast<int>(i), step), Scene::is_capsule(static_cast<int>(i))));
        }
        // The time covers handing over the transforms, the detection and the reading of the
        // touching pairs.
        const Clock::time_point begin = Clock::now();
        for (size_t i = 0; i < ghosts.size(); ++i) {
            ghosts[i]->setWorldTransform(transforms[i]);
        }
        world.performDiscreteCollisionDetection();
        touching_pairs = read_touching_pairs();
        return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    }
    /// Pairs whose shapes really overlap: a contact point at zero or negative distance.
    size_t read_touching_pairs() {
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        size_t count = 0;
        for (int i = 0; i < pairs.size(); ++i) {
            // A pair without a narrow phase algorithm has no manifolds to read, so it can't count
            // as touching.
            if (pairs[i].m_algorithm == nullptr) {
                continue;
            }
            // The call below appends to the array. Without emptying it, contacts of an earlier
            // pair would be counted for this one as well.
            manifolds.resize(0);
            pairs[i].m_algorithm->getAllContactManifolds(manifolds);
            bool touching = false;
            for (int m = 0; m < manifolds.size() && !touching; ++m) {
                for (int p = 0; p < manifolds[m]->getNumContacts(); ++p) {
                    // Bullet also keeps points of shapes that are close but still apart, with a
                    // positive distance, so having a contact point isn't enough.
                    if (manifolds[m]->getContactPoint(p).getDistance() <= 0.0f) {
                        touching = true;
                        break;
                    }
                }
            }
            count += touching ? 1 : 0;
        }
        return count;
    }
};

// Works for any side whose step takes the scene and a step number and returns microseconds. It
// counts from 1 because step 0 is the pose the sides were built with.
template <class Side> std::vector<double> run(Side& side, const Scene& scene) {
    std::vector<double> times;
    for (int step = 1; step <= WARMUP_STEPS + MEASURED_STEPS; ++step) {
        const double us = side.step(scene, step);
        if (step > WARMUP_STEPS) {
            times.push_back(us);
        }
    }
    return times;
}

// ---- a bunched crowd

constexpr int CROWD_LAYER = 8;

/// The median contact step, in microseconds per body, of COUNT followers piled around one leader.
double pile_step_per_body(int count) {
    engine::World world;
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    // With followers blind to each other, the pile can only touch the leader: N contacts, where
    // contacts among themselves would be about N * N / 2.
    physics.set_layer_collision(CROWD_LAYER, CROWD_LAYER, false);
    engine::Object& leader = world.create_object("Leader");
    leader.add_component<engine::CapsuleCollider>(engine::CapsuleColliderDesc{
        .centre = {0, CAPSULE_HEIGHT / 2, 0}, .radius = FOLLOWER_RADIUS, .height = CAPSULE_HEIGHT, .is_trigger = true});
    engine::Object& crowd = world.create_object("Crowd");
    std::vector<engine::Object*> followers;
    for (int i = 0; i < count; ++i) {
        engine::Object& follower = world.create_object("Follower", &crowd);
        follower.layer = CROWD_LAYER;
        follower.add_component<engine::SphereCollider>(engine::SphereColliderDesc{
            .centre = {0, FOLLOWER_RADIUS, 0}, .radius = FOLLOWER_RADIUS, .is_trigger = true});
        followers.push_back(&follower);
    }
    std::vector<double> times;
    for (int step = 0; step < WARMUP_STEPS + MEASURED_STEPS / 3; ++step) {
        // A small sway so every step reads fresh poses, as a game step would.
        const float sway = 0.01f * static_cast<float>(step % 7);
        // The sway is at most 0.06, and x at most 0.12, far less than the two radii of 0.5
        // together. Every follower therefore keeps touching the leader, which the count after the
        // loop relies on.
        for (size_t i = 0; i < followers.size(); ++i) {
            followers[i]->set_local_position({sway * static_cast<float>(i % 3), 0, sway});
        }
        const Clock::time_point begin = Clock::now();
        physics.step(DT);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
        if (step >= WARMUP_STEPS) {
            times.push_back(us);
        }
    }
    // A mismatch is only printed; the cost is still returned.
    if (physics.contact_count() != static_cast<size_t>(count)) {
        std::printf("pile of %d: %zu touching pairs, expected one per follower (with the leader)\n", count,
                    physics.contact_count());
    }
    return median(times) / count;
}

} // namespace

int main() {
    const Scene scene(7);
    Ours ours(scene);
    const double ours_median = median(run(ours, scene));
    // Read after the last step, as Bullet's count is, so the two printed numbers describe the same
    // poses.
    const size_t ours_pairs = ours.touching();
    Bullet bullet(scene);
    const double bullet_median = median(run(bullet, scene));

    std::printf("scene: %d moving trigger volumes in %d crowds, %d static boxes, %d measured steps\n",
                CROWDS * FOLLOWERS_PER_CROWD, CROWDS, BUILDINGS, MEASURED_STEPS);
    std::printf("touching pairs at the last step: ours %zu, bullet %zu\n", ours_pairs, bullet.touching_pairs);
    std::printf("contact step median, ours: %.1f us\n", ours_median);
    std::printf("contact step median, bullet: %.1f us\n", bullet_median);
    std::printf("contact step ours/bullet: %.3f\n", ours_median / bullet_median);

    const int pile_counts[] = {2000, 4000, 8000};
    double pile_per_body[3] = {};
    for (int i = 0; i < 3; ++i) {
        pile_per_body[i] = pile_step_per_body(pile_counts[i]);
        std::printf("bunched crowd of %d on one point: contact step %.3f us per body\n", pile_counts[i],
                    pile_per_body[i]);
    }
    // Near 1 means the cost per body stays flat as the pile grows fourfold; a cost that grew with
    // every pair would give about 4.
    std::printf("bunched crowd contact step per body 8000/2000: %.2f\n", pile_per_body[2] / pile_per_body[0]);
    return 0;
}
