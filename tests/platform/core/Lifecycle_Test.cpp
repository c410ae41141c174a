/*
 * Pins down when a world calls a component's awake, enable, start, update, late update and
 * disable. Probes write their label and the event into a shared journal; a test does one thing,
 * takes the journal and compares it whole, so an extra call fails just as a missing one does. Each
 * step_fixed is one frame.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using engine::World;

namespace {

// Empties the shared journal in place, since the probes hold the same one, so the next comparison
// sees only what came after.
Journal take(const std::shared_ptr<Journal>& journal) {
    Journal copy = *journal;
    journal->clear();
    return copy;
}

} // namespace

TEST(Lifecycle, AwakeAndEnableAtCreationThenStartUpdateLateInFrameOrder) {
    World world;
    auto journal = std::make_shared<Journal>();
    engine::Object& object = world.create_object("a");
    add_probe(object, journal, "a");
    EXPECT_EQ(take(journal), (Journal{"a.awake", "a.enable"}));
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"a.start", "a.update", "a.late"}));
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"a.update", "a.late"}));
}

TEST(Lifecycle, CreatedInactiveAwakesOnlyWhenFirstActivated) {
    World world;
    auto journal = std::make_shared<Journal>();
    engine::Object& object = world.create_object("a");
    // Must come before the probe is added: on an active object the probe would awake at once.
    object.set_active(false);
    add_probe(object, journal, "a");
    world.step_fixed();
    EXPECT_TRUE(journal->empty());

    object.set_active(true);
    EXPECT_EQ(take(journal), (Journal{"a.awake", "a.enable"}));
    object.set_active(false);
    object.set_active(true);
    // Awake happens once in a component's life, so turning the object off and on again brings only
    // disable and enable.
    EXPECT_EQ(take(journal), (Journal{"a.disable", "a.enable"}));
    world.step_fixed();
    // Start was still owed, because no frame had run while the object was active.
    EXPECT_EQ(take(journal), (Journal{"a.start", "a.update", "a.late"}));
}

TEST(Lifecycle, ParentActivityGovernsChildren) {
    World world;
    auto journal = std::make_shared<Journal>();
    engine::Object& parent = world.create_object("p");
    engine::Object& child = world.create_object("c", &parent);
    add_probe(parent, journal, "p");
    add_probe(child, journal, "c");
    // Drops the awake and enable entries of the setup.
    take(journal);
    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    EXPECT_EQ(take(journal), (Journal{"p.disable", "c.disable"}));
    // The child is already inactive through its parent, so this logs nothing, but its own flag now
    // keeps it off when the parent returns.
    child.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(take(journal), (Journal{"p.enable"}));
}

TEST(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrUpdate) {
    World world;
    auto journal = std::make_shared<Journal>();
    engine::Object& object = world.create_object("a");
    object.set_active(false);
    Probe& probe = add_probe(object, journal, "a");
    // Set while the object is inactive, before awake has run, so enable has not been called yet.
    probe.set_enabled(false);
    object.set_active(true);
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"a.awake"}));
    probe.set_enabled(true);
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"a.enable", "a.start", "a.update", "a.late"}));
}

namespace {
// Creates one new probed object during its first update.
struct Spawner : engine::ComponentBase<Spawner> {
    std::shared_ptr<Journal> journal;
    bool spawned = false;
    void update() override {
        // Without this guard the second frame would create another object, and its awake and
        // enable would join the expected journal.
        if (!spawned) {
            spawned = true;
            add_probe(world().create_object("late"), journal, "late");
        }
    }
};
} // namespace

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    World world;
    auto journal = std::make_shared<Journal>();
    world.create_object("spawner").add_component<Spawner>().journal = journal;
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"late.awake", "late.enable"}))
        << "made during update: awake at once; start, update and late update from the next frame";
    world.step_fixed();
    EXPECT_EQ(take(journal), (Journal{"late.start", "late.update", "late.late"}));
}
