// Lookups by component type (kept per queried type) and removals freed in batches must answer exactly
// what a walk over every live component would.

#include "Probe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Component;
using engine::Object;
using engine::World;

namespace {

// A base class that is itself never added, with two final classes, as the colliders are built.
struct Shape : Component {
    std::string label;
};
template <class T> struct Shape_Of : Shape {
    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    [[nodiscard]] std::string_view type_name() const override { return "Shape"; }
};
struct Square final : Shape_Of<Square> {};
struct Circle final : Shape_Of<Circle> {};

template <class T> T& add_labelled(World& world, const std::string& label) {
    T& shape = world.create_object(label).add_component<T>();
    shape.label = label;
    return shape;
}

template <class T> std::vector<std::string> labels(const World& world) {
    std::vector<std::string> result;
    for (const T* shape : world.find_components<T>()) {
        result.push_back(shape->label);
    }
    return result;
}

using Labels = std::vector<std::string>;

} // namespace

TEST(TypeLookups, BaseAndExactClassesInOrderOfAdditionWhicheverComesFirst) {
    World world;
    EXPECT_EQ(world.find_component<Shape>(), nullptr) << "a query made before any shape exists";
    add_labelled<Square>(world, "s1");
    EXPECT_EQ(labels<Circle>(world), Labels{}) << "a query made while only squares exist";
    add_labelled<Circle>(world, "c1");
    world.create_object("other").add_component<Probe>();
    add_labelled<Square>(world, "s2");

    EXPECT_EQ(labels<Shape>(world), (Labels{"s1", "c1", "s2"}));
    EXPECT_EQ(labels<Square>(world), (Labels{"s1", "s2"}));
    EXPECT_EQ(labels<Circle>(world), (Labels{"c1"}));
    EXPECT_EQ(world.find_components<Component>().size(), 4u) << "every component derives from Component";
    EXPECT_EQ(world.find_component<Shape>()->label, "s1");

    add_labelled<Circle>(world, "c2");
    EXPECT_EQ(labels<Shape>(world), (Labels{"s1", "c1", "s2", "c2"}));
    EXPECT_EQ(labels<Circle>(world), (Labels{"c1", "c2"}));
}

namespace {
struct Loud_Probe : Probe {}; // a class derived from a component class
struct Unused : engine::ComponentBase<Unused> {};
} // namespace

// On one object, by the component's own class, by a base that is not a component class, by a class derived
// from a component class, and for a class it lacks: on the object itself and on a copy of it.
TEST(TypeLookups, GetComponentAnswersByClassBaseAndDerivedClassOnOriginalsAndCopies) {
    World world;
    Object& prefab = world.create_template("prefab");
    Square& square = prefab.add_component<Square>();
    square.label = "square";
    Probe& probe = prefab.add_component<Probe>();
    Loud_Probe& loud = prefab.add_component<Loud_Probe>();
    Object& copy = world.instantiate(prefab);
    struct Case {
        const char* what;
        Component* on_prefab;
        Component* expected_on_prefab;
        Component* on_copy;
        Component* expected_on_copy;
    };
    const Case cases[] = {
        {"own class", prefab.get_component<Square>(), &square, copy.get_component<Square>(),
         copy.components()[0].get()},
        {"base class", prefab.get_component<Shape>(), &square, copy.get_component<Shape>(), copy.components()[0].get()},
        {"first of a class and its derived", prefab.get_component<Probe>(), &probe, copy.get_component<Probe>(),
         copy.components()[1].get()},
        {"derived class", prefab.get_component<Loud_Probe>(), &loud, nullptr, nullptr},
        {"a class it lacks", prefab.get_component<Unused>(), nullptr, copy.get_component<Unused>(), nullptr},
        {"a sibling class", prefab.get_component<Circle>(), nullptr, copy.get_component<Circle>(), nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.on_prefab, c.expected_on_prefab) << c.what;
        EXPECT_EQ(c.on_copy, c.expected_on_copy) << c.what << " (copy)";
    }
    EXPECT_EQ(prefab.get_components<Probe>(), (std::vector<Probe*>{&probe, &loud}));
    world.remove(probe); // outside a frame: at once
    EXPECT_EQ(prefab.get_component<Probe>(), &loud) << "a removed component is passed over";
}

TEST(TypeLookups, SeeOnlyActiveEnabledAndUnremovedComponents) {
    World world;
    Square& first = add_labelled<Square>(world, "first");
    Square& second = add_labelled<Square>(world, "second");
    Square& third = add_labelled<Square>(world, "third");
    Object& prefab = world.create_template("prefab");
    prefab.add_component<Square>().label = "template";
    EXPECT_EQ(labels<Square>(world), (Labels{"first", "second", "third"})) << "templates are never found";

    first.object().set_active(false);
    second.set_enabled(false);
    EXPECT_EQ(labels<Square>(world), (Labels{"third"}));
    EXPECT_EQ(world.find_component<Square>(), &third);
    first.object().set_active(true);
    second.set_enabled(true);
    EXPECT_EQ(labels<Shape>(world), (Labels{"first", "second", "third"}));

    world.remove(second); // outside a frame: at once
    world.remove(first.object());
    EXPECT_EQ(labels<Shape>(world), (Labels{"third"}));
    Object& copy = world.instantiate(prefab);
    EXPECT_EQ(labels<Square>(world), (Labels{"third", "template"}));
    EXPECT_EQ(world.find_components<Square>().back(), copy.get_component<Square>());
}

TEST(Removal, ManyRemovalsOutsideAFrameLeaveTheRestRunningInOrder) {
    World world;
    auto journal = std::make_shared<Journal>();
    std::vector<Object*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(&world.create_object("object"));
        add_probe(*objects.back(), journal, std::to_string(i));
    }
    world.step_fixed();
    // One at a time, so that the dead are freed in several batches along the way.
    for (int i = 0; i < 40; i += 2) {
        world.remove(*objects[static_cast<size_t>(i)]);
        world.create_object("fresh");
    }
    EXPECT_EQ(world.object_count(), 40u);
    journal->clear();
    world.step_fixed();
    Journal expected;
    for (int i = 1; i < 40; i += 2) {
        expected.push_back(std::to_string(i) + ".update");
    }
    for (int i = 1; i < 40; i += 2) {
        expected.push_back(std::to_string(i) + ".late");
    }
    EXPECT_EQ(*journal, expected);
    EXPECT_EQ(world.find_components<Probe>().size(), 20u);
    EXPECT_EQ(world.find_components<Probe>().front()->label, "1");
}
