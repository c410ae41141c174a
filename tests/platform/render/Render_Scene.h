/*
 * Gives the render tests one world whose objects are added through place() or place_character()
 * and turned into draw batches by build(). Tests may change the returned components between
 * builds, and the next build() picks the changes up.
 */
#pragma once
// The smallest drawable scene: a world with a main camera at the origin looking along +z, and helpers
// that place renderers and character models in front of it.

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <memory>
#include <string>

struct RenderScene {
    // Must stay the first member: members are initialised in declaration order, and the two camera
    // references below are made from this world.
    engine::World world;
    engine::Object& camera_node = world.create_object("Main Camera");
    engine::Camera& camera = camera_node.add_component<engine::Camera>();
    engine::MeshLibrary meshes;
    engine::DrawList list;

    // The tag is set before any test code runs, because build() dereferences the result of
    // Camera::main without a check.
    RenderScene() { camera_node.set_tag("MainCamera"); }

    engine::MaterialLibrary& materials() { return world.system<engine::RenderSystem>().materials(); }

    engine::MeshRenderer& place(const std::string& name, std::shared_ptr<const engine::Mesh> mesh,
                                std::shared_ptr<engine::Material> material, engine::Vec3 position) {
        engine::Object& object = world.create_object(name);
        object.set_local_position(position);
        auto& renderer = object.add_component<engine::MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.material = std::move(material);
        return renderer;
    }

    engine::CharacterModel& place_character(const std::string& name, const engine::CharacterProportions& build,
                                            engine::Vec3 position) {
        engine::Object& object = world.create_object(name);
        object.set_local_position(position);
        auto& model = object.add_component<engine::CharacterModel>();
        // Character meshes come from the scene's own library, the one tests also use for plain
        // shapes.
        model.use_build(build, &meshes);
        return model;
    }

    // Refills the same list on each call, so a reference kept from an earlier build shows the
    // newest one.
    const engine::DrawList& build() {
        list.build(world, *engine::Camera::main(world));
        return list;
    }
};
