#include "scenes/round/Arena_Builder.h"

#include "arena/Building_Pieces.h"
#include "arena/Random_Building_Test.h"
#include "arena/TileMapGenerator.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr float ROAD_HEIGHT = 7.4f; // where the tile map lays straight roads and crossroads
constexpr float CORNER_HEIGHT = 7.209999f;
constexpr float ROAD_PIECE_LENGTH = 6.0f;     // road pass A steps its rows 6 units apart
constexpr float GAP_BETWEEN_BUILDINGS = 0.8f; // narrower than an agent (radius 0.5 in the bake)
constexpr float MAX_ARENA_WIDTH = 400.0f;     // measured: a 950-unit arena bakes in 3.5 s, a 1,250-unit one not at all
constexpr std::array<Storey_Kind, 4> KINDS{Storey_Kind::GROUND, Storey_Kind::MIDDLE_1, Storey_Kind::MIDDLE_2,
                                           Storey_Kind::ROOF};

std::string file_of(engine::World& world) {
    return (world.assets().folder() / Game_Scene_Data::ASSET_FILE).string();
}

std::shared_ptr<engine::Material> flat(engine::World& world, const std::string& name, engine::Color colour) {
    return world.system<engine::RenderSystem>().materials().find_or_create(name, engine::MaterialDesc{.color = colour});
}

/// The shared mesh made by MAKE, kept under NAME and the values it was made from, so another launch of the
/// scene (or another world in this process) with the same values draws the same mesh.
std::shared_ptr<const engine::Mesh> shared_mesh(const std::string& name, const std::string& values,
                                                const std::function<engine::Mesh(std::string)>& make) {
    const std::string key = name + "#" + std::to_string(std::hash<std::string>{}(values));
    engine::MeshLibrary& library = engine::MeshLibrary::shared();
    if (auto found = library.find(key)) {
        return found;
    }
    return library.add(make(key));
}

std::string describe(const engine::Color& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

std::string describe(const Storey_Style& s, const Storey_Frame& f) {
    return describe(s.wall) + describe(s.trim) + describe(s.glass) + describe(s.frame) + describe(s.door) +
           describe(s.accent) + std::to_string(s.width) + "," + std::to_string(s.depth) + "," +
           std::to_string(f.ground_height) + "," + std::to_string(f.middle_height) + "," + std::to_string(f.cell_x) +
           "," + std::to_string(f.cell_z) + describe(f.pavement);
}

float height_of(Storey_Kind kind, const engine::Mesh& mesh, const Storey_Frame& frame) {
    switch (kind) {
    case Storey_Kind::GROUND:
        return frame.ground_height;
    case Storey_Kind::MIDDLE_1:
    case Storey_Kind::MIDDLE_2:
        return frame.middle_height;
    case Storey_Kind::ROOF:
        break;
    }
    return std::max(mesh.bounds.max.y, 0.3f);
}

/// The roof shapes 0 to 4 sit on any of the first five styles: they take the widest footprint of these;
/// roof 5 is the thin style's.
Storey_Style roof_style(const Arena_Data& arena, size_t roof) {
    Storey_Style look = arena.roofs[roof];
    const size_t first = roof < 5 ? 0 : 5;
    const size_t last = roof < 5 ? 5 : 6;
    look.width = 0.0f;
    look.depth = 0.0f;
    for (size_t k = first; k < last; ++k) {
        look.width = std::max(look.width, arena.styles[k].width);
        look.depth = std::max(look.depth, arena.styles[k].depth);
    }
    return look;
}

/// One storey template: its mesh, drawn with the shared building material, and a box the occlusion rays
/// and the navmesh see. Tagged "HideObject" on the default layer, so the camera fades it when it blocks.
engine::Object& storey_template(engine::World& world, engine::Object& holder, Storey_Kind kind, size_t index,
                                const Storey_Style& style, const Storey_Frame& frame,
                                const std::shared_ptr<engine::Material>& material) {
    static constexpr std::array<const char*, 4> NAMES{"Ground", "Middle_1", "Middle_2", "Roof"};
    const std::string name = std::string("Storey_") + NAMES[static_cast<size_t>(kind)] + "_" + std::to_string(index);
    auto mesh = shared_mesh(name, describe(style, frame), [&](std::string key) {
        return Make_Storey_Mesh(std::move(key), kind, static_cast<int>(index), style, frame);
    });
    engine::Object& piece = world.create_template(name, &holder);
    piece.set_tag("HideObject");
    auto& renderer = piece.add_component<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = material;
    const float height = height_of(kind, *mesh, frame);
    engine::Vec3 size{style.width, height, style.depth};
    if (kind == Storey_Kind::GROUND) {
        // A narrow building still closes its whole cell but for the gap the crowds cannot pass, so the
        // navmesh never opens an alley behind it whatever the styles' footprints.
        size.x = std::max(size.x, frame.cell_x - GAP_BETWEEN_BUILDINGS);
        size.z = std::max(size.z, frame.cell_z - GAP_BETWEEN_BUILDINGS);
    }
    piece.add_component<engine::BoxCollider>(engine::BoxColliderDesc{.centre = {0, height * 0.5f, 0}, .size = size});
    return piece;
}

engine::Object& building_template(engine::World& world, engine::Object& holder, const Arena_Data& arena) {
    const Storey_Frame frame = arena.frame();
    const auto material = flat(world, "Building", engine::Color::white()); // the pieces carry their colours
    engine::Object& building = world.create_template("Building", &holder);
    building.set_tag("Building");
    auto& assembly = building.add_component<Random_Building_Test>();
    std::array<std::vector<engine::Ref<engine::Object>>*, 4> arrays{&assembly.Buildings_0, &assembly.Buildings_1,
                                                                    &assembly.Buildings_2, &assembly.Buildings_3};
    for (size_t kind = 0; kind < KINDS.size(); ++kind) {
        for (size_t index = 0; index < arena.styles.size(); ++index) {
            const Storey_Style style =
                KINDS[kind] == Storey_Kind::ROOF ? roof_style(arena, index) : arena.styles[index];
            arrays[kind]->emplace_back(storey_template(world, holder, KINDS[kind], index, style, frame, material));
        }
    }
    for (size_t k = 0; k < arena.points.size(); ++k) {
        engine::Object& point = world.create_object("Point_" + std::to_string(k), &building);
        point.set_local_position(arena.points[k]);
        assembly.Points.emplace_back(point);
    }
    return building;
}

/// A street template: its root takes the tile map's pose (lifted to the pass's height and, for some
/// passes, turned on its side), and its one child, the drawn surface, undoes that so the piece lies flat
/// on the ground. ROOT_TURN is the root's rotation the child is made against.
engine::Object& street_template(engine::World& world, engine::Object& holder, const char* name, const char* tag,
                                engine::Quat root_turn, float lift, std::shared_ptr<const engine::Mesh> mesh) {
    engine::Object& piece = world.create_template(name, &holder);
    piece.set_tag(tag);
    engine::Object& surface = world.create_object("Surface", &piece);
    const engine::Quat undo = root_turn.inverse();
    surface.set_local_rotation(undo);
    surface.set_local_position(undo.rotate({0, -lift, 0}));
    auto& renderer = surface.add_component<engine::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.material = flat(world, "Street", engine::Color::white());
    return piece;
}

struct Street_Templates {
    engine::Object* road = nullptr;
    engine::Object* cross_road = nullptr;
    engine::Object* corner_road = nullptr;
};

Street_Templates street_templates(engine::World& world, engine::Object& holder, const Arena_Data& arena) {
    const Street_Look& look = arena.street;
    const std::string values =
        describe(look.asphalt) + describe(look.marking) + describe(look.pavement) + std::to_string(look.width);
    // Road pass B and the crossroads turn their pieces to (-90, 0, 180); pass A keeps the template's turn,
    // which is a quarter turn more, so its pieces run along z where pass B's run along x.
    const engine::Quat on_side = engine::Quat::euler({-90.0f, 0.0f, 180.0f});
    const engine::Quat along_z = engine::Quat::euler({0.0f, 90.0f, 0.0f}) * on_side;
    Street_Templates made;
    made.road = &street_template(world, holder, "Road", "Road", on_side, ROAD_HEIGHT,
                                 shared_mesh("Road", values, [&](std::string key) {
                                     return Make_Road_Mesh(std::move(key), ROAD_PIECE_LENGTH, look);
                                 }));
    made.road->set_local_rotation(along_z);
    made.cross_road = &street_template(
        world, holder, "Cross_Road", "Cross_Road", on_side, ROAD_HEIGHT,
        shared_mesh("Cross_Road", values, [&](std::string key) { return Make_Cross_Road_Mesh(std::move(key), look); }));
    // The corner pass turns its pieces about the vertical only; the template's own turn is the one the
    // pass leaves on the top-left corner.
    made.corner_road = &street_template(world, holder, "Corner_Road", "Corner_Road", engine::Quat::identity(),
                                        CORNER_HEIGHT, shared_mesh("Corner_Road", values, [&](std::string key) {
                                            return Make_Corner_Road_Mesh(std::move(key), look);
                                        }));
    made.corner_road->set_local_rotation(engine::Quat::euler({0.0f, 270.0f, 0.0f}));
    return made;
}

void lay_out(engine::World& world, const Arena_Data& arena, engine::Object& building, const Street_Templates& streets) {
    engine::Object& map_object = world.create_object("Tile_Map");
    map_object.set_active(false); // woken below, once its templates and bounds are in place
    auto& map = map_object.add_component<TileMapGenerator>();
    const Tile_Map_Data& t = arena.tile_map;
    map._building = building;
    map._road = *streets.road;
    map._cross_road = *streets.cross_road;
    map.corner_Road = *streets.corner_road;
    map._map_width = t.map_width;
    map._map_height = t.map_height;
    map._map_width_2 = t.map_width_2;
    map._map_width_3 = t.map_width_3;
    map._map_width_4 = t.map_width_4;
    map._map_height_2 = t.map_height_2;
    map._map_height_3 = t.map_height_3;
    map._map_height_4 = t.map_height_4;
    map._tile_offset = t.tile_offset;
    map._tile_offset_x = t.tile_offset_x;
    map._road_offset_x = t.road_offset_x;
    map._road_offset_x_2 = t.road_offset_x_2;
    map._road_offset_x_3 = t.road_offset_x_3;
    map._road_offset_z = t.road_offset_z;
    map._road_offset_z_2 = t.road_offset_z_2;
    map._road_offset_z_3 = t.road_offset_z_3;
    map.corner_Width = t.corner_width;
    map.corner_Height = t.corner_height;
    map_object.set_active(true);
}

/// The ground the street pieces cover: from the lowest to the highest piece centre, plus half a street.
struct Extent {
    float min_x = 0, max_x = 0, min_z = 0, max_z = 0;
};

Extent streets_extent(engine::World& world, const Arena_Data& arena) {
    bool any = false;
    Extent extent;
    for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
        for (const engine::Object* piece : world.find(collector)->children()) {
            const engine::Vec3 at = piece->position();
            extent = any ? Extent{std::min(extent.min_x, at.x), std::max(extent.max_x, at.x),
                                  std::min(extent.min_z, at.z), std::max(extent.max_z, at.z)}
                         : Extent{at.x, at.x, at.z, at.z};
            any = true;
        }
    }
    const float half = arena.street.width * 0.5f;
    return {extent.min_x - half, extent.max_x + half, extent.min_z - half, extent.max_z + half};
}

/// A plain box of SIZE whose bottom centre is at BASE, drawn in MATERIAL; solid when asked.
engine::Object& add_box(engine::World& world, engine::Object& parent, const char* name, engine::Vec3 base,
                        engine::Vec3 size, std::shared_ptr<engine::Material> material, bool solid) {
    engine::Object& box = world.create_object(name, &parent);
    box.set_local_position(base + engine::Vec3{0, size.y * 0.5f, 0});
    box.set_local_scale(size);
    auto& renderer = box.add_component<engine::MeshRenderer>();
    renderer.mesh = engine::MeshLibrary::shared().get(engine::MeshKind::BOX);
    renderer.material = std::move(material);
    if (solid) {
        box.add_component<engine::BoxCollider>();
    }
    return box;
}

void add_ground_and_walls(engine::World& world, engine::Object& root, const Arena_Data& arena, const Extent& e) {
    const float width = e.max_x - e.min_x;
    const float depth = e.max_z - e.min_z;
    const engine::Vec3 centre{(e.min_x + e.max_x) * 0.5f, 0, (e.min_z + e.max_z) * 0.5f};
    // The streets' ground, walkable; the pieces draw their markings on it, and where no piece lies (a
    // T-junction) it is plain asphalt.
    add_box(world, root, "Ground", centre + engine::Vec3{0, -1.0f, 0}, {width + 2, 1.0f, depth + 2},
            flat(world, "Ground", arena.ground_colour), true)
        .set_tag("Road");
    const auto border = flat(world, "Border", arena.border_colour);
    const float b = arena.border;
    add_box(world, root, "Border", {centre.x, -0.02f, e.min_z - 1 - b * 0.5f}, {width + 2 + 2 * b, 0.1f, b}, border,
            false);
    add_box(world, root, "Border", {centre.x, -0.02f, e.max_z + 1 + b * 0.5f}, {width + 2 + 2 * b, 0.1f, b}, border,
            false);
    add_box(world, root, "Border", {e.min_x - 1 - b * 0.5f, -0.02f, centre.z}, {b, 0.1f, depth + 2}, border, false);
    add_box(world, root, "Border", {e.max_x + 1 + b * 0.5f, -0.02f, centre.z}, {b, 0.1f, depth + 2}, border, false);
    const float h = arena.wall_height;
    const auto wall = flat(world, "Wall", arena.wall_colour);
    add_box(world, root, "Wall", {centre.x, 0, e.min_z - 0.5f}, {width + 2, h, 1}, wall, true);
    add_box(world, root, "Wall", {centre.x, 0, e.max_z + 0.5f}, {width + 2, h, 1}, wall, true);
    add_box(world, root, "Wall", {e.min_x - 0.5f, 0, centre.z}, {1, h, depth + 2}, wall, true);
    add_box(world, root, "Wall", {e.max_x + 0.5f, 0, centre.z}, {1, h, depth + 2}, wall, true);
}

/// Rows of trees on the green outside the walls, two deep; drawn, not solid (nothing walks there).
void add_trees(engine::World& world, engine::Object& root, const Arena_Data& arena, const Extent& e) {
    const std::string values =
        describe(arena.tree_trunk) + describe(arena.tree_leaves) + std::to_string(arena.tree_height);
    auto mesh = shared_mesh("Tree", values, [&](std::string key) {
        return Make_Tree_Mesh(std::move(key), arena.tree_height, arena.tree_trunk, arena.tree_leaves);
    });
    const auto material = flat(world, "Tree", engine::Color::white());
    engine::Object& trees = world.create_object("Trees", &root);
    const auto plant = [&](float x, float z) {
        engine::Object& tree = world.create_object("Tree", &trees);
        tree.set_local_position({x, 0, z});
        // A turn and a size of its own, from its place, so the rows do not look stamped.
        const float jitter = std::fmod(std::abs(x * 12.9898f + z * 78.233f), 1.0f);
        tree.set_local_rotation(engine::Quat::euler({0, jitter * 360.0f, 0}));
        tree.set_local_scale(engine::Vec3::one() * (0.8f + 0.4f * jitter));
        auto& renderer = tree.add_component<engine::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.material = material;
    };
    const float step = arena.tree_spacing;
    for (const float out : {3.0f, 3.0f + step * 0.8f}) {
        for (float x = e.min_x - out; x <= e.max_x + out; x += step) {
            plant(x, e.min_z - out);
            plant(x + step * 0.5f, e.max_z + out);
        }
        for (float z = e.min_z - out + step; z <= e.max_z + out - step * 0.5f; z += step) {
            plant(e.min_x - out, z);
            plant(e.max_x + out, z + step * 0.5f);
        }
    }
}

} // namespace

engine::Object& Build_Arena(engine::World& world, const Arena_Data& arena) {
    // The collectors come first, so the tile map's lookups by name find them at once.
    for (const char* collector : {"Roads", "Cross_Roads", "Corner_Roads"}) {
        world.create_object(collector);
    }
    engine::Object& root = world.create_object("Arena");
    engine::Object& templates = world.create_template("Templates", &root);
    engine::Object& building = building_template(world, templates, arena);
    const Street_Templates streets = street_templates(world, templates, arena);
    lay_out(world, arena, building, streets);
    if (world.find("Roads")->child_count() == 0 && world.find("Cross_Roads")->child_count() == 0) {
        throw engine::AssetError(file_of(world), "arena.tile_map",
                                 "the bounds leave no street: road passes A and B and the crossroads pass place "
                                 "nothing (see _map_width_2 to _map_height_4)");
    }
    const Extent extent = streets_extent(world, arena);
    if (std::max(extent.max_x - extent.min_x, extent.max_z - extent.min_z) > MAX_ARENA_WIDTH) {
        throw engine::AssetError(file_of(world), "arena.tile_map",
                                 "the streets may span at most " + std::to_string(static_cast<int>(MAX_ARENA_WIDTH)) +
                                     " units across");
    }
    add_ground_and_walls(world, root, arena, extent);
    add_trees(world, root, arena, extent);
    return root;
}
