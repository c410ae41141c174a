#pragma once
// Scene objects ("nodes"): a name, a tag, a layer, an active flag, a transform, children and components.
//
// Objects are made and owned by the `World` (create_object, instantiate) and removed by request
// (`World::remove`), which takes effect at the end of the frame; until then the object still exists and
// still counts as its parent's child. The transform is local to the parent; world values are derived.
// Effective activity is the object's own flag and every ancestor's; an object under a template root is
// never active and never found.
//
// The world pose is cached: a read composes it from the parent's (cached) pose once, and every write to
// the local transform, a reparenting or a parent's write marks the object and its descendants stale, so a
// read never sees an old pose. Of the object written itself only the part that depends on the write goes
// stale: its world position on a move, its world rotation and scale on a turn or a scaling (an agent that
// is moved and then turned composes neither afresh to be turned). Write the local transform only through
// the setters.

#include "platform/base/Math.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// Layers by number (0 to 31); physics and rays filter with masks of (1 << layer).
constexpr int LAYER_DEFAULT = 0;
constexpr int LAYER_TRANSPARENT_FX = 1;
constexpr int LAYER_IGNORE_RAYCAST = 2;
constexpr int LAYER_UI = 5;
constexpr uint32_t ALL_LAYERS = 0xffffffffu;

/// An object's layer: reads and is written as an int. Its world counts the writes (World::layer_writes),
/// so what is kept by layer, such as the physics queries' index, knows when to look again.
class ObjectLayer {
  public:
    explicit ObjectLayer(World& world) : m_world(&world) {}
    ObjectLayer(const ObjectLayer&) = delete;
    ObjectLayer& operator=(const ObjectLayer& other) { return *this = static_cast<int>(other); }
    ObjectLayer& operator=(int layer);
    operator int() const { return m_layer; }

  private:
    World* m_world;
    int m_layer = 0;
};

class Object : public Handled {
  public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    ObjectLayer layer;

    [[nodiscard]] World& world() const { return *m_world; }
    [[nodiscard]] const std::string& tag() const { return m_tag; }
    /// Changes the tag (kept in the world's tag index).
    void set_tag(std::string_view tag);
    [[nodiscard]] bool compare_tag(std::string_view tag) const { return m_tag == tag; }

    // Activity.
    [[nodiscard]] bool active_self() const { return m_active_self; }
    [[nodiscard]] bool active_in_hierarchy() const { return m_active_in_hierarchy; }
    /// Sets the own active flag; components awake, enable or disable at once as effective activity changes.
    void set_active(bool active);
    [[nodiscard]] bool is_template() const { return m_template; }
    [[nodiscard]] bool removal_pending() const { return m_removal_pending; }

    // Hierarchy.
    [[nodiscard]] Object* parent() const { return m_parent; }
    [[nodiscard]] const std::vector<Object*>& children() const { return m_children; }
    [[nodiscard]] size_t child_count() const { return m_children.size(); }
    /// The child at INDEX, or null when out of range.
    [[nodiscard]] Object* child(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    /// Moves this object under PARENT (null: a root), as its last child; keeps the world pose if asked.
    void set_parent(Object* parent, bool keep_world_pose = true);
    [[nodiscard]] size_t sibling_index() const;
    void set_sibling_index(size_t index);
    /// A descendant by relative path ("Panel/Button"), active or not; null if none.
    [[nodiscard]] Object* find_child(std::string_view path) const;
    [[nodiscard]] bool is_child_of(const Object& ancestor) const;
    /// The path from the root, "Canvas/Variable_Joystick".
    [[nodiscard]] std::string path() const;

    // Local transform (relative to the parent). Each setter makes the cached world pose of this object and
    // of everything below it stale.
    [[nodiscard]] const Vec3& local_position() const { return m_local.position; }
    [[nodiscard]] const Quat& local_rotation() const { return m_local.rotation; }
    [[nodiscard]] const Vec3& local_scale() const { return m_local.scale; }
    [[nodiscard]] const Pose& local_pose() const { return m_local; }
    /// Position in the parent's space.
    void set_local_position(Vec3 position);
    /// Rotation relative to the parent's.
    void set_local_rotation(Quat rotation);
    /// Scale relative to the parent's (per axis).
    void set_local_scale(Vec3 scale);
    /// Position, rotation and scale at once.
    void set_local_pose(const Pose& pose);

    // World transform.
    /// From now on every change of this object's world pose (its own writes, an ancestor's, a new parent)
    /// is also counted in World::watched_pose_writes: caches of a few objects' poses (settled colliders)
    /// compare that count instead of reading each pose again after any write anywhere.
    void watch_pose() { m_pose_watched = true; }
    /// The parent's world pose composed with the local one; cached until this object or an ancestor changes.
    [[nodiscard]] Pose world_pose() const;
    /// The world pose's parts; each read composes only its own part when stale.
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 lossy_scale() const;
    void set_position(Vec3 world_position);
    void set_rotation(Quat world_rotation);
    void set_world_pose(const Pose& pose);
    [[nodiscard]] Vec3 forward() const { return rotation().rotate(Vec3::forward()); }
    [[nodiscard]] Vec3 right() const { return rotation().rotate(Vec3::right()); }
    [[nodiscard]] Vec3 up() const { return rotation().rotate(Vec3::up()); }
    /// Turns the object so its forward points at TARGET; false (no turn) when TARGET is where it stands.
    bool look_at(Vec3 target, Vec3 world_up = Vec3::up());

    // Components.
    template <class T, class... Args> T& add_component(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        adopt(std::move(component));
        return result;
    }
    /// Attaches an existing component (used by copies).
    Component& adopt(std::unique_ptr<Component> component);
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// The first component of type T (removed ones excluded), or null.
    template <class T> [[nodiscard]] T* get_component() const {
        for (const auto& component : m_components) {
            if (auto* typed = as_component<T>(component.get()); typed != nullptr && !component->m_removal_requested) {
                return typed;
            }
        }
        return nullptr;
    }
    /// COMPONENT as a T, or null. A class derived from ComponentBase<T> is told by its key, with no
    /// dynamic_cast (a class derived from it in turn carries its key too: its clone would be a T).
    template <class T> [[nodiscard]] static T* as_component(Component* component) {
        if constexpr (std::is_base_of_v<ComponentBase<T>, T>) {
            return component->m_type_key == type_key_of<T>() ? static_cast<T*>(component) : nullptr;
        } else {
            return dynamic_cast<T*>(component);
        }
    }
    template <class T> [[nodiscard]] std::vector<T*> get_components() const {
        std::vector<T*> result;
        collect_components(result);
        return result;
    }
    /// T on this object or any descendant (depth first); inactive ones only when asked.
    template <class T> [[nodiscard]] T* get_component_in_children(bool include_inactive = false) const {
        if (include_inactive || m_active_in_hierarchy) {
            if (T* own = get_component<T>()) {
                return own;
            }
        }
        for (Object* child : m_children) {
            if (T* found = child->get_component_in_children<T>(include_inactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> result;
        collect_in_children(result, include_inactive);
        return result;
    }
    /// T on this object or the nearest ancestor, or null.
    template <class T> [[nodiscard]] T* get_component_in_parent() const {
        for (const Object* node = this; node != nullptr; node = node->m_parent) {
            if (T* found = node->get_component<T>()) {
                return found;
            }
        }
        return nullptr;
    }

  private:
    friend class World;
    friend class Component;
    template <class T> void collect_components(std::vector<T*>& out) const {
        for (const auto& component : m_components) {
            if (auto* typed = as_component<T>(component.get()); typed != nullptr && !component->m_removal_requested) {
                out.push_back(typed);
            }
        }
    }
    template <class T> void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (include_inactive || m_active_in_hierarchy) {
            collect_components(out);
        }
        for (Object* child : m_children) {
            child->collect_in_children(out, include_inactive);
        }
    }
    void detach_from_parent();
    /// Appends this object to PARENT's children (null: the world's roots) and marks its pose stale.
    void attach_to(Object* parent);
    /// Marks this pose and those below it stale. A wholly stale pose's descendants are all wholly stale,
    /// so the walk stops at the first one.
    void invalidate_pose();
    /// After a write of the local position (POSITION) or of the rotation or scale (ORIENTATION): that part
    /// of this object's world pose is stale, and everything below it.
    void invalidate_own(bool position, bool orientation);
    /// Composes the world position, or rotation and scale, afresh if stale (see world_pose).
    void refresh_position() const;
    void refresh_orientation() const;
    void refresh_activity();

    World* m_world;
    std::string m_tag = "Untagged";
    Object* m_parent = nullptr;
    std::vector<Object*> m_children;
    Pose m_local;
    mutable Pose m_world_pose;
    mutable bool m_position_stale = true;    // m_world_pose.position
    mutable bool m_orientation_stale = true; // m_world_pose.rotation and scale
    bool m_pose_watched = false;             // its moves are counted in World::watched_pose_writes
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_active_self = true;
    bool m_active_in_hierarchy = false;
    bool m_template = false;
    bool m_removal_pending = false;
    bool m_keep_across_scenes = false;
    size_t m_storage_index = 0;
};

template <class T> T* Component::get_component() const {
    return m_object->get_component<T>();
}

} // namespace engine
