/*
 * Moves an upright capsule among the colliders near it and writes the place it ends at back to the
 * object. move_controller gathers the blockers once, cuts the motion into substeps and runs
 * advance on each; advance tries a plain slide and, when blocked at the side, a step up, with
 * resolve taking out the overlaps. The blocker lists and m_hit_slots are PhysicsWorld members
 * reused from move to move, so they must be cleared and refilled before the first advance.
 */
#include "platform/physics/CharacterController.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Contacts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

using physics_detail::Slot;

namespace {
constexpr int RESOLVE_ITERATIONS = 4;
constexpr int MAX_SUBSTEPS = 32;
// Above this downward slope a contact counts as a ceiling; between the two, as a side.
constexpr float CEILING_COS = 0.5f;

float horizontal_length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}
} // namespace

CharacterController::CharacterController(const CharacterControllerDesc& desc)
    : ColliderBase(ShapeKind::CAPSULE), height(desc.height), radius(desc.radius), step_height(desc.step_height),
      slope_limit_degrees(desc.slope_limit_degrees) {
    centre = desc.centre;
}

WorldShape CharacterController::shape_at(const Pose& pose) const {
    return physics_detail::capsule_shape(pose, centre, radius, height);
}

uint8_t CharacterController::move(Vec3 motion) {
    return world().system<PhysicsWorld>().move_controller(*this, motion);
}

// Copies the shapes the capsule could meet on its way along MOTION. The three lists share one
// index, so an entry goes into all of them together. The controller must be registered, as its
// m_slot is used as an index.
void PhysicsWorld::gather_blockers(const CharacterController& controller, const WorldShape& start, Vec3 motion) {
    m_blocker_slots.clear();
    m_blocker_shapes.clear();
    m_blocker_moving.clear();
    WorldShape end = start;
    end.centre += motion;
    physics_detail::Bounds swept = physics_detail::bounds_of(start);
    const physics_detail::Bounds last = physics_detail::bounds_of(end);
    const float reach = std::max(controller.step_height, 0.0f) + 0.1f;
    swept.min =
        Vec3{std::min(swept.min.x, last.min.x), std::min(swept.min.y, last.min.y), std::min(swept.min.z, last.min.z)} -
        Vec3{reach, reach, reach};
    swept.max =
        Vec3{std::max(swept.max.x, last.max.x), std::max(swept.max.y, last.max.y), std::max(swept.max.z, last.max.z)} +
        Vec3{reach, reach, reach};
    const Object* own_body = m_contacts->slots[controller.m_slot].body_object;
    m_contacts->visit_near(swept, m_world.watched_pose_writes(), false, [&](Slot& slot, bool checked) {
        // A trigger does not block unless it is a controller, whose trigger flag is ignored.
        // Colliders of the same object or body are passed over, or the capsule would be blocked by
        // what moves with it.
        if (slot.collider == &controller || (slot.collider->is_trigger && !slot.controller) ||
            slot.object == &controller.object() || slot.body_object == own_body || slot.object->removal_pending()) {
            return;
        }
        if (!checked) {
            m_contacts->remake_shape(slot);
        }
        if (slot.shape_ok && physics_detail::bounds_overlap(swept, slot.bounds, 0.0f)) {
            m_blocker_slots.push_back(static_cast<uint32_t>(&slot - m_contacts->slots.data()));
            m_blocker_shapes.push_back(slot.shape);
            m_blocker_moving.push_back(slot.moving ? 1 : 0);
        }
    });
}

// Classes a push by the y of its direction. With a 45 degree limit ground_cos is about 0.707: a
// floor sloping 30 degrees gives 0.866 and counts as below, one sloping 60 degrees gives 0.5 and
// counts as a side, and a push straight down gives -1 and counts as above.
uint8_t PhysicsWorld::note_push(Vec3 push, float ground_cos, size_t blocker) {
    if (std::find(m_hit_slots.begin(), m_hit_slots.end(), m_blocker_slots[blocker]) == m_hit_slots.end()) {
        m_hit_slots.push_back(m_blocker_slots[blocker]);
    }
    const Vec3 normal = push.normalized();
    return normal.y >= ground_cos ? COLLISION_BELOW : (normal.y <= -CEILING_COS ? COLLISION_ABOVE : COLLISION_SIDES);
}

// One pass over the static blockers. Each test sees the capsule where earlier pushes left it, so a
// later push can put it back into an earlier solid; callers repeat the pass for this reason.
bool PhysicsWorld::push_out_of_static(WorldShape& capsule, float ground_cos, uint8_t& flags) {
    bool pushed = false;
    for (size_t i = 0; i < m_blocker_shapes.size(); ++i) {
        Vec3 push;
        if (!m_blocker_moving[i] && physics_detail::penetration(capsule, m_blocker_shapes[i], push)) {
            capsule.centre += push;
            flags |= note_push(push, ground_cos, i);
            pushed = true;
        }
    }
    return pushed;
}

void PhysicsWorld::settle_against_static(WorldShape& capsule, float ground_cos, uint8_t& flags) {
    for (int iteration = 0; iteration < RESOLVE_ITERATIONS && push_out_of_static(capsule, ground_cos, flags);
         ++iteration) {
    }
}

void PhysicsWorld::slide_push(WorldShape& capsule, Vec3 push, float ground_cos, uint8_t& flags) {
    // A body may overlap the capsule deeply (it moved into it); taken at once, its push could carry the
    // capsule's axis past the middle of a thin wall, whose nearest face is then the far one. Taken in
    // short pieces, each settled against the static solids, it slides along them as a move would.
    const float piece_length = std::max(capsule.radius * 0.25f, 0.01f);
    // With radius 0.5 a piece is 0.125 long, so a push of 0.4 is cut into ceil(3.2) = 4 pieces of
    // 0.1. The lower limit of 1 keeps the next line from dividing by zero.
    const int pieces = static_cast<int>(clamp(std::ceil(push.length() / piece_length), 1.0f, float(MAX_SUBSTEPS)));
    const Vec3 piece = push / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        capsule.centre += piece;
        settle_against_static(capsule, ground_cos, flags);
    }
}

uint8_t PhysicsWorld::resolve(WorldShape& capsule, float ground_cos) {
    uint8_t flags = COLLISION_NONE;
    for (int iteration = 0; iteration < RESOLVE_ITERATIONS; ++iteration) {
        bool pushed = false;
        for (size_t i = 0; i < m_blocker_shapes.size(); ++i) {
            Vec3 push;
            if (m_blocker_moving[i] && physics_detail::penetration(capsule, m_blocker_shapes[i], push)) {
                flags |= note_push(push, ground_cos, i);
                slide_push(capsule, push, ground_cos, flags);
                pushed = true;
            }
        }
        // The call stands left of the || so that the static pass runs even when a moving body has
        // already pushed.
        pushed = push_out_of_static(capsule, ground_cos, flags) || pushed;
        if (!pushed) {
            break;
        }
    }
    // Squeezed between bodies and a wall, the capsule stays overlapping the bodies (they overlap it
    // anyway, it does not push them) rather than the wall: the static solids have the last word.
    settle_against_static(capsule, ground_cos, flags);
    return flags;
}

uint8_t PhysicsWorld::advance(WorldShape& capsule, Vec3 delta, float step_height, float ground_cos) {
    WorldShape plain = capsule;
    plain.centre += delta;
    const uint8_t plain_flags = resolve(plain, ground_cos);
    const Vec3 across{delta.x, 0.0f, delta.z};
    const float across_length = horizontal_length(across);
    if ((plain_flags & COLLISION_SIDES) != 0 && step_height > 0.0f && across_length > 1e-6f) {
        // Blocked at the side: try climbing over it (up, across, down) and keep whichever got further.
        WorldShape stepped = capsule;
        stepped.centre.y += step_height;
        // A ceiling met on the way up means there is no headroom, so the plain slide stands.
        if ((resolve(stepped, ground_cos) & COLLISION_ABOVE) == 0) {
            stepped.centre += across;
            resolve(stepped, ground_cos);
            // Takes back the lift and adds the vertical motion: with a step of 0.3 and delta.y of
            // -0.05 the capsule goes down by 0.35.
            stepped.centre.y += delta.y - step_height;
            const uint8_t landing = resolve(stepped, ground_cos);
            const Vec3 dir = across / across_length;
            const float climbed = (stepped.centre - capsule.centre).dot(dir);
            const float slid = (plain.centre - capsule.centre).dot(dir);
            // The step wins only if it lands on ground and beats the slide by more than a rounding
            // margin. Against a tall wall climbing gains nothing, so the plain result is kept.
            if ((landing & COLLISION_BELOW) != 0 && climbed > slid + 1e-4f) {
                capsule = stepped;
                return landing;
            }
        }
    }
    capsule = plain;
    return plain_flags;
}

uint8_t PhysicsWorld::move_controller(CharacterController& controller, Vec3 motion) {
    // A refused move leaves position, velocity and flags as they were, so is_grounded still
    // answers for the last accepted move.
    if (controller.m_slot == UINT32_MAX || !motion.is_finite()) {
        if (!controller.m_warned_motion) {
            controller.m_warned_motion = true;
            log_item(LogItem::PHYSICS_CONTROLLER_REFUSED,
                     "physics: CharacterController on '" + controller.object().name +
                         "' asked to move while inactive or by a non-finite motion; it stays");
        }
        return controller.m_flags;
    }
    Object& object = controller.object();
    const Pose pose = object.world_pose();
    WorldShape capsule = controller.shape_at(pose);
    if (!capsule.is_valid()) {
        return controller.m_flags; // the contact step warns about the bad size
    }
    // Rotation and scale stay the same during the move, so this offset also turns the final centre
    // back into an object position.
    const Vec3 offset = capsule.centre - pose.position;
    const float step_height = std::max(0.0f, controller.step_height * std::fabs(pose.scale.y));
    const float ground_cos = std::cos(clamp(controller.slope_limit_degrees, 0.0f, 90.0f) * DEGREES_TO_RADIANS);
    gather_blockers(controller, capsule, motion);
    m_hit_slots.clear();
    const float substep_length = std::max(capsule.radius * 0.25f, 0.01f);
    // With radius 0.5 a substep is at most 0.125, so a motion of 1 takes 8; beyond 4 units the
    // limit of 32 makes them longer. A zero motion still takes one, which resolves overlaps and
    // renews the flags.
    const int substeps =
        static_cast<int>(clamp(std::ceil(motion.length() / substep_length), 1.0f, float(MAX_SUBSTEPS)));
    const Vec3 delta = motion / static_cast<float>(substeps);
    uint8_t flags = COLLISION_NONE;
    for (int i = 0; i < substeps; ++i) {
        flags |= advance(capsule, delta, step_height, ground_cos);
    }
    object.set_position(capsule.centre - offset);
    const float dt = m_world.time().delta;
    // Taken from the distance covered, not the one asked for, so walking straight into a wall
    // gives about zero. A zero dt gives zero velocity instead of a division by zero.
    controller.m_velocity = dt > 0.0f ? (capsule.centre - offset - pose.position) / dt : Vec3{};
    controller.m_flags = flags;
    for (const uint32_t hit : m_hit_slots) {
        m_contacts->controller_hits.push_back(physics_detail::pair_key(controller.m_slot, hit));
    }
    return flags;
}

} // namespace engine
