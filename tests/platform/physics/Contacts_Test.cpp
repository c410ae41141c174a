// Contact events: trigger enter and exit, body collisions, and what removal and deactivation do to them.

#include "Physics_Scene.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <utility>

using engine::Vec3;
using physics_test::PhysicsScene;
using Strings = std::vector<std::string>;

namespace {

// Fixture for the single scenes below. The last argument of sphere and box decides whether the
// collider is a trigger, and box takes full sizes, not half extents. events() returns what an
// object has received since the start of the test, in order, so later expectations repeat the
// earlier entries and a duplicate or stray event shows up.
class Contacts : public PhysicsScene {};

TEST_F(Contacts, EnterOnceWhileInsideExitOnLeavingAndEnterAgainOnReturn) {
    // Radii 1 and 0.5 touch while the centres are less than 1.5 apart. The walker is at 5 (apart),
    // 1.2 (touching), 3 (apart) and 0.5 (touching).
    engine::Object& zone = sphere("Zone", {0, 0, 0}, 1.0f);
    engine::Object& walker = sphere("Walker", {5, 0, 0}, 0.5f, false);
    step();
    EXPECT_TRUE(events(zone).empty());

    walker.set_position({1.2f, 0, 0});
    step();
    // Two more steps without movement must add nothing: enter is sent when a touch begins, not for
    // as long as it lasts.
    step();
    step();
    EXPECT_EQ(events(zone), Strings{"enter Walker"});
    EXPECT_EQ(events(walker), Strings{"enter Zone"});

    walker.set_position({3, 0, 0});
    step();
    walker.set_position({0.5f, 0, 0});
    step();
    EXPECT_EQ(events(zone), (Strings{"enter Walker", "exit Walker", "enter Walker"}));
    EXPECT_EQ(events(walker), (Strings{"enter Zone", "exit Zone", "enter Zone"}));
    // A touching pair is one contact, though both sides get an event for it.
    EXPECT_EQ(physics.contact_count(), 1u);
}

// One combination of which collider moves and whether the second one is a trigger as well; the
// first always is.
struct MoverCase {
    const char* name;
    bool other_is_trigger;
    bool trigger_moves; // false: the other collider moves onto a still trigger
};

class WhicheverMoves : public PhysicsScene, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(WhicheverMoves, EnterAndExitReachBothSides) {
    const MoverCase& c = GetParam();
    engine::Object& trigger = sphere("Trigger", {0, 0, 0}, 0.5f, true);
    engine::Object& other = box("Other", {4, 0, 0}, {1, 1, 1}, c.other_is_trigger);
    engine::Object& mover = c.trigger_moves ? trigger : other;
    const Vec3 home = mover.position();
    step();
    // The trigger reaches 0.5 from its centre and the box has half a unit on each side. Moved to
    // 3.2, the trigger ends at 3.7, past the box's face at 3.5; moved to 0.8, the box begins at
    // 0.3, inside the trigger's 0.5. Going home parts them again.
    mover.set_position(c.trigger_moves ? Vec3{3.2f, 0, 0} : Vec3{0.8f, 0, 0});
    step();
    mover.set_position(home);
    step();
    EXPECT_EQ(events(trigger), (Strings{"enter Other", "exit Other"}));
    EXPECT_EQ(events(other), (Strings{"enter Trigger", "exit Trigger"}));
}

// The name field becomes part of the test name, so it must be unique in this list and use only
// characters that are valid there.
INSTANTIATE_TEST_SUITE_P(Pairs, WhicheverMoves,
                         ::testing::Values(MoverCase{"TriggerMovesOntoSolid", false, true},
                                           MoverCase{"SolidMovesIntoTrigger", false, false},
                                           MoverCase{"TriggerMovesOntoTrigger", true, true},
                                           MoverCase{"TriggerMovesIntoTrigger", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, RemovedOrDeactivatedWhileTouchingGetsNoExit) {
    engine::Object& zone = sphere("Zone", {0, 0, 0}, 1.0f);
    engine::Object& removed = sphere("Removed", {0.6f, 0, 0});
    engine::Object& hidden = sphere("Hidden", {-0.6f, 0, 0});
    step();
    // Enters arrive in the order the objects were created. Several expectations below compare
    // ordered lists and depend on this.
    ASSERT_EQ(events(zone), (Strings{"enter Removed", "enter Hidden"}));

    // Both ways of vanishing are tried in the middle of a touch. The zone's list has to stay as it
    // was: no exit is sent for a partner that was removed or deactivated, nor does the hidden one
    // get an exit itself.
    world.remove(removed);
    hidden.set_active(false);
    step();
    step();
    EXPECT_EQ(events(zone), (Strings{"enter Removed", "enter Hidden"}));
    EXPECT_EQ(events(hidden), Strings{"enter Zone"});

    // Coming back while still in place is a new touch.
    hidden.set_active(true);
    step();
    EXPECT_EQ(events(zone), (Strings{"enter Removed", "enter Hidden", "enter Hidden"}));
}

/// Removes the other object when it touches, as a pickup or a recruitment does (Shy excepted).
class RemoveOnEnter : public engine::ComponentBase<RemoveOnEnter> {
  public:
    ENGINE_COMPONENT(RemoveOnEnter)
    int enters = 0;
    // Counts before it looks at the name, so Shy is included in enters although it is spared.
    // Removal happens while the step is still handing out events, which is the situation the tests
    // below need.
    void on_trigger_enter(engine::Collider& other) override {
        ++enters;
        if (other.object().name != "Shy") {
            world().remove(other.object());
        }
    }
};

/// Deactivates its own object on enter.
class HideOnEnter : public engine::ComponentBase<HideOnEnter> {
  public:
    ENGINE_COMPONENT(HideOnEnter)
    void on_trigger_enter(engine::Collider&) override { object().set_active(false); }
};

TEST_F(Contacts, CallbacksThatRemoveOrDeactivateStopLaterEventsOfThoseObjects) {
    engine::Object& taker = sphere("Taker", {0, 0, 0}, 1.0f);
    auto& remover = taker.add_component<RemoveOnEnter>();
    Strings journal;
    // The journal is a list owned by the test and shared by several recorders. It can still be
    // read after First and Second are removed, and its name prefixes show the order of events
    // across objects.
    sphere("First", {0.5f, 0, 0}).get_component<physics_test::Recorder>()->journal = &journal;
    sphere("Second", {0.4f, 0, 0}).get_component<physics_test::Recorder>()->journal = &journal; // touches First
    engine::Object& shy = sphere("Shy", {-0.7f, 0, 0}, 0.3f);
    // Shy goes away by its own callback, not the taker's, so both sides of a touch are tried as
    // the one that ends it.
    shy.add_component<HideOnEnter>();
    step();
    // First and Second wait for removal once the taker has them, so their touch of each other is dropped.
    EXPECT_EQ(remover.enters, 3);
    EXPECT_EQ(journal, (Strings{"First: enter Taker", "Second: enter Taker"}));
    EXPECT_EQ(events(shy), Strings{"enter Taker"});
    EXPECT_FALSE(shy.active_self());
    // Two further steps show that nothing is repeated and no exits follow. The contact count drops
    // to 0, as two partners are gone and the third is inactive.
    step();
    step();
    EXPECT_EQ(events(taker), (Strings{"enter First", "enter Second", "enter Shy"}));
    EXPECT_EQ(remover.enters, 3);
    EXPECT_EQ(physics.contact_count(), 0u);
}

TEST_F(Contacts, ATouchThatEndsInTheStepItsSideIsTakenStillEndsWithAnExit) {
    // Slots in creation order put the taker's enter before the parting of First and Second.
    engine::Object& taker = sphere("Taker", {10, 0, 0}, 1.0f);
    taker.add_component<RemoveOnEnter>();
    Strings journal;
    engine::Object& first = sphere("First", {0, 0, 0});
    engine::Object& second = sphere("Second", {0.4f, 0, 0});
    engine::Object& newcomer = sphere("Newcomer", {0, 0, 3});
    // One journal for all three, since the test is about the order in which different objects hear
    // of things, which separate lists could not show.
    for (engine::Object* recorded : {&first, &second, &newcomer}) {
        recorded->get_component<physics_test::Recorder>()->journal = &journal;
    }
    // Sets up the touch that will end later: First and Second are 0.4 apart, while Newcomer and
    // the taker are out of reach.
    step();
    ASSERT_EQ(journal, (Strings{"First: enter Second", "Second: enter First"}));

    // In one step First walks into the taker, away from Second, and Newcomer walks into First (and the taker).
    journal.clear();
    first.set_position({10, 0, 0});
    // Only 0.28 from First's new place and inside the taker too, so this one step holds two enters
    // with the taker, one new touch between taken objects and one parting.
    newcomer.set_position({10.2f, 0, 0.2f});
    step();
    EXPECT_EQ(journal,
              (Strings{"First: enter Taker", "Newcomer: enter Taker", "First: exit Second", "Second: exit First"}))
        << "the taken object's parting arrives; the new touch of First and Newcomer, both taken by then, does not";
    journal.clear();
    step();
    EXPECT_TRUE(journal.empty()) << "removed, it sends nothing more";
}

TEST_F(Contacts, SolidPairsCollideOnlyWhenABodyOrControllerTakesPart) {
    // Wall and Post overlap by 0.1 and are both solid, but neither has a body, so they must stay
    // silent. Body at -0.9 reaches to -0.4, past the wall's face at -0.5. Other_Body is 0.8 from
    // Body, less than their summed radii of 1, but ends at -1.2, clear of the wall.
    engine::Object& wall = box("Wall", {0, 0, 0}, {1, 1, 1});
    engine::Object& post = box("Post", {0.9f, 0, 0}, {1, 1, 1});
    engine::Object& body = sphere("Body", {-0.9f, 0, 0}, 0.5f, false);
    body.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
    engine::Object& other_body = sphere("Other_Body", {-1.7f, 0, 0}, 0.5f, false);
    other_body.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
    step();
    // The second step shows that a collision is reported once when it begins and not again while
    // it lasts. Both bodies are kinematic, and that is enough for them to hit each other.
    step();
    EXPECT_EQ(events(wall), Strings{"hit Body"});
    EXPECT_EQ(events(post), Strings{});
    EXPECT_EQ(events(body), (Strings{"hit Wall", "hit Other_Body"}));
    EXPECT_EQ(events(other_body), Strings{"hit Body"});

    // Solid pairs report only hits: parting adds no event, and coming back counts as a new hit.
    other_body.set_position({-5, 0, 0});
    step();
    other_body.set_position({-1.7f, 0, 0});
    step();
    EXPECT_EQ(events(other_body), (Strings{"hit Body", "hit Body"}));
}

TEST_F(Contacts, ControllerHittingABodyCollidesOnBothSides) {
    engine::Object& crate = box("Crate", {2, 1, 0}, {1, 2, 1});
    crate.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
    engine::Object& hero = make("Hero", {0, 0, 0});
    auto& controller =
        hero.add_component<engine::CharacterController>(engine::CharacterControllerDesc{.centre = {0, 1, 0}});
    step();
    EXPECT_TRUE(events(crate).empty());
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 0.2 ask for 2 units, but the crate's face is at 1.5 and the hero stops at x
        // = 1 after about five. The remaining moves press against the crate and must not produce
        // further hits.
        controller.move({0.2f, 0, 0});
        step();
    }
    EXPECT_NEAR(hero.position().x, 1.0f, 0.02f);
    EXPECT_EQ(events(crate), Strings{"hit Hero"});
    EXPECT_EQ(events(hero), Strings{"hit Crate"});
}

TEST_F(Contacts, BadSizesAndPositionsAreWarnedOnceAndLeftOut) {
    engine::LogCapture log;
    engine::Object& zone = sphere("Zone", {0, 0, 0}, 1.0f);
    // Three kinds of bad input: a negative radius, one negative side of a box, and a position that
    // turns NaN only after the object was created. Each lies where a valid collider would touch
    // the zone, so being left out shows as a missing enter.
    engine::Object& negative = sphere("Negative", {0.5f, 0, 0}, -1.0f);
    engine::Object& flat = box("Flat", {0, 0, 0.5f}, {1, -2, 1}, true);
    engine::Object& lost = sphere("Lost", {-0.5f, 0, 0});
    engine::Object& fine = sphere("Fine", {0, 0, -0.5f});
    lost.set_position({std::nanf(""), 0, 0});
    // Three steps, so a warning repeated on each step would be counted more than once.
    for (int i = 0; i < 3; ++i) {
        step();
    }
    EXPECT_EQ(events(zone), Strings{"enter Fine"});
    EXPECT_EQ(log.count(engine::LogItem::PHYSICS_BAD_COLLIDER, "Negative"), 1);
    EXPECT_EQ(log.count(engine::LogItem::PHYSICS_BAD_COLLIDER, "Flat"), 1);
    EXPECT_EQ(log.count(engine::LogItem::PHYSICS_BAD_COLLIDER, "Lost"), 1);
    EXPECT_EQ(log.count(engine::LogLevel::WARNING), 3);

    // Far away and back, the bad colliders never take part and raise no new warnings.
    lost.set_position({std::numeric_limits<float>::infinity(), 0, 0});
    step();
    EXPECT_EQ(log.count(engine::LogLevel::WARNING), 3);
    // Bad colliders must be missing from queries too, not only from contacts. The ray runs along
    // the x axis through the zone, where Negative would lie.
    for (const engine::RaycastHit& hit : physics.raycast_all({-5, 0, 0}, {1, 0, 0}, 10)) {
        EXPECT_TRUE(&hit.collider->object() == &zone || &hit.collider->object() == &fine);
    }
    EXPECT_TRUE(events(negative).empty() && events(flat).empty() && events(lost).empty());

    // Fixed, it joins in.
    lost.set_position({-0.5f, 0, 0});
    step();
    EXPECT_EQ(events(zone), (Strings{"enter Fine", "enter Lost"}));
}

TEST_F(Contacts, CollidersOfOneObjectNeverTouchEachOther) {
    engine::Object& both = sphere("Both", {0, 0, 0}, 1.0f);
    // Three colliders end up under one body: the sphere, this capsule and a trigger on a child
    // object. The body on the parent covers the child as well, so even the trigger makes no
    // contact with the others.
    both.add_component<engine::CapsuleCollider>();
    engine::Object& child = world.create_object("Child", &both);
    child.add_component<engine::SphereCollider>(engine::SphereColliderDesc{.is_trigger = true});
    both.add_component<engine::Rigidbody>(engine::RigidbodyDesc{.is_kinematic = true});
    step();
    EXPECT_TRUE(events(both).empty());
    EXPECT_EQ(physics.contact_count(), 0u);
}

} // namespace

TEST_F(Contacts, LayersSetApartMakeNoContactsButStillMeetOthers) {
    // With radius 0.6 two spheres touch below 1.2. First and Second are 1 apart and Outsider is
    // about 0.71 from both, so all three pairs overlap and only the layer rule decides which of
    // them count.
    engine::Object& first = sphere("First", {0, 0, 0}, 0.6f);
    engine::Object& second = sphere("Second", {1, 0, 0}, 0.6f);
    engine::Object& outsider = sphere("Outsider", {0.5f, 0.5f, 0}, 0.6f);
    first.layer = second.layer = 9;
    // The rule concerns layer 9 against itself; its pairing with other layers is left alone, as
    // the two checks below confirm.
    physics.set_layer_collision(9, 9, false);
    EXPECT_FALSE(physics.layers_collide(9, 9));
    EXPECT_TRUE(physics.layers_collide(9, 0));
    step();
    EXPECT_EQ(events(first), Strings{"enter Outsider"});
    EXPECT_EQ(events(second), Strings{"enter Outsider"});
    EXPECT_EQ(events(outsider).size(), 2u);

    // The pair has overlapped all along. Once the rule allows it, the next step treats it as a new
    // touch and sends an enter, without either object moving.
    physics.set_layer_collision(9, 9, true);
    step();
    EXPECT_EQ(events(first), (Strings{"enter Outsider", "enter Second"}));
}

// How many colliders of each layer are piled onto the leader.
struct PileCase {
    const char* name;
    int apart;  // on layer 9, which makes no contacts with itself nor with layer 11
    int social; // on layer 10, which touches everyone
    int aloof;  // on layer 11, which makes no contacts with itself nor with layer 9
};

class BunchedLayers : public PhysicsScene, public ::testing::WithParamInterface<PileCase> {};

// A crowd piled on one point fills one grid cell; small and large cells are searched differently.
TEST_P(BunchedLayers, PiledCollidersTouchExactlyTheLayersThatMeet) {
    const PileCase pile = GetParam();
    // Three rules, because the setting is made per pair of layers: 9 with itself, 11 with itself,
    // and 9 with 11. Layer 10 keeps touching its own kind and the other two.
    physics.set_layer_collision(9, 9, false);
    physics.set_layer_collision(11, 11, false);
    physics.set_layer_collision(9, 11, false);
    sphere("Leader", {0, 0, 0});
    std::vector<engine::Object*> piled;
    for (const auto& [layer, count] : {std::pair{9, pile.apart}, {10, pile.social}, {11, pile.aloof}}) {
        for (int i = 0; i < count; ++i) {
            engine::Object& member = sphere("Layer" + std::to_string(layer), {0, 0, 0});
            member.layer = layer;
            piled.push_back(&member);
        }
    }
    step();
    // A second step on the unmoved pile, so that a pair entered twice would show in the events
    // compared below.
    step();
    const size_t apart = static_cast<size_t>(pile.apart), social = static_cast<size_t>(pile.social),
                 aloof = static_cast<size_t>(pile.aloof);
    const size_t with_leader = apart + social + aloof;
    // Pairs that involve a social collider: among themselves, with the apart and with the aloof.
    // The small pile gives 2 * 1 / 2 + 3 * 2 + 2 * 2 = 11, and 7 pairs with the leader make 18
    // contacts. With no social colliders social - 1 wraps round, but the factor 0 in front still
    // makes the product 0.
    const size_t with_social = social * (social - 1) / 2 + apart * social + aloof * social;
    EXPECT_EQ(physics.contact_count(), with_leader + with_social);

    // What the first collider of layer 9 should receive: one enter from the leader and one from
    // each social collider, 13 in the large pile. The layer 9 colliders are created first and each
    // case has some, so piled.front() is one of them. Both lists are sorted because the order does
    // not matter here, while repeats still count.
    Strings expected{"enter Leader"};
    expected.insert(expected.end(), social, "enter Layer10");
    Strings first_apart = events(*piled.front());
    std::sort(first_apart.begin(), first_apart.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(first_apart, expected); // entered once, over two steps
}

// The piles run from 7 to 300 colliders. The last has a single layer that ignores itself, so 300
// overlapping colliders must yield only the 300 contacts with the leader.
INSTANTIATE_TEST_SUITE_P(Piles, BunchedLayers,
                         ::testing::Values(PileCase{"Small", 3, 2, 2}, PileCase{"Large", 40, 12, 25},
                                           PileCase{"OneLayerOnly", 300, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Colliders too large for the grid are tested against every other collider: each touching pair once, the
// pair of two large ones too, and nothing that lies outside them.
TEST_F(Contacts, CollidersTooLargeForTheGridTouchWhatTheyOverlapOnce) {
    // Derived from the cell size, so the boxes stay too large for the grid if that size changes.
    const float wide = 100.0f * physics.cell_size(); // far more cells than the grid takes
    engine::Object& plaza = box("Plaza", {0, 0, 0}, {wide, 1, wide}, true);
    // Its centre at 0.75 * wide and full width give it the span from 0.25 to 1.25 * wide, while
    // Plaza covers -0.5 to 0.5. Inside at 0 is therefore in Plaza only, Between at 0.4 is in both,
    // and Outside is beyond both in z.
    engine::Object& hall = box("Hall", {0.75f * wide, 0, 0}, {wide, 1, wide}, true); // overlaps its east half
    sphere("Inside", {0, 0, 0}, 0.5f, false);
    sphere("Between", {0.4f * wide, 0, 0}, 0.5f, false);
    sphere("Outside", {0, 0, 3 * wide}, 0.5f, false);
    step();
    step();
    Strings plaza_events = events(plaza);
    std::sort(plaza_events.begin(), plaza_events.end());
    EXPECT_EQ(plaza_events, (Strings{"enter Between", "enter Hall", "enter Inside"}));
    Strings hall_events = events(hall);
    std::sort(hall_events.begin(), hall_events.end());
    EXPECT_EQ(hall_events, (Strings{"enter Between", "enter Plaza"}));
    // Plaza with Inside, Between and Hall, plus Hall with Between. The pair of large boxes is the
    // one that could be counted from both sides.
    EXPECT_EQ(physics.contact_count(), 4u);
}

} // namespace
