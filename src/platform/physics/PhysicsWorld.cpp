/*
 * Drives the physics step of a world and keeps the register of the colliders and bodies that take
 * part. Shapes and pairs live in a Contacts object, to which colliders refer by slot number; a
 * step refreshes the shapes, moves bodies, finds and compares pairs, and sends the events before
 * finish releases slots. Callbacks may register or remove colliders meanwhile, so an event names
 * both a slot and the collider expected in it. Body changes set a flag, and the next step works
 * out the links afresh.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/base/GuardedCall.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/internal/Contacts.h"

#include <algorithm>
#include <string>

namespace engine {

using physics_detail::Contacts;
using physics_detail::EventKind;
using physics_detail::Slot;

namespace {

void send(Component& component, EventKind kind, Collider& other) {
    call_guarded(
        [&] {
            // There is no collision exit: diff makes exit events for triggers alone.
            switch (kind) {
            case EventKind::TRIGGER_ENTER:
                component.on_trigger_enter(other);
                break;
            case EventKind::TRIGGER_EXIT:
                component.on_trigger_exit(other);
                break;
            case EventKind::COLLISION_ENTER:
                component.on_collision_enter(other);
                break;
            }
        },
        [&] { return "physics: the contact callback of " + std::string(component.type_name()); });
}

} // namespace

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m_contacts(std::make_unique<Contacts>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::run_phase(Phase phase) {
    if (phase == Phase::PHYSICS) {
        step(m_world.time().delta);
    }
}

void PhysicsWorld::step(float dt) {
    // A nested step would clear the events that dispatch is walking and release slot numbers they
    // still name.
    if (m_stepping) {
        log_item(LogItem::PHYSICS_STEP_IN_CALLBACK, "physics: step called from a contact callback; ignored");
        return;
    }
    m_stepping = true;
    // Links come before the shapes, because refresh_slot reads moving to decide whether a collider
    // may settle, and test_pair later reads body_object.
    if (m_body_links_dirty) {
        refresh_body_links();
    }
    m_contacts->refresh_shapes(m_world.watched_pose_writes());
    move_bodies(dt);
    m_contacts->find_pairs();
    m_contacts->diff();
    dispatch();
    // Runs after the callbacks: removed slots become free for reuse here, so until now no event's
    // slot number could pass to another collider.
    m_contacts->finish();
    m_stepping = false;
}

// Removal empties the slot and its number is not handed out before finish, so an equal pointer
// means the collider has not left since the event was made. One removed and added again during
// callbacks sits in another slot and counts as gone.
bool PhysicsWorld::still_there(uint32_t slot, const Collider* collider) const {
    return m_contacts->slots[slot].collider == collider;
}

void PhysicsWorld::send_to_object(Collider& self, uint32_t self_slot, Collider& other, uint32_t other_slot,
                                  EventKind kind) {
    Object& object = self.object();
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component& component = *object.components()[i];
        if (component.is_active_and_enabled()) {
            send(component, kind, other);
        }
        // Ends the loop as soon as a callback has taken out either collider, before object is read
        // again.
        if (!still_there(self_slot, &self) || !still_there(other_slot, &other)) {
            return;
        }
    }
}

void PhysicsWorld::dispatch() {
    // Events are indexed, never iterated by reference: callbacks may add colliders and grow the slots.
    for (size_t i = 0; i < m_contacts->events.size(); ++i) {
        const physics_detail::Event event = m_contacts->events[i];
        if (!still_there(event.first, event.first_collider) || !still_there(event.second, event.second_collider)) {
            continue;
        }
        // An object waiting for removal begins no new touch (a stray taken this frame is not taken again),
        // but the touches it leaves still end: what an exit means may not wait for a later frame.
        const bool leaving =
            event.first_collider->object().removal_pending() || event.second_collider->object().removal_pending();
        if (leaving && event.kind != EventKind::TRIGGER_EXIT) {
            continue;
        }
        send_to_object(*event.first_collider, event.first, *event.second_collider, event.second, event.kind);
        // Checked anew, as the callbacks of the first object may have removed either collider
        // before the second hears of the touch.
        if (still_there(event.first, event.first_collider) && still_there(event.second, event.second_collider)) {
            send_to_object(*event.second_collider, event.second, *event.first_collider, event.first, event.kind);
        }
    }
}

// ---- registration

void PhysicsWorld::link(Collider& collider, Slot& slot) {
    Rigidbody* body = collider.attached_body();
    const bool controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
    // test_pair skips pairs with the same body_object, so colliders of one body, or of one object
    // without a body, make no contacts with each other.
    slot.body_object = body != nullptr ? &body->object() : &collider.object();
    slot.controller = controller;
    // moving also covers a plain collider whose object has a controller, which keeps it from
    // settling as static.
    slot.moving = body != nullptr || controller || collider.object().get_component<CharacterController>() != nullptr;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.m_slot != UINT32_MAX) {
        return;
    }
    collider.m_slot = m_contacts->add(collider, nullptr, false, false);
    link(collider, m_contacts->slots[collider.m_slot]);
}

void PhysicsWorld::remove(Collider& collider) {
    if (collider.m_slot == UINT32_MAX) {
        return;
    }
    m_contacts->remove(collider.m_slot);
    collider.m_slot = UINT32_MAX;
}

void PhysicsWorld::add(Rigidbody& body) {
    if (std::find(m_bodies.begin(), m_bodies.end(), &body) == m_bodies.end()) {
        m_bodies.push_back(&body);
        // Relinking waits for the next step, so many bodies enabled together cost one walk over
        // the slots.
        m_body_links_dirty = true;
    }
}

void PhysicsWorld::remove(Rigidbody& body) {
    std::erase(m_bodies, &body);
    m_body_links_dirty = true;
}

void PhysicsWorld::refresh_body_links() {
    for (Slot& slot : m_contacts->slots) {
        if (slot.collider != nullptr) {
            link(*slot.collider, slot);
        }
    }
    m_body_links_dirty = false;
}

// ---- settings and counts

void PhysicsWorld::set_cell_size(float size) {
    if (!(size > 0.0f) || !std::isfinite(size)) {
        log_item(LogItem::PHYSICS_BAD_CELL_SIZE,
                 "physics: cell size must be positive and finite; kept " + std::to_string(cell_size()));
        return;
    }
    m_contacts->cell_size = size;
}

float PhysicsWorld::cell_size() const {
    return m_contacts->cell_size;
}

size_t PhysicsWorld::collider_count() const {
    return static_cast<size_t>(std::count_if(m_contacts->slots.begin(), m_contacts->slots.end(),
                                             [](const Slot& slot) { return slot.collider != nullptr; }));
}

size_t PhysicsWorld::contact_count() const {
    // Holds the pairs of the last finished step, so a callback still sees the count of the step
    // before.
    return m_contacts->previous.size();
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log_item(LogItem::PHYSICS_BAD_LAYER, "physics: layers run from 0 to 31; set_layer_collision(" +
                                                 std::to_string(a) + ", " + std::to_string(b) + ") ignored");
        return;
    }
    auto& masks = m_contacts->layer_masks;
    // Both directions are written, so the masks mirror each other and a test may read one side:
    // (3, 5, false) clears bit 5 of mask 3 and bit 3 of mask 5.
    const auto set = [&](int from, int to) {
        if (collide) {
            masks[static_cast<size_t>(from)] |= 1u << static_cast<uint32_t>(to);
        } else {
            masks[static_cast<size_t>(from)] &= ~(1u << static_cast<uint32_t>(to));
        }
    };
    set(a, b);
    set(b, a);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (m_contacts->layer_masks[static_cast<size_t>(a)] & (1u << static_cast<uint32_t>(b))) != 0;
}

} // namespace engine
