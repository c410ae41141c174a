/*
 * Checks when objects and components given to remove really go away, and what becomes of the refs
 * and callbacks tied to them. Each test builds its own world, requests a removal either from an
 * update inside a stepped frame or from outside one, then reads refs, child counts and lookups.
 * Probes write their callbacks to a shared journal, so the order of the calls can be compared
 * after the objects themselves are gone.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Ref;
using engine::World;

namespace {
// Requests removal of its target during update and records what it sees afterwards in the same frame.
struct Remover : engine::ComponentBase<Remover> {
    Ref<Object> target;
    bool target_still_child = false;
    bool target_ref_alive = false;
    bool target_pending = false;
    void update() override {
        if (Object* object = target.get()) {
            // Inside a frame this only marks the target, so the raw pointer stays valid for the
            // reads below. Outside a frame the same call would destroy the object at once.
            world().remove(*object);
            target_ref_alive = static_cast<bool>(target);
            target_pending = object->removal_pending();
            // The count of 1 fits a parent whose only child is the target.
            target_still_child = object->parent() != nullptr && object->parent()->child_count() == 1;
        }
    }
};
} // namespace

TEST(Removal, TakesEffectAtTheEndOfTheFrame) {
    World world;
    auto journal = std::make_shared<Journal>();
    Object& parent = world.create_object("parent");
    Object& child = world.create_object("child", &parent);
    add_probe(child, journal, "child");
    Remover& remover = world.create_object("remover").add_component<Remover>();
    remover.target = child;
    world.step_fixed();

    EXPECT_TRUE(remover.target_ref_alive);
    EXPECT_TRUE(remover.target_pending);
    EXPECT_TRUE(remover.target_still_child);
    EXPECT_FALSE(remover.target);
    EXPECT_EQ(parent.child_count(), 0u);
    EXPECT_EQ(journal->back(), "child.destroy");
    // The journal ends with disable, then destroy, so the entry before the last must be the
    // disable.
    EXPECT_EQ((*journal)[journal->size() - 2], "child.disable");
}

TEST(Removal, RemovingAParentRemovesItsSubtreeAndEmptiesEveryRef) {
    World world;
    Object& root = world.create_object("root");
    Object& middle = world.create_object("middle", &root);
    Object& leaf = world.create_object("leaf", &middle);
    // Built without a journal, this probe records nothing; it is here only as a component for
    // probe_ref to follow.
    Probe& probe = leaf.add_component<Probe>();
    Ref<Object> root_ref = root;
    Ref<Object> leaf_ref = leaf;
    Ref<Probe> probe_ref = probe;
    world.remove(root); // outside a frame: at once
    EXPECT_FALSE(root_ref);
    EXPECT_FALSE(leaf_ref);
    EXPECT_FALSE(probe_ref);
    EXPECT_EQ(world.object_count(), 0u);

    // A reused slot must not revive an old reference.
    Object& fresh = world.create_object("fresh");
    EXPECT_FALSE(leaf_ref);
    EXPECT_EQ(Ref<Object>(fresh).get(), &fresh);
}

TEST(Removal, RemovedComponentIsSkippedByLookupsAndDestroyedAtFrameEnd) {
    World world;
    auto journal = std::make_shared<Journal>();
    Object& object = world.create_object("a");
    Probe& probe = add_probe(object, journal, "a");
    world.step_fixed();
    journal->clear();
    struct Killer : engine::ComponentBase<Killer> {
        void update() override {
            if (Probe* p = get_component<Probe>()) {
                world().remove(*p);
            }
        }
    };
    // The killer joins after the journal was cleared, so the last entry read below comes from the
    // frame in which it removes the probe.
    object.add_component<Killer>();
    Ref<Probe> ref = probe;
    world.step_fixed();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.get_component<Probe>(), nullptr);
    EXPECT_EQ(journal->back(), "a.destroy");
}

TEST(Removal, NeverActiveObjectGetsNoDestroyCallback) {
    World world;
    auto journal = std::make_shared<Journal>();
    Object& object = world.create_object("sleeper");
    // This must come before add_probe, because awake runs inside add_component on an active object
    // and would fill the journal.
    object.set_active(false);
    add_probe(object, journal, "s");
    world.remove(object);
    EXPECT_TRUE(journal->empty());
}

namespace {
// Removes itself while it wakes, as a second copy of a one-per-scene component does.
struct Self_Remover : engine::ComponentBase<Self_Remover> {
    void awake() override { world().remove(*this); }
    void on_enable() override { enabled_after_removal = true; }
    bool enabled_after_removal = false;
};
} // namespace

TEST(Removal, AComponentRemovingItselfInAwakeOutsideAFrameOutlivesTheCall) {
    World world;
    Object& object = world.create_object("a");
    // The removal runs while add_component is still working on the component, so the returned
    // reference must stay readable until the next step clears it away.
    Self_Remover& remover = object.add_component<Self_Remover>(); // under ASan a use-after-free fails here
    EXPECT_FALSE(remover.enabled_after_removal);
    EXPECT_EQ(object.get_component<Self_Remover>(), nullptr);
    world.step_fixed();
    EXPECT_TRUE(object.components().empty());
}
