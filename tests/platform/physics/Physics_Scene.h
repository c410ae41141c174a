/*
 * Builds named objects in a world of the test's own and lets the test read back the contacts each
 * one received. make() gives every object a Recorder, and sphere() and box() put one collider on
 * top of it. Contacts reach the Recorder as callbacks, and a test reads them through events()
 * after stepping the scene.
 */
#pragma once
// Small scenes for the physics tests: a world, its physics system, and a component that records contacts.

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physics_test {

/// Records every contact callback of its object as "enter Other", "exit Other" or "hit Other".
class Recorder : public engine::ComponentBase<Recorder> {
  public:
    ENGINE_COMPONENT(Recorder)
    std::vector<std::string> events;
    std::vector<std::string>* journal = nullptr; ///< also gets "Own: event", outliving the object
    void on_trigger_enter(engine::Collider& other) override { note("enter " + other.object().name); }
    void on_trigger_exit(engine::Collider& other) override { note("exit " + other.object().name); }
    void on_collision_enter(engine::Collider& other) override { note("hit " + other.object().name); }

  private:
    // The journal line starts with the object's own name, as in "Hero: hit Wall", so several
    // recorders can share one journal. The journal is not owned and must outlive every recorder
    // that points to it.
    void note(const std::string& event) {
        events.push_back(event);
        if (journal != nullptr) {
            journal->push_back(object().name + ": " + event);
        }
    }
};

class PhysicsScene : public ::testing::Test {
  protected:
    engine::World world;
    // Members are initialised in order of declaration, so world must stay above this reference,
    // which is taken from it.
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();

    engine::Object& make(const std::string& name, engine::Vec3 position) {
        engine::Object& object = world.create_object(name);
        object.set_position(position);
        object.add_component<Recorder>();
        return object;
    }
    // Spheres are triggers unless the caller passes false, while boxes are solid by default.
    engine::Object& sphere(const std::string& name, engine::Vec3 position, float radius = 0.5f, bool trigger = true) {
        engine::Object& object = make(name, position);
        object.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.radius = radius, .is_trigger = trigger});
        return object;
    }
    engine::Object& box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool trigger = false,
                        float yaw = 0.0f) {
        engine::Object& object = make(name, position);
        object.set_local_rotation(engine::Quat::euler({0.0f, yaw, 0.0f}));
        object.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.size = size, .is_trigger = trigger});
        return object;
    }
    // Only for objects that carry a Recorder, as those from make() do: the component pointer is
    // used without a null check.
    static std::vector<std::string>& events(engine::Object& object) { return object.get_component<Recorder>()->events; }
    void step() { world.step(1.0f / 60.0f); }
};

} // namespace physics_test
