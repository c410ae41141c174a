/*
 * Keeps the object tree, effective activity and the lazily composed world pose in step. Local
 * writes mark poses stale downwards and raise counters in the world; reads climb to the parent and
 * compose what is stale. World-space setters convert into the parent's space and end in the local
 * setters. Parent and child links are plain pointers, with parentless objects listed in the world,
 * so both sides of a link must change together.
 */
#include "platform/core/Object.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace engine {

Object::Object(World& world, std::string object_name) : name(std::move(object_name)), layer(world), m_world(&world) {}

ObjectLayer& ObjectLayer::operator=(int layer) {
    m_layer = layer;
    ++m_world->m_layer_writes;
    return *this;
}

Object::~Object() = default;

void Object::set_tag(std::string_view tag) {
    if (m_tag == tag) {
        return;
    }
    std::string old_tag = std::move(m_tag);
    m_tag = std::string(tag);
    // The object already reports the new tag here, so the old one is passed along separately.
    m_world->on_tag_changed(*this, old_tag);
}

void Object::set_active(bool active) {
    if (m_active_self == active) {
        return;
    }
    m_active_self = active;
    refresh_activity();
}

// Recomputes effective activity here and below, calling the components' callbacks parent first.
void Object::refresh_activity() {
    const bool parent_active = m_parent == nullptr || m_parent->m_active_in_hierarchy;
    const bool active = m_active_self && !m_template && parent_active && m_storage_index != SIZE_MAX;
    // Children depend on this object only through this flag, so an unchanged result ends the walk.
    // Setting an object active under an inactive parent, for example, records its own flag and
    // calls nothing.
    if (active == m_active_in_hierarchy) {
        return;
    }
    // Stored before the callbacks and the walk below, since each child reads it as its parent's
    // activity.
    m_active_in_hierarchy = active;
    // Callbacks may add components or children (appended, so walking by index sees them) and removals
    // wait for the end of the frame, so no copy of either list is needed.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component& component = *m_components[i];
        if (active) {
            m_world->activate_component(component);
        } else {
            m_world->deactivate_component(component);
            m_world->scheduler().stop_all(component);
        }
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        Object* child = m_children[i];
        if (child->m_parent == this) {
            child->refresh_activity();
        }
    }
}

void Object::set_parent(Object* parent, bool keep_world_pose) {
    if (parent == m_parent) {
        return;
    }
    // A loop would make the walks up the parents, such as is_child_of and path, run forever.
    if (parent == this || (parent != nullptr && parent->is_child_of(*this))) {
        log_item(LogItem::OBJECT_PARENT_LOOP,
                 "set_parent: '" + name + "' cannot become a child of itself or of its own descendant");
        return;
    }
    // Read while the old parent is still linked, because the pose is composed from it.
    const Pose pose = world_pose();
    detach_from_parent();
    attach_to(parent);
    // With unturned, unscaled parents, a child at local 2 under a parent at 10 stands at 12. Moved
    // under a parent at 5, it gets local 7 if the pose is kept; otherwise it stays at local 2 and
    // stands at 7.
    if (keep_world_pose) {
        set_world_pose(pose);
    }
    // Comes last so that callbacks see the new parent and the final pose.
    refresh_activity();
}

// Leaves the object in no list and its cached pose untouched; attach_to must follow to restore
// both.
void Object::detach_from_parent() {
    std::vector<Object*>& siblings = m_parent != nullptr ? m_parent->m_children : m_world->m_roots;
    if (auto found = std::find(siblings.begin(), siblings.end(), this); found != siblings.end()) {
        siblings.erase(found);
    }
    m_parent = nullptr;
}

void Object::attach_to(Object* parent) {
    m_parent = parent;
    (parent != nullptr ? parent->m_children : m_world->m_roots).push_back(this);
    ++m_world->m_pose_writes;
    invalidate_pose();
}

void Object::invalidate_pose() {
    if (m_position_stale && m_orientation_stale) {
        return;
    }
    // Counted only while some part was still fresh, so several writes with no read between them
    // count once. A cache comparing the count must read the pose again to be told of the next
    // change.
    if (m_pose_watched) {
        ++m_world->m_watched_pose_writes;
    }
    m_position_stale = true;
    m_orientation_stale = true;
    for (Object* child : m_children) {
        child->invalidate_pose();
    }
}

void Object::invalidate_own(bool position, bool orientation) {
    ++m_world->m_pose_writes; // counted even when already stale: what caches a pose compares the count
    if (m_position_stale && m_orientation_stale) {
        return; // and so is everything below
    }
    if (m_pose_watched && ((position && !m_position_stale) || (orientation && !m_orientation_stale))) {
        ++m_world->m_watched_pose_writes;
    }
    m_position_stale = m_position_stale || position;
    m_orientation_stale = m_orientation_stale || orientation;
    // A plain move makes the children wholly stale too, though their rotation and scale do not
    // depend on it.
    for (Object* child : m_children) {
        child->invalidate_pose();
    }
}

size_t Object::sibling_index() const {
    const std::vector<Object*>& siblings = m_parent != nullptr ? m_parent->m_children : m_world->m_roots;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::set_sibling_index(size_t index) {
    std::vector<Object*>& siblings = m_parent != nullptr ? m_parent->m_children : m_world->m_roots;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index applies to the list without this object: in A, B, C, moving A to 1 gives B, A, C.
    // Larger values put it last.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// Takes the first child matching each segment and never backtracks: with two children named
// "Panel", "Panel/Button" searches only the first. An empty path gives null.
Object* Object::find_child(std::string_view path) const {
    const Object* node = this;
    while (!path.empty() && node != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (const Object* child : node->m_children) {
            if (child->name == segment) {
                next = child;
                break;
            }
        }
        node = next;
    }
    return const_cast<Object*>(node == this ? nullptr : node);
}

bool Object::is_child_of(const Object& ancestor) const {
    for (const Object* node = m_parent; node != nullptr; node = node->m_parent) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

std::string Object::path() const {
    if (m_parent == nullptr) {
        return name;
    }
    return m_parent->path() + "/" + name;
}

// The parts of Pose::compose, each only when stale: the same arithmetic, so the same bits.
void Object::refresh_position() const {
    if (m_position_stale) {
        // Needs the parent's whole pose, since its rotation and scale also move the point.
        m_world_pose.position =
            m_parent == nullptr ? m_local.position : m_parent->world_pose().transform_point(m_local.position);
        m_position_stale = false;
    }
}

void Object::refresh_orientation() const {
    if (m_orientation_stale) {
        if (m_parent == nullptr) {
            m_world_pose.rotation = m_local.rotation;
            m_world_pose.scale = m_local.scale;
        } else {
            // Either refresh freshens the parent's rotation and scale first, so nothing with a
            // fresh part hangs below a wholly stale object. The early stops in invalidate_pose and
            // invalidate_own rely on this.
            m_world_pose.rotation = m_parent->rotation() * m_local.rotation;
            m_world_pose.scale = m_parent->lossy_scale().scaled(m_local.scale);
        }
        m_orientation_stale = false;
    }
}

Pose Object::world_pose() const {
    refresh_position();
    refresh_orientation();
    return m_world_pose;
}

Vec3 Object::position() const {
    refresh_position();
    return m_world_pose.position;
}

Quat Object::rotation() const {
    refresh_orientation();
    return m_world_pose.rotation;
}

Vec3 Object::lossy_scale() const {
    refresh_orientation();
    return m_world_pose.scale;
}

// The world position depends on the parent and the local position only; rotation and scale on the
// parent and the local rotation and scale only.
void Object::set_local_position(Vec3 position) {
    m_local.position = position;
    invalidate_own(true, false);
}

void Object::set_local_rotation(Quat rotation) {
    m_local.rotation = rotation;
    invalidate_own(false, true);
}

void Object::set_local_scale(Vec3 scale) {
    m_local.scale = scale;
    invalidate_own(false, true);
}

void Object::set_local_pose(const Pose& pose) {
    m_local = pose;
    ++m_world->m_pose_writes;
    invalidate_pose();
}

void Object::set_position(Vec3 world_position) {
    set_local_position(m_parent == nullptr ? world_position
                                           : m_parent->world_pose().inverse_transform_point(world_position));
}

void Object::set_rotation(Quat world_rotation) {
    // Removes the parent's turn from the wanted one: about one axis, 90 degrees under a parent at
    // 30 gives local 60. Normalizing keeps rounding errors from building up in the quaternion.
    set_local_rotation(m_parent == nullptr ? world_rotation
                                           : (m_parent->rotation().inverse() * world_rotation).normalized());
}

void Object::set_world_pose(const Pose& pose) {
    if (m_parent == nullptr) {
        set_local_pose(pose);
        return;
    }
    const Pose parent_pose = m_parent->world_pose();
    // World scale 6 under a parent scale of 2 gives local 3. An axis the parent flattens to about
    // zero cannot be undone, so it gets 0 instead of an infinite value.
    auto safe_divide = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.0f; };
    set_local_pose({parent_pose.inverse_transform_point(pose.position),
                    (parent_pose.rotation.inverse() * pose.rotation).normalized(),
                    {safe_divide(pose.scale.x, parent_pose.scale.x), safe_divide(pose.scale.y, parent_pose.scale.y),
                     safe_divide(pose.scale.z, parent_pose.scale.z)}});
}

bool Object::look_at(Vec3 target, Vec3 world_up) {
    const Vec3 direction = target - position();
    // Compares the squared length, so targets within about 1e-6 units count as the same place and
    // give no direction.
    if (direction.length_squared() <= 1e-12f) {
        return false;
    }
    set_rotation(Quat::look_rotation(direction, world_up));
    return true;
}

Component& Object::adopt(std::unique_ptr<Component> component) {
    // Stays valid after the move below, which hands over the pointer and leaves the component
    // where it is.
    Component& result = *component;
    result.m_object = this;
    m_components.push_back(std::move(component));
    // Told last, so the world already finds the component attached and in the list.
    m_world->on_component_added(result);
    return result;
}

} // namespace engine
