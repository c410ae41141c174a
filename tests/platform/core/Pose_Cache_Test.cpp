// The cached world pose must never be stale: after any write, reparenting or copy, every object's pose
// equals the one composed afresh from the local poses up its chain of parents.

#include "platform/core/World.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Object;
using engine::Pose;
using engine::Quat;
using engine::Vec3;
using engine::World;

namespace {

// Walks up to the root and composes local poses on the way back, without asking any object for its
// world pose. It therefore neither trusts nor fills the cache, and can serve as the reference. A
// root's local pose is its world pose, which ends the recursion.
Pose composed_afresh(const Object& object) {
    return object.parent() == nullptr ? object.local_pose()
                                      : composed_afresh(*object.parent()).compose(object.local_pose());
}

// Compares with == and adds no tolerance, so a cached pose has to equal the fresh one, not just
// come close to it.
bool same_pose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

// root -> mid -> leaf, root -> side; every object off the identity so that every write shows.
struct Chain {
    // Members are initialised in the order they are declared: the world has to come first, and
    // each parent before its children.
    World world;
    Object& root = world.create_object("root");
    Object& mid = world.create_object("mid", &root);
    Object& leaf = world.create_object("leaf", &mid);
    Object& side = world.create_object("side", &root);

    // The uneven scale on mid and the turns about different axes make the order of composition
    // matter, so a part combined wrongly gives a different pose.
    Chain() {
        root.set_local_pose({{1, 0, 2}, Quat::angle_axis(30.0f, Vec3::up()), {2, 2, 2}});
        mid.set_local_pose({{0, 1, 3}, Quat::angle_axis(45.0f, Vec3::right()), {1, 0.5f, 1}});
        leaf.set_local_pose({{2, 0, 0}, Quat::angle_axis(-20.0f, Vec3::up()), {1, 1, 3}});
        side.set_local_position({-4, 0, 1});
    }
    // Parents come before their children. The test walks this list backwards to read leaves first,
    // and matches the earlier poses to it by index.
    [[nodiscard]] std::vector<Object*> all() { return {&root, &mid, &leaf, &side}; }
};

// One scenario, run on a chain of its own: warm, then change, then a comparison of every object
// with its fresh pose. An object left out of moved is still checked for staleness, but not for
// having stayed in place.
struct PoseCase {
    std::string name;
    std::function<void(Chain&)> warm; // which poses are read (cached) before the change
    // May read poses between its writes, which refills the cache part way through.
    std::function<void(Chain&)> change;
    std::function<std::vector<Object*>(Chain&)> moved; // must read a different pose afterwards
};

// Drops the results; the calls are made to fill the cache before the change.
void read_all(Chain& chain) {
    for (Object* object : chain.all()) {
        (void)object->world_pose();
    }
}

} // namespace

TEST(PoseCache, NeverStaleAfterAnyChange) {
    const std::vector<PoseCase> cases = {
        {"root moved, leaf read before", read_all,
         [](Chain& c) {
             c.root.set_local_position({5, 5, 5});
         },
         [](Chain& c) { return c.all(); }},
        {"root turned, only the leaf read before", [](Chain& c) { (void)c.leaf.position(); },
         [](Chain& c) { c.root.set_local_rotation(Quat::angle_axis(90.0f, Vec3::up())); },
         [](Chain& c) {
             // The root is listed although its position stays the same, because its rotation goes
             // from 30 to 90 degrees and a pose counts as moved when any part differs.
             return std::vector<Object*>{&c.root, &c.mid, &c.leaf, &c.side};
         }},
        {"root moved, only its second child read before", [](Chain& c) { (void)c.side.position(); },
         [](Chain& c) {
             c.root.set_local_position({-5, 0, 0});
         },
         [](Chain& c) { return c.all(); }},
        {"root scaled", read_all,
         [](Chain& c) {
             c.root.set_local_scale({1, 3, 1});
         },
         [](Chain& c) { return c.all(); }},
        {"mid written while its sibling was never read", [](Chain& c) { (void)c.leaf.position(); },
         [](Chain& c) {
             // The side is read for the first time after mid was written. Filling the side's cache
             // from the root must not make the old poses of mid and leaf pass for fresh.
             c.mid.set_local_position({0, 0, 0});
             (void)c.side.position();
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"mid placed in world space", read_all,
         [](Chain& c) {
             // A world position has to be turned into a local one under the root. The comparison
             // shows that cached and local poses agree, not that mid ends up at 9, 9, 9.
             c.mid.set_position({9, 9, 9});
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"mid turned in world space", read_all,
         [](Chain& c) { c.mid.set_rotation(Quat::angle_axis(10.0f, Vec3::up())); },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"mid looks at a point", read_all,
         [](Chain& c) {
             c.mid.look_at({-20, 0, 7});
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"leaf given a world pose", read_all,
         [](Chain& c) {
             // The leaf has no children, so nothing else is expected to move.
             c.leaf.set_world_pose({{3, 4, 5}, Quat::angle_axis(70.0f, Vec3::up()), {1, 1, 1}});
         },
         [](Chain& c) { return std::vector<Object*>{&c.leaf}; }},
        {"mid moved under the side, keeping its world pose", read_all,
         [](Chain& c) { c.mid.set_parent(&c.side, true); }, [](Chain&) { return std::vector<Object*>{}; }},
        {"mid moved under the side, keeping its local pose", read_all,
         [](Chain& c) { c.mid.set_parent(&c.side, false); },
         [](Chain& c) {
             // With the local pose kept, mid now also takes on the side's offset from the root,
             // and the leaf goes with it.
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"leaf made a root, keeping its local pose", read_all, [](Chain& c) { c.leaf.set_parent(nullptr, false); },
         [](Chain& c) { return std::vector<Object*>{&c.leaf}; }},
        {"side moved after the leaf was reparented under it", read_all,
         [](Chain& c) {
             // The read after reparenting caches the leaf under its new parent. Moving the side
             // must then reach the leaf, which fails if changes are still passed down the old
             // chain.
             c.leaf.set_parent(&c.side, false);
             (void)c.leaf.position();
             c.side.set_local_position({0, -6, 0});
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.leaf, &c.side};
         }},
        // A write leaves the other part of the object's own pose cached: each part must still follow.
        {"leaf moved, its rotation read, then turned", read_all,
         [](Chain& c) {
             // Reading the rotation refreshes that part while the position is still out of date.
             // The turn that follows must not lose track of either.
             c.leaf.set_local_position({1, 2, 3});
             (void)c.leaf.rotation();
             c.leaf.set_local_rotation(Quat::angle_axis(50.0f, Vec3::up()));
         },
         [](Chain& c) { return std::vector<Object*>{&c.leaf}; }},
        {"leaf turned, its position read, then scaled and moved", read_all,
         [](Chain& c) {
             c.leaf.set_local_rotation(Quat::angle_axis(15.0f, Vec3::right()));
             (void)c.leaf.position();
             // The position was just read and cached, so these two writes must mark it out of date
             // again.
             c.leaf.set_local_scale({2, 1, 1});
             c.leaf.set_local_position({0, 0, 4});
         },
         [](Chain& c) { return std::vector<Object*>{&c.leaf}; }},
        {"mid moved, then its parent turned", read_all,
         [](Chain& c) {
             // Nothing is read between the two writes, so mid is still out of date when its parent
             // turns, and the leaf below has to follow both.
             c.mid.set_local_position({3, 0, 0});
             c.root.set_local_rotation(Quat::angle_axis(-35.0f, Vec3::up()));
         },
         [](Chain& c) { return c.all(); }},
        {"mid turned with only its position read, then the leaf read", [](Chain& c) { (void)c.mid.position(); },
         [](Chain& c) {
             // The warm-up cached mid's position but did not ask for its rotation. The leaf's
             // position depends on that rotation, so it must use the new one.
             c.mid.set_local_rotation(Quat::angle_axis(80.0f, Vec3::up()));
             (void)c.leaf.position();
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"mid placed and turned in world space, read between, as an agent is", read_all,
         [](Chain& c) {
             // Three writes in world space, each followed or preceded by a read of the part it did
             // not write, so cached and outdated parts are mixed at each step.
             c.mid.set_position({4, 1, -2});
             (void)c.mid.forward();
             c.mid.set_rotation(Quat::angle_axis(25.0f, Vec3::up()));
             (void)c.mid.position();
             c.mid.look_at({0, 0, 0});
         },
         [](Chain& c) {
             return std::vector<Object*>{&c.mid, &c.leaf};
         }},
        {"only the leaf's rotation read, then the root moved and the mid scaled",
         [](Chain& c) { (void)c.leaf.rotation(); },
         [](Chain& c) {
             c.root.set_local_position({0, 3, 0});
             (void)c.leaf.position();
             // The leaf's position was cached one line above and depends on mid's scale: its local
             // x of 2 is stretched by 2 to 4, where the old scale of 1 left it at 2.
             c.mid.set_local_scale({2, 2, 2});
         },
         [](Chain& c) { return c.all(); }},
        {"written again after a read", read_all,
         [](Chain& c) {
             c.root.set_local_position({7, 0, 0});
             (void)c.leaf.position();
             // The read in between makes the leaf's cache valid again at x 7, so the second write
             // has to invalidate it once more.
             c.root.set_local_position({8, 0, 0});
         },
         [](Chain& c) { return c.all(); }},
    };
    for (const PoseCase& test : cases) {
        // A new chain for each case, so no cached pose is carried over from the last one.
        Chain chain;
        test.warm(chain);
        std::vector<Pose> before;
        for (Object* object : chain.all()) {
            // Composed afresh on purpose: asking for world poses here would fill the cache and
            // undo the choice made by warm.
            before.push_back(composed_afresh(*object));
        }
        test.change(chain);
        const std::vector<Object*> moved = test.moved(chain);
        const std::vector<Object*> all = chain.all();
        // Parts first, leaves first: a part read composes only that part, and a parent's part only as needed.
        for (size_t i = all.size(); i-- > 0;) {
            const Pose fresh = composed_afresh(*all[i]);
            EXPECT_EQ(all[i]->rotation(), fresh.rotation) << test.name << ": " << all[i]->name << "'s rotation";
            EXPECT_EQ(all[i]->position(), fresh.position) << test.name << ": " << all[i]->name << "'s position";
        }
        for (size_t i = 0; i < all.size(); ++i) {
            const Pose fresh = composed_afresh(*all[i]);
            EXPECT_TRUE(same_pose(all[i]->world_pose(), fresh)) << test.name << ": " << all[i]->name << " is stale";
            // Guards the case itself. A change that did nothing would pass the staleness check, so
            // the listed objects must also differ from their earlier pose, found at the same
            // index.
            const bool expect_moved = std::find(moved.begin(), moved.end(), all[i]) != moved.end();
            if (expect_moved) {
                EXPECT_FALSE(same_pose(fresh, before[i])) << test.name << ": " << all[i]->name << " did not move";
            }
        }
    }
}

TEST(PoseCache, KeepsTheWorldPoseAcrossReparenting) {
    Chain chain;
    read_all(chain);
    const Vec3 was = chain.leaf.position();
    chain.leaf.set_parent(&chain.side, true);
    const Vec3 now = chain.leaf.position();
    // Keeping the world pose means working out a new local pose under the side, which rounds, so a
    // small tolerance is allowed here.
    EXPECT_NEAR(now.x, was.x, 1e-4f);
    EXPECT_NEAR(now.y, was.y, 1e-4f);
    EXPECT_NEAR(now.z, was.z, 1e-4f);
}

namespace {
// Reads its pose in update; the mover writes its parent later in the same update pass.
struct Reader : engine::ComponentBase<Reader> {
    Vec3 in_update;
    Vec3 in_late_update;
    void update() override { in_update = object().position(); }
    void late_update() override { in_late_update = object().position(); }
};
struct Mover : engine::ComponentBase<Mover> {
    // Moves its object by 1 along x in each update, on top of where it already is.
    void update() override { object().set_local_position(object().local_position() + Vec3{1, 0, 0}); }
};
} // namespace

TEST(PoseCache, AParentsWriteLaterInTheFrameShowsInLateUpdate) {
    World world;
    Object& parent = world.create_object("parent");
    Object& child = world.create_object("child", &parent);
    child.set_local_position({0, 0, 2});
    // The reader is added before the mover, so its update runs first and sees the parent where the
    // last step left it.
    Reader& reader = child.add_component<Reader>();
    parent.add_component<Mover>();
    world.step_fixed();
    // In the first step the reader sees x 0, then the mover takes the parent to x 1, and
    // late_update sees x 1. The pose cached in update must not be handed out again. The second
    // step gives 1 and 2.
    EXPECT_EQ(reader.in_update, (Vec3{0, 0, 2}));
    EXPECT_EQ(reader.in_late_update, (Vec3{1, 0, 2}));
    world.step_fixed();
    EXPECT_EQ(reader.in_update, (Vec3{1, 0, 2}));
    EXPECT_EQ(reader.in_late_update, (Vec3{2, 0, 2}));
}

TEST(PoseCache, CopiesOfATemplateStartFromTheirOwnPlace) {
    World world;
    Object& prefab = world.create_template("Follower");
    prefab.set_local_position({100, 0, 0});
    Object& hand = world.create_object("Hand", &prefab);
    hand.set_local_position({1, 2, 3});
    ASSERT_EQ(hand.position(), (Vec3{101, 2, 3})) << "the template's poses are cached before copying";
    Object& crowd = world.create_object("Crowd");
    crowd.set_local_position({0, 0, 50});
    (void)crowd.position();

    // Without a position the copy keeps the template's local one under the crowd: x is 100 + 1 and
    // z is 50 + 3.
    Object& kept_local = world.instantiate(prefab, &crowd);
    EXPECT_EQ(kept_local.find_child("Hand")->position(), (Vec3{101, 2, 53}));
    // The position given here is in world space: the hand lands at z 3 although the crowd stands
    // at z 50.
    Object& placed = world.instantiate(prefab, Vec3{10, 0, 0}, Quat::identity(), &crowd);
    Object& placed_hand = *placed.find_child("Hand");
    EXPECT_EQ(placed_hand.position(), (Vec3{11, 2, 3}));

    prefab.set_local_position({-100, 0, 0});
    EXPECT_EQ(placed_hand.position(), (Vec3{11, 2, 3})) << "the template's later writes do not reach copies";
    // The crowd moves 10 along z, so the hand goes from z 3 to 13, even though its pose was cached
    // just before.
    crowd.set_local_position({0, 0, 60});
    EXPECT_EQ(placed_hand.position(), (Vec3{11, 2, 13})) << "the copy follows its new parent";
    EXPECT_TRUE(same_pose(placed_hand.world_pose(), composed_afresh(placed_hand)));
}
