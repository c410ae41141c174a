/*
 * Checks how a scene of renderers, characters and lights is turned into a draw list. Tests place
 * objects, call build() and inspect the result: a batch names a mesh and a range of the instance
 * array, an instance carries its world matrix and depth, and a character's instance also points
 * into a colour palette. Opaque work is grouped to keep batches few, while transparent work keeps
 * its order from far to near. After a change to the scene build() has to run again, and scene.list
 * then holds the new result. The last test follows the lighting from the render system's defaults
 * to a light and back.
 */
#include "Render_Scene.h"
#include "platform/render/Light.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using engine::Color;
using engine::DrawBatch;
using engine::MeshKind;
using engine::Vec3;

namespace {
// Elements 12 to 14 of the matrix hold the translation, so a position can be read without regard
// to rotation or scale.
Vec3 translation(const engine::DrawInstance& instance) {
    return {instance.world.m[12], instance.world.m[13], instance.world.m[14]};
}

// The x position serves as a label that tells which objects landed in a batch. A multiset ignores
// the order of instances but keeps duplicates, which matters where two boxes share x 0.
std::multiset<float> batch_xs(const engine::DrawList& list, const DrawBatch& batch) {
    std::multiset<float> xs;
    for (uint32_t i = 0; i < batch.instance_count; ++i) {
        xs.insert(translation(list.instances()[batch.first_instance + i]).x);
    }
    return xs;
}

size_t instance_total(const engine::DrawList& list) {
    size_t total = 0;
    for (const DrawBatch& batch : list.batches()) {
        total += batch.instance_count;
    }
    return total;
}
} // namespace

TEST(DrawBatching, GroupsIdenticalMeshAndMaterialPairs) {
    RenderScene scene;
    auto red = scene.materials().create("red", {.color = Color::red()});
    auto blue = scene.materials().create("blue", {.color = Color::blue()});
    auto box = scene.meshes.get(MeshKind::BOX);
    auto sphere = scene.meshes.get(MeshKind::SPHERE);
    // Interleaved on purpose: batching must not depend on creation order.
    scene.place("a", box, red, {0, 0, 20});
    scene.place("b", sphere, red, {1, 0, 20});
    scene.place("c", box, blue, {2, 0, 20});
    scene.place("d", box, red, {3, 0, 20});
    scene.place("e", box, blue, {4, 0, 20});
    scene.place("f", box, red, {5, 0, 20});

    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.batches().size(), 3u);
    // The second value from insert() is false for a pair seen before, so two batches with the same
    // mesh and material fail here.
    std::set<std::pair<const engine::Mesh*, const engine::Material*>> seen;
    for (const DrawBatch& batch : list.batches()) {
        EXPECT_TRUE(seen.insert({batch.mesh, batch.material}).second) << "one batch per pair";
        EXPECT_FALSE(batch.transparent);
        const auto xs = batch_xs(list, batch);
        if (batch.mesh == box.get() && batch.material == red.get()) {
            EXPECT_EQ(xs, (std::multiset<float>{0, 3, 5}));
        } else if (batch.mesh == box.get()) {
            EXPECT_EQ(xs, (std::multiset<float>{2, 4}));
        } else {
            EXPECT_EQ(xs, (std::multiset<float>{1}));
        }
    }
    EXPECT_EQ(list.triangle_count(), 5 * box->triangle_count() + sphere->triangle_count());
    // Batches must cover the instance array without gaps or overlaps. With sizes 3, 2 and 1 in
    // that order, they would start at 0, 3 and 5.
    for (size_t i = 1; i < list.batches().size(); ++i) {
        const DrawBatch& previous = list.batches()[i - 1];
        EXPECT_EQ(previous.first_instance + previous.instance_count, list.batches()[i].first_instance);
    }
}

TEST(DrawBatching, InstanceMatricesCarryTheWorldTransform) {
    RenderScene scene;
    auto box = scene.meshes.get(MeshKind::BOX);
    auto stone = scene.materials().create("stone");
    engine::Object& parent = scene.world.create_object("block");
    parent.set_local_position({2, 0, 20});
    parent.set_local_rotation(engine::Quat::angle_axis(90, Vec3::up()));
    auto& piece = scene.place("piece", box, stone, {0, 0, 0});
    piece.object().set_parent(&parent, false);
    // Set after the parenting, so it is measured from the parent. The parent's 90° turn maps local
    // +z to world +x, which puts the piece at (4, 3, 20) and leaves its depth at 20.
    piece.object().set_local_position({0, 3, 2});
    piece.object().set_local_scale({2, 1, 1});

    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.instances().size(), 1u);
    const engine::Mat4& world = list.instances()[0].world;
    // A corner shows errors in rotation and scale that the centre would hide: it becomes (1, 0.5,
    // 0.5) after scaling and (4.5, 3.5, 19) in the world.
    const Vec3 corner{0.5f, 0.5f, 0.5f};
    const Vec3 expected = piece.object().world_pose().transform_point(corner);
    const Vec3 got = world.transform_point(corner);
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
    EXPECT_NEAR(list.instances()[0].depth, 20.0f, 1e-3f) << "depth = distance in front of the camera";
}

// The solid box at depth 30 comes first although the glass at 40 and 45 is farther away: opaque
// batches precede transparent ones regardless of depth.
TEST(DrawBatching, OpaqueFirstThenTransparentBackToFront) {
    RenderScene scene;
    auto glass = scene.materials().create("glass", {.color = Color::white().with_alpha(0.4f), .transparent = true});
    auto smoke = scene.materials().create("smoke", {.color = Color::grey().with_alpha(0.2f), .transparent = true});
    auto solid = scene.materials().create("solid");
    auto box = scene.meshes.get(MeshKind::BOX);
    scene.place("glass near", box, glass, {0, 0, 5});
    scene.place("glass far", box, glass, {0, 0, 40});
    scene.place("smoke middle", box, smoke, {0, 0, 20});
    scene.place("glass farther", box, glass, {1, 0, 45});
    scene.place("solid", box, solid, {0, 0, 30});

    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_FALSE(list.batches()[0].transparent);
    EXPECT_EQ(list.batches()[0].material, solid.get());
    // 45 and 40 are next to each other in depth order with the same pair, so they share a batch; 20 and 5
    // are split by the smoke between them.
    const struct {
        const engine::Material* material;
        std::vector<float> depths;
    } expected[] = {{glass.get(), {45, 40}}, {smoke.get(), {20}}, {glass.get(), {5}}};
    for (size_t i = 0; i < 3; ++i) {
        const DrawBatch& batch = list.batches()[i + 1];
        EXPECT_TRUE(batch.transparent);
        EXPECT_EQ(batch.material, expected[i].material);
        ASSERT_EQ(batch.instance_count, expected[i].depths.size());
        // Order inside a transparent batch matters too, so depths are compared by index: 45 has to
        // come before 40.
        for (uint32_t k = 0; k < batch.instance_count; ++k) {
            EXPECT_NEAR(list.instances()[batch.first_instance + k].depth, expected[i].depths[k], 1e-3f);
        }
    }
}

// Of the nine boxes two are drawn, both at x 0. Three count as culled: the one behind, the one
// past the far plane and the one to the side. The other four are disabled, inactive, removed or
// without a material; they are not drawn either, but must not raise the culled count.
TEST(DrawBatching, DrawsOnlyActiveEnabledCompleteRenderersInView) {
    RenderScene scene;
    auto paint = scene.materials().create("paint");
    auto box = scene.meshes.get(MeshKind::BOX);
    auto& shown = scene.place("shown", box, paint, {0, 0, 10});
    auto& disabled = scene.place("disabled", box, paint, {1, 0, 10});
    auto& inactive = scene.place("inactive", box, paint, {2, 0, 10});
    auto& removed = scene.place("removed", box, paint, {3, 0, 10});
    auto& no_material = scene.place("no material", box, nullptr, {4, 0, 10});
    scene.place("behind", box, paint, {0, 0, -10});
    scene.place("beyond far plane", box, paint, {0, 0, 2000});
    scene.place("off to the side", box, paint, {100, 0, 10});
    // This box spans z −0.3 to 0.7, so part of it is in view although another part lies behind the
    // camera.
    scene.place("straddling the near plane", box, paint, {0, 0, 0.2f});
    disabled.set_enabled(false);
    inactive.object().set_active(false);
    scene.world.remove(removed.object());
    EXPECT_EQ(no_material.material, nullptr);

    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(batch_xs(list, list.batches()[0]), (std::multiset<float>{0, 0}));
    EXPECT_EQ(list.culled_count(), 3u);

    // On the next build x 1 and 2 join and the box named "shown" goes; the 0 that remains is the
    // box at the near plane.
    disabled.set_enabled(true);
    inactive.object().set_active(true);
    shown.set_enabled(false);
    EXPECT_EQ(batch_xs(scene.build(), scene.list.batches()[0]), (std::multiset<float>{0, 1, 2}));
}

TEST(DrawBatching, CharacterModelsTakeTheirPartColoursFromSharedMaterials) {
    RenderScene scene;
    auto skin = scene.materials().create("skin", {.color = Color::from_rgba32(0xe0ac69ff)});
    auto shirt = scene.materials().create("Tshirt", {.color = Color::red()});
    // Both characters use the same build and so share their meshes, which the single batch below
    // depends on.
    const engine::CharacterProportions build{};
    auto& leader = scene.place_character("leader", build, {0, 0, 10});
    auto& follower = scene.place_character("follower", build, {1, 0, 10});
    for (engine::CharacterModel* model : {&leader, &follower}) {
        model->default_material = skin;
        model->set_part_material(engine::CharacterPart::BODY, shirt);
    }
    // The swing differs between the two characters without splitting the batch, so it has to be
    // stored per instance.
    follower.limb_swing = 20.0f;

    // The colour changes after the material was assigned. build() has to read it from the shared
    // material, so both bodies turn green.
    shirt->color = Color::green();
    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.batches().size(), 1u) << "one instanced draw for both characters";
    const DrawBatch& batch = list.batches()[0];
    EXPECT_TRUE(batch.parted);
    // A parted batch has no material of its own. An instance's palette_first marks the start of
    // its block of CHARACTER_PART_COUNT colours, indexed by part, so two characters need two
    // blocks.
    EXPECT_EQ(batch.material, nullptr);
    EXPECT_EQ(batch.mesh, leader.mesh_near.get());
    ASSERT_EQ(batch.instance_count, 2u);
    ASSERT_EQ(list.palette().size(), 2 * engine::CHARACTER_PART_COUNT);
    for (uint32_t i = 0; i < 2; ++i) {
        const engine::DrawInstance& instance = list.instances()[i];
        const Color* colours = &list.palette()[instance.palette_first];
        EXPECT_EQ(colours[size_t(engine::CharacterPart::BODY)], Color::green());
        EXPECT_EQ(colours[size_t(engine::CharacterPart::HEAD)], skin->color);
        EXPECT_FLOAT_EQ(instance.limb_swing, translation(instance).x == 1.0f ? 20.0f : 0.0f);
    }
    // BODY keeps its own material, but HAT has none and now lacks the default as well, so it falls
    // back to white.
    leader.default_material = nullptr;
    scene.build();
    const Color* leader_colours = &scene.list.palette()[0];
    // The test does not rely on the order of instances; it recognises the leader by its x of 0.
    const bool leader_first = translation(scene.list.instances()[0]).x == 0.0f;
    if (!leader_first) {
        leader_colours = &scene.list.palette()[scene.list.instances()[1].palette_first];
    }
    EXPECT_EQ(leader_colours[size_t(engine::CharacterPart::HAT)], Color::white()) << "no material: white";
    EXPECT_EQ(scene.list.shadows().size(), 2u) << "characters cast blob shadows by default";
    EXPECT_NEAR(scene.list.shadows()[0].position.y, 0.0f, 1e-4f) << "at their feet";
}

TEST(DrawBatching, DistantCharactersUseTheirFarMeshAndTransparentPartsBlend) {
    RenderScene scene;
    auto& near = scene.place_character("near", {}, {0, 0, 10});
    auto& far = scene.place_character("far", {}, {0, 0, 60});
    const engine::DrawList& list = scene.build();
    ASSERT_EQ(list.batches().size(), 2u);
    std::set<const engine::Mesh*> meshes;
    for (const DrawBatch& batch : list.batches()) {
        meshes.insert(batch.mesh);
    }
    EXPECT_EQ(meshes, (std::set<const engine::Mesh*>{near.mesh_near.get(), far.mesh_far.get()}));
    EXPECT_LT(list.triangle_count(), 2 * near.mesh_near->triangle_count());

    // One transparent part moves the whole near character into a transparent batch: the count
    // stays at 2 and the near mesh no longer appears in an opaque one.
    auto ghost = scene.materials().create("ghost", {.color = Color::white().with_alpha(0.5f), .transparent = true});
    near.set_part_material(engine::CharacterPart::JACKET, ghost);
    scene.build();
    ASSERT_EQ(scene.list.batches().size(), 2u);
    EXPECT_FALSE(scene.list.batches()[0].transparent);
    EXPECT_TRUE(scene.list.batches()[1].transparent);
    EXPECT_EQ(scene.list.batches()[1].mesh, near.mesh_near.get());
}

TEST(DrawBatching, ACrowdAndACityFitTheDrawBudget) {
    RenderScene scene;
    scene.camera_node.set_local_position({0, 60, -40});
    scene.camera_node.set_local_rotation(engine::Quat::euler({50, 0, 0}));
    scene.camera.field_of_view = 85.0f;
    // Ten characters, each with its own build and wardrobe materials, 100 of each on the streets.
    for (int kind = 0; kind < 10; ++kind) {
        const engine::CharacterProportions build{.leg_length = 0.7f + 0.03f * float(kind),
                                                 .head_radius = 0.12f + 0.005f * float(kind)};
        auto shirt = scene.materials().create("shirt " + std::to_string(kind));
        for (int i = 0; i < 100; ++i) {
            auto& model = scene.place_character("c", build, {float(i % 20) * 2 - 20, 0, float(kind * 5 + i / 20)});
            model.set_part_material(engine::CharacterPart::BODY, shirt);
        }
    }
    // 100 buildings from a few storey meshes and styles.
    std::vector<std::shared_ptr<engine::Material>> styles;
    for (const char* style : {"varied", "wood", "brick", "thin"}) {
        styles.push_back(scene.materials().create(style));
    }
    const std::shared_ptr<const engine::Mesh> storeys[] = {scene.meshes.get(MeshKind::BOX),
                                                           scene.meshes.get(MeshKind::CYLINDER)};
    // b % 4 also settles b % 2, so the 100 buildings use four mesh and material pairs: boxes take
    // varied and brick, cylinders take wood and thin.
    for (int b = 0; b < 100; ++b) {
        auto& renderer = scene.place("building", storeys[b % 2], styles[size_t(b % 4)],
                                     {float(b % 10) * 8 - 40, 0, float(b / 10) * 8});
        renderer.object().set_local_scale({6, 9, 6});
    }

    const engine::DrawList& list = scene.build();
    // 1000 characters and 100 buildings: an object is either drawn or culled, and none may go
    // missing.
    EXPECT_EQ(instance_total(list) + list.culled_count(), 1100u);
    // Without this floor the batch limit could be met by a camera that sees very little.
    EXPECT_GT(instance_total(list), 900u) << "the camera sees most of the scene";
    // Ten builds with a near and a far mesh account for up to 20 batches and the buildings for 4,
    // well below the limit.
    EXPECT_LE(list.batches().size(), 100u);
    std::cout << "draw list: " << list.batches().size() << " batches, " << instance_total(list) << " instances, "
              << list.triangle_count() << " triangles, " << list.culled_count() << " culled\n";
}

TEST(DrawBatching, ASteadySceneRebuildsWithoutGrowingItsBuffers) {
    RenderScene scene;
    auto paint = scene.materials().create("paint");
    for (int i = 0; i < 50; ++i) {
        scene.place("box", scene.meshes.get(MeshKind::BOX), paint, {float(i % 10) - 5, 0, 10.0f + float(i / 10)});
        auto& model = scene.place_character("c", {}, {float(i % 10) - 5, 0, 20.0f + float(i / 10)});
        model.blob_shadow = true;
    }
    // This first build may grow the buffers, so their addresses are taken after it. Growing would
    // normally move the data; unchanged addresses after three more builds show that the storage
    // was reused.
    scene.build();
    const auto* instances = scene.list.instances().data();
    const auto* palette = scene.list.palette().data();
    const auto* batches = scene.list.batches().data();
    const auto* shadows = scene.list.shadows().data();
    const size_t count = scene.list.instances().size();
    for (int frame = 0; frame < 3; ++frame) {
        scene.world.step_fixed();
        scene.build();
    }
    EXPECT_EQ(scene.list.instances().size(), count);
    EXPECT_EQ(scene.list.instances().data(), instances) << "the instance buffer was reallocated";
    EXPECT_EQ(scene.list.palette().data(), palette);
    EXPECT_EQ(scene.list.batches().data(), batches);
    EXPECT_EQ(scene.list.shadows().data(), shadows);
}

TEST(SceneLighting, TheFirstActiveLightIsTheSun) {
    RenderScene scene;
    auto& render = scene.world.system<engine::RenderSystem>();
    render.lighting.ambient = {0.2f, 0.2f, 0.3f, 1};
    EXPECT_LT(scene.build().lighting.sun_direction.y, -0.5f) << "the default sun shines from above";
    EXPECT_EQ(scene.list.lighting.ambient, render.lighting.ambient);

    engine::Object& sun = scene.world.create_object("Directional Light");
    // The light shines along its node's forward axis, here (0, −0.707, 0.707) once normalised.
    sun.set_local_rotation(engine::Quat::look_rotation({0, -1, 1}));
    auto& light = sun.add_component<engine::Light>();
    light.color = Color::from_rgba32(0xfff4d6ff);
    light.intensity = 1.3f;
    const engine::DrawList& lit = scene.build();
    EXPECT_NEAR(lit.lighting.sun_direction.dot(Vec3{0, -1, 1}.normalized()), 1.0f, 1e-4f);
    EXPECT_EQ(lit.lighting.sun_color, light.color);
    EXPECT_FLOAT_EQ(lit.lighting.sun_intensity, 1.3f);
    // Ambient still comes from the render system; the light supplies direction, colour and
    // intensity.
    EXPECT_EQ(lit.lighting.ambient, render.lighting.ambient);
    EXPECT_EQ(lit.clear_color, scene.camera.clear_color);

    // A disabled light counts as none, which brings back the render system's own sun direction.
    light.set_enabled(false);
    EXPECT_EQ(scene.build().lighting.sun_direction, render.lighting.sun_direction);
}
