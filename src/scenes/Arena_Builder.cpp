/*
 * Raises the arena out of boxes under one root object, with y = 0 as street level. Build_Arena
 * lays the ground, walks the grid of blocks, then adds road markings and boundary walls; each step
 * ends in add_box, which turns a size and a resting point into a scaled object. Building heights
 * and colours are drawn from the world's random source, so the order of the picks decides how the
 * arena looks.
 */
#include "scenes/Arena_Builder.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {

std::shared_ptr<engine::Material> flat(engine::World& world, const std::string& name, engine::Color colour) {
    return world.system<engine::RenderSystem>().materials().find_or_create(name, engine::MaterialDesc{.color = colour});
}

/// A box of SIZE whose bottom centre is at BASE; solid when asked.
engine::Object& add_box(engine::World& world, engine::Object& parent, const char* name, engine::Vec3 base,
                        engine::Vec3 size, std::shared_ptr<engine::Material> material, bool solid) {
    engine::Object& box = world.create_object(name, &parent);
    // The position is the box's middle, so it is lifted by half the height: the ground, based at
    // -1 and 1 high, is centred at -0.5 and its top lies at 0.
    box.set_local_position(base + engine::Vec3{0, size.y * 0.5f, 0});
    box.set_local_scale(size);
    if (material) {
        auto& renderer = box.add_component<engine::MeshRenderer>();
        renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::BOX);
        renderer.material = std::move(material);
    }
    if (solid) {
        box.add_component<engine::BoxCollider>();
    }
    return box;
}

void add_block(engine::World& world, engine::Object& parent, const Arena_Data& arena, engine::Vec3 centre) {
    // Four buildings on a block, each of its own colour and storey count.
    const float gap = arena.building_gap;
    // Two buildings and three gaps span a block. With block_size 30 and gap 2, side is 12 and the
    // centres lie 7 either way, so each building covers 1 to 13 and leaves 2 to the block's edge
    // at 15.
    const float side = (arena.block_size - 3.0f * gap) * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const float dx = (i % 2 == 0 ? -1.0f : 1.0f) * (side + gap) * 0.5f;
        const float dz = (i < 2 ? -1.0f : 1.0f) * (side + gap) * 0.5f;
        const float height = world.random().pick(arena.building_heights);
        const engine::Color colour = world.random().pick(arena.building_colours);
        // The name carries the colour in steps of 1/255, so clearly different colours do not ask
        // for one material; red 0.5 becomes 127, as the cast drops the fraction.
        const std::string material_name = "Building/" + std::to_string(static_cast<int>(colour.r * 255)) + "-" +
                                          std::to_string(static_cast<int>(colour.g * 255)) + "-" +
                                          std::to_string(static_cast<int>(colour.b * 255));
        engine::Object& building = add_box(world, parent, "Building", centre + engine::Vec3{dx, 0, dz},
                                           {side, height, side}, flat(world, material_name, colour), true);
        building.set_tag("HideObject"); // its own box carries the collider and renderer the camera fades
    }
    // A kerb around the block lifts it visually from the street.
    add_box(world, parent, "Kerb", centre, {arena.block_size, 0.12f, arena.block_size},
            flat(world, "Kerb", arena.kerb_colour), false);
}

void add_road_markings(engine::World& world, engine::Object& parent, const Arena_Data& arena) {
    const auto paint = flat(world, "Road_Marking", arena.road_marking_colour);
    const float half_x = arena.half_width_x();
    const float half_z = arena.half_width_z();
    for (int i = 0; i <= arena.blocks_x; ++i) {
        const float x = -half_x + arena.street_width * 0.5f + static_cast<float>(i) * arena.pitch();
        // Dashes 2 long every 4 leave gaps of 2. With half_z 20 their centres run from -18 to 18,
        // and the last ends at 19, short of the wall.
        for (float z = -half_z + 2.0f; z < half_z - 1.0f; z += 4.0f) {
            add_box(world, parent, "Marking", {x, 0.0f, z}, {0.25f, 0.02f, 2.0f}, paint, false);
        }
    }
    for (int i = 0; i <= arena.blocks_z; ++i) {
        const float z = -half_z + arena.street_width * 0.5f + static_cast<float>(i) * arena.pitch();
        for (float x = -half_x + 2.0f; x < half_x - 1.0f; x += 4.0f) {
            add_box(world, parent, "Marking", {x, 0.0f, z}, {2.0f, 0.02f, 0.25f}, paint, false);
        }
    }
}

void add_walls(engine::World& world, engine::Object& parent, const Arena_Data& arena) {
    const float half_x = arena.half_width_x();
    const float half_z = arena.half_width_z();
    const float h = arena.wall_height;
    const auto wall = flat(world, "Wall", arena.kerb_colour);
    // Each wall is 1 thick and centred 0.5 outside the edge, so its inner face lies on the edge.
    // The extra 2 in length lets neighbouring walls overlap at the corners and leave no opening.
    add_box(world, parent, "Wall", {0, 0, -half_z - 0.5f}, {2 * half_x + 2, h, 1}, wall, true);
    add_box(world, parent, "Wall", {0, 0, half_z + 0.5f}, {2 * half_x + 2, h, 1}, wall, true);
    add_box(world, parent, "Wall", {-half_x - 0.5f, 0, 0}, {1, h, 2 * half_z + 2}, wall, true);
    add_box(world, parent, "Wall", {half_x + 0.5f, 0, 0}, {1, h, 2 * half_z + 2}, wall, true);
}

} // namespace

engine::Object& Build_Arena(engine::World& world, const Arena_Data& arena) {
    engine::Object& root = world.create_object("Arena");
    const float half_x = arena.half_width_x();
    const float half_z = arena.half_width_z();
    engine::Object& ground = add_box(world, root, "Ground", {0, -1.0f, 0}, {2 * half_x + 4, 1.0f, 2 * half_z + 4},
                                     flat(world, "Ground", arena.ground_colour), true);
    ground.set_tag("Road");
    for (int bx = 0; bx < arena.blocks_x; ++bx) {
        for (int bz = 0; bz < arena.blocks_z; ++bz) {
            // With street_width 10 and block_size 30 the first centre is 25 from the edge, so the
            // block begins where the outer street ends.
            const float x = -half_x + arena.street_width + arena.block_size * 0.5f + static_cast<float>(bx) * arena.pitch();
            const float z = -half_z + arena.street_width + arena.block_size * 0.5f + static_cast<float>(bz) * arena.pitch();
            add_block(world, root, arena, {x, 0, z});
        }
    }
    add_road_markings(world, root, arena);
    add_walls(world, root, arena);
    return root;
}
