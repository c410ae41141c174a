/*
 * Makes the pickups that lie in the streets and the trail that hangs behind a leader. Build_Boosts
 * first creates one popup and three effects, because make_pickup hands the same set to the Boost
 * of each kind's template. It then fills a spawner that stays inactive until its points, templates
 * and numbers are in place, and wakes it last. The points are looked up on the navmesh, so the
 * arena has to be baked before. Make_Trail stands apart: it is called once per leader and shares
 * only the two mesh helpers.
 */
#include "scenes/round/Boost_Builder.h"

#include "crowd/Leader_Parts.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Boost.h"
#include "rivals/Boost_Distance.h"
#include "rivals/Boost_Float.h"
#include "rivals/Boost_Spawner.h"
#include "scenes/shared/Scene_Parts.h"

namespace {

// The material is looked up by name, so parts that share a look pass the same name, as the two x4
// boxes do. Transparency follows from the colour's alpha: 1 gives an opaque material, 0.4 a
// transparent one.
void add_mesh(engine::Object& object, engine::MeshKind kind, const std::string& material, engine::Color colour,
              float emission) {
    auto& renderer = object.add_component<engine::MeshRenderer>();
    renderer.mesh = engine::MeshLibrary::shared().get(kind);
    renderer.material = object.world().system<engine::RenderSystem>().materials().find_or_create(
        material, engine::MaterialDesc{.color = colour, .transparent = colour.a < 1.0f, .emission = emission});
}

engine::Object& add_part(engine::World& world, const std::string& name, engine::Object& parent, engine::Vec3 at,
                         engine::Vec3 scale) {
    engine::Object& part = world.create_object(name, &parent);
    part.set_local_position(at);
    part.set_local_scale(scale);
    return part;
}

// Each kind reads by its shape as well as its colour: a standing bolt for energy, one box for x2, two
// stacked boxes for x4, a flat red disc for halving.
void add_shape(engine::World& world, engine::Object& root, Boost_Enum kind, const Pickup_Look& look,
               const Boost_Data& boosts) {
    engine::Object& shape = world.create_object("Shape_Group", &root);
    // The floating component sits on this group and not on the root, so the ring, the label and
    // the touch volumes, which hang from the root, are not among its children.
    shape.add_component<Boost_Float>();
    const std::string material = "Pickup/" + look.label;
    const float s = look.size;
    const float lift = boosts.hover;
    switch (kind) {
    case Boost_Enum::Energy:
        add_mesh(add_part(world, "Shape", shape, {0, lift + s, 0}, {s * 0.6f, s * 1.0f, s * 0.6f}),
                 engine::MeshKind::CAPSULE, material, look.colour, boosts.emission);
        break;
    case Boost_Enum::Pit_2x:
        add_mesh(add_part(world, "Shape", shape, {0, lift + s * 0.5f, 0}, {s, s, s}), engine::MeshKind::BOX, material,
                 look.colour, boosts.emission);
        break;
    case Boost_Enum::Pit_4x:
        // The heights keep the boxes apart. With a box mesh one unit high, a size of 1 and a hover
        // of 0.5, the lower box spans 0.5 to 1.3 and the upper one, centred at 1.7 and 0.7 high,
        // spans 1.35 to 2.05.
        add_mesh(add_part(world, "Shape", shape, {0, lift + s * 0.4f, 0}, {s, s * 0.8f, s}), engine::MeshKind::BOX,
                 material, look.colour, boosts.emission);
        add_mesh(add_part(world, "Shape_Top", shape, {0, lift + s * 1.2f, 0}, {s * 0.7f, s * 0.7f, s * 0.7f}),
                 engine::MeshKind::BOX, material, look.colour, boosts.emission);
        break;
    case Boost_Enum::Half:
        add_mesh(add_part(world, "Shape", shape, {0, lift + s * 0.15f, 0}, {s * 1.4f, s * 0.3f, s * 1.4f}),
                 engine::MeshKind::CYLINDER, material, look.colour, boosts.emission);
        break;
    }
    // The ring keeps the kind's colour but has its own opacity, which is why it needs a material
    // name of its own. Its width is the diameter of the touch volume: a radius of 1.5 gives a
    // scale of 3.
    engine::Color ring = look.colour;
    ring.a = boosts.ring_opacity;
    const float width = boosts.touch_radius * 2.0f;
    add_mesh(add_part(world, "Ring", root, {0, 0.03f, 0}, {width, 0.03f, width}), engine::MeshKind::CYLINDER,
             material + "/Ring", ring, boosts.emission);
}

// The popup and effects every pickup shares.
struct Pickup_Shows {
    engine::Object* popup = nullptr;
    std::vector<engine::Ref<engine::Object>> effects; // energy, pit x2, pit x4
};

engine::Object& make_pickup(engine::World& world, engine::Object& templates, Boost_Enum kind, const Pickup_Look& look,
                            const Boost_Data& boosts, const Pickup_Shows& shows, const Scene_Look& style) {
    engine::Object& root = world.create_template("Pickup_" + look.label, &templates);
    add_shape(world, root, kind, look, boosts);
    // The label has to clear the tallest shape: with a size of 1 and a hover of 0.5 it stands at
    // 2.9, while the x4 stack ends near 2.05.
    Label_Look label{look.label, {0, boosts.hover + look.size * 2.4f, 0}, boosts.label_size, look.colour};
    auto& tag = Add_World_Label(world, "Label", &root, label, style);
    tag.object().set_local_rotation(Label_Tilt());
    // Touch and attraction are separate children, so each trigger sphere shares its object only
    // with the component that goes with it.
    engine::Object& touch = world.create_object("Touch", &root);
    touch.add_component<engine::SphereCollider>(
        engine::SphereColliderDesc{.centre = {0, 1, 0}, .radius = boosts.touch_radius, .is_trigger = true});
    auto& boost = touch.add_component<Boost>();
    boost.boost_Enum = kind;
    boost.boost_Popup = shows.popup;
    boost.Particles = shows.effects;
    // Rivals leave halving pickups alone, so none draws them: a rival drawn to one would wait there for ever.
    if (kind != Boost_Enum::Half) {
        engine::Object& attraction = world.create_object("Attraction", &root);
        attraction.add_component<engine::SphereCollider>(
            engine::SphereColliderDesc{.centre = {0, 1, 0}, .radius = boosts.attraction_radius, .is_trigger = true});
        attraction.add_component<Boost_Distance>();
    }
    return root;
}

} // namespace

void Build_Boosts(engine::World& world, const Game_Scene_Data& data, engine::Object& templates) {
    const Boost_Data& boosts = data.boosts;
    const Scene_Look& style = data.look;
    // This has to be complete before the first make_pickup call, which passes on the popup and the
    // effects as they are at that moment.
    Pickup_Shows shows;
    shows.popup = &Make_Popup_Template(world, templates, "Boost_Popup", boosts.popup, boosts.popup_seconds, style);
    shows.popup->set_local_rotation(Label_Tilt());
    shows.effects.emplace_back(
        Make_Effect_Template(world, templates, "Energy_Particle", boosts.energy_effect, boosts.effect_seconds, style));
    shows.effects.emplace_back(
        Make_Effect_Template(world, templates, "Pit_2x_Particle", boosts.pit_2x_effect, boosts.effect_seconds, style));
    shows.effects.emplace_back(
        Make_Effect_Template(world, templates, "Pit_4x_Particle", boosts.pit_4x_effect, boosts.effect_seconds, style));

    engine::Object& spawner_object = world.create_object("Boost_Spawner");
    spawner_object.set_active(false); // its points first: it scatters the pickups when it is created
    const engine::Navigation& navigation = world.system<engine::Navigation>();
    for (const engine::Vec3& authored : boosts.spawn_points) {
        // A point with no navmesh near it keeps its authored position, so the spawner gets as many
        // points as were authored, in the same order.
        const engine::Vec3 at = navigation.find_nearest_point(authored).value_or(authored);
        world.create_object("Spawn_Point", &spawner_object).set_position(at);
    }
    auto& spawner = spawner_object.add_component<Boost_Spawner>();
    spawner.Energy_Boost = make_pickup(world, templates, Boost_Enum::Energy, boosts.energy, boosts, shows, style);
    spawner.Pit_2x = make_pickup(world, templates, Boost_Enum::Pit_2x, boosts.pit_2x, boosts, shows, style);
    spawner.Pit_4x = make_pickup(world, templates, Boost_Enum::Pit_4x, boosts.pit_4x, boosts, shows, style);
    spawner.Half = make_pickup(world, templates, Boost_Enum::Half, boosts.half, boosts, shows, style);
    spawner.Energy_Number = boosts.energy_number;
    spawner.Pit_2x_Number = boosts.pit_2x_number;
    spawner.Pit_4x_Number = boosts.pit_4x_number;
    spawner.Half_Number = boosts.half_number;
    // Waking the spawner has to stay the last step: its templates and numbers are set above, and
    // it would otherwise scatter without them.
    spawner_object.set_active(true);
}

engine::Object& Make_Trail(engine::World& world, engine::Object& leader, const Boost_Data& boosts) {
    engine::Object& trail = world.create_object("Trail", &leader);
    trail.set_active(false);
    // Three streaks fading behind the leader: a wide one at the waist and two thin ones at the feet.
    const float length = boosts.trail_length;
    const float width = boosts.trail_width;
    engine::Color faint = boosts.trail_colour;
    // The feet streaks keep 0.6 of the authored opacity, so 0.5 becomes 0.3.
    faint.a *= 0.6f;
    struct Streak {
        engine::Vec3 at, scale;
        engine::Color colour;
        const char* material;
    };
    // The offsets line up the front ends 0.3 behind the leader's origin. With a length of 2 the
    // waist streak is centred at -1.3 and runs from -0.3 to -2.3; the feet streaks are 1.6 long,
    // centred at -1.1, and end at -1.9. These are local units, so the leader's own scale applies
    // as well.
    const Streak streaks[] = {
        {{0, 0.9f, -length * 0.5f - 0.3f}, {width, width * 0.7f, length}, boosts.trail_colour, "Trail"},
        {{-width * 0.5f, 0.2f, -length * 0.4f - 0.3f},
         {width * 0.3f, width * 0.3f, length * 0.8f},
         faint,
         "Trail/Faint"},
        {{width * 0.5f, 0.2f, -length * 0.4f - 0.3f},
         {width * 0.3f, width * 0.3f, length * 0.8f},
         faint,
         "Trail/Faint"},
    };
    for (const Streak& streak : streaks) {
        add_mesh(add_part(world, "Streak", trail, streak.at, streak.scale), engine::MeshKind::SPHERE, streak.material,
                 streak.colour, 0.8f);
    }
    return trail;
}
