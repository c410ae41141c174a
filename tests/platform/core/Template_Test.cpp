/*
 * Checks what World::instantiate copies and what it wakes. A test builds a source object in a
 * fresh world, either a dormant template or an ordinary active object, copies it, and then reads
 * the copy through lookups, component state, a shared journal of lifecycle callbacks or the sizes
 * of the world's callback lists. Awake and enable are expected during the instantiate call itself,
 * start and the updates only from the next step_fixed, so the point at which a test steps decides
 * which entries it may expect.
 */
#include "Probe.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Ref;
using engine::World;

namespace {
struct Linker : engine::ComponentBase<Linker> {
    Ref<Object> inner;             // points inside the template
    Ref<Object> outer;             // points outside it
    Ref<Probe> inner_probe;        // a component inside
    std::vector<Ref<Object>> list; // refs in containers are remapped too
    int value = 0;
};
} // namespace

TEST(Template, CopyRemapsInnerReferencesAndKeepsOuterOnes) {
    World world;
    Object& outside = world.create_object("outside");
    Object& prefab = world.create_template("Follower");
    prefab.set_tag("Player_Stray");
    prefab.layer = 3;
    Object& hand = world.create_object("Hand", &prefab);
    hand.set_local_position({1, 2, 3});
    Probe& hand_probe = hand.add_component<Probe>();
    Linker& linker = prefab.add_component<Linker>();
    linker.inner = hand;
    linker.outer = outside;
    linker.inner_probe = hand_probe;
    // One inner and one outer target in the same list, so remapping has to be decided element by
    // element.
    linker.list = {Ref<Object>(hand), Ref<Object>(outside)};
    linker.value = 42;

    EXPECT_EQ(world.find("Follower"), nullptr) << "templates are never found";
    EXPECT_FALSE(hand.active_in_hierarchy());

    Object& copy = world.instantiate(prefab, engine::Vec3{10, 0, 0}, engine::Quat::identity());
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_FALSE(copy.is_template());
    EXPECT_EQ(copy.tag(), "Player_Stray");
    EXPECT_EQ(copy.layer, 3);
    Object* copied_hand = copy.find_child("Hand");
    ASSERT_NE(copied_hand, nullptr);
    EXPECT_NE(copied_hand, &hand);
    // The copy's root goes to (10, 0, 0) unturned, so the hand's local offset (1, 2, 3) lands at
    // (11, 2, 3).
    EXPECT_EQ(copied_hand->position(), (engine::Vec3{11, 2, 3}));

    Linker* copied = copy.get_component<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 42);
    EXPECT_EQ(copied->inner.get(), copied_hand);
    EXPECT_EQ(copied->outer.get(), &outside);
    EXPECT_EQ(copied->inner_probe.get(), copied_hand->get_component<Probe>());
    EXPECT_EQ(copied->list[0].get(), copied_hand);
    EXPECT_EQ(copied->list[1].get(), &outside);
    // The template itself is untouched.
    EXPECT_EQ(linker.inner.get(), &hand);
    // The one match is the copy: the template carries the same tag, but the search passes over it.
    EXPECT_EQ(world.find_all_with_tag("Player_Stray").size(), 1u);
}

TEST(Template, CopyOfAnActiveObjectRunsItsLifecycleOnce) {
    World world;
    auto journal = std::make_shared<Journal>();
    Object& original = world.create_object("orig");
    add_probe(original, journal, "o");
    // Drops what the original logged while it was set up, so the entries checked below can come
    // only from the copying.
    journal->clear();
    Object& copy = world.instantiate(original);
    EXPECT_EQ(*journal, (Journal{"o.awake", "o.enable"})) << "only the copy wakes";
    EXPECT_EQ(copy.name, "orig");
}

TEST(Template, TemplateUnderAParentStaysDormantAndItsCopiesRun) {
    World world;
    auto journal = std::make_shared<Journal>();
    Object& registry = world.create_object("Managements");
    Object& follower = world.create_template("Follower_0", &registry);
    add_probe(follower, journal, "t");
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(registry.child(0), &follower);
    EXPECT_EQ(world.find("Follower_0"), nullptr);
    world.step_fixed();
    EXPECT_TRUE(journal->empty()) << "a template never runs";

    Object& container = world.create_object("Player_Crowd");
    Object& copy = world.instantiate(follower, &container);
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_EQ(copy.parent(), &container);
    world.step_fixed();
    // The copy logs under the template's label "t" into the same journal. Awake and enable come
    // from instantiate, the last three from the single step after it.
    EXPECT_EQ(*journal, (Journal{"t.awake", "t.enable", "t.start", "t.update", "t.late"}));
}

namespace {
struct Updates_Only : engine::ComponentBase<Updates_Only> {
    void update() override {}
};
struct Idle : engine::ComponentBase<Idle> {};
} // namespace

// A crowd is thousands of copies of one template: a copy whose class has nothing to do in a callback
// must be left out of that callback's list, as its template's own components would be.
TEST(Template, CopiesAreListedOnlyForTheCallbacksTheirClassesOverride) {
    World world;
    Object& follower = world.create_template("Follower", nullptr);
    follower.add_component<Updates_Only>();
    follower.add_component<Idle>();
    // The baseline is taken after a step with the template present, so the differences below count
    // the copies alone.
    world.step_fixed();
    const size_t updates = world.update_list_size();
    const size_t late_updates = world.late_update_list_size();
    for (int i = 0; i < 3; ++i) {
        world.instantiate(follower);
    }
    world.step_fixed();
    // Three copies with two components each add 3 entries, not 6, because Idle overrides nothing.
    EXPECT_EQ(world.update_list_size(), updates + 3) << "one update per copy of Updates_Only";
    EXPECT_EQ(world.late_update_list_size(), late_updates) << "neither class has a late update";
}
