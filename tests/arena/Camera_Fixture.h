#pragma once
// A main camera above and behind a target, with the three round parts on it, and boxes to put in the
// way; stepped at the fixed step.

#include "arena/Camera_Transparent.h"
#include "arena/Follow_the_Target.h"
#include "arena/HideObjects.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <memory>

class CameraFixture : public ::testing::Test {
  protected:
    engine::World world{{.seed = 3}};
    std::shared_ptr<engine::Material> fade = std::make_shared<engine::Material>(
        "Fade", 1, engine::MaterialDesc{.color = {1, 1, 1, 0.3f}, .transparent = true});
    engine::Object& target = world.create_object("Leader");
    engine::Object& camera_object = make_camera({0, 20, -10});
    engine::Camera& camera = *camera_object.get_component<engine::Camera>();
    HideObjects& hide = *camera_object.get_component<HideObjects>();

    engine::Object& make_camera(engine::Vec3 at) {
        engine::Object& node = world.create_object("Main Camera");
        node.set_tag(engine::Camera::MAIN_TAG);
        node.add_component<engine::Camera>().field_of_view = 60.0f;
        node.set_position(at);
        node.look_at(target.position());
        auto& occlusion = node.add_component<HideObjects>();
        occlusion.Fade = fade;
        occlusion.target = target;
        return node;
    }

    /// A box of SIZE centred AT with a collider and its own material, tagged as asked.
    engine::MeshRenderer& make_box(engine::Vec3 at, std::string_view tag, engine::Vec3 size = {2, 2, 2}) {
        engine::Object& box = world.create_object("Box");
        box.set_tag(tag);
        box.set_position(at);
        box.set_local_scale(size);
        box.add_component<engine::BoxCollider>();
        auto& renderer = box.add_component<engine::MeshRenderer>();
        renderer.material = std::make_shared<engine::Material>("Own", 2, engine::MaterialDesc{.color = {1, 0, 0, 1}});
        return renderer;
    }

    void step_seconds(double seconds) {
        const int frames = static_cast<int>(seconds / world.time().fixed_step + 0.5);
        for (int i = 0; i < frames; ++i) {
            world.step_fixed();
        }
    }
};
