#pragma once
// The world: owns every scene object, runs the frame and holds the engine's services.
//
// The frame (`step`) is, in order: 0 drain the main-thread queue, then systems' input phase (queued
// device events are applied); 1 start components that have not started; 2 physics; 2b pointers (the
// interface's pointer dispatch: presses, drags and clicks); 3 update; 4 timed calls and routines; 5
// navigation, then animation; 6 late update; 7 tweens; 8 draw; 9 end of frame: removals take effect,
// settings are committed, then a requested scene load replaces the scene. Each phase is timed into `profile()`.
//
// Objects are created with `create_object` or copied from a template with `instantiate`, and removed
// with `remove` (end of frame). Lookups by name and path, tag and component type see active objects
// only; a lookup by component type reads a list kept for that type, not a walk of every component.
// A removal takes effect at once (callbacks, empty refs, gone from its parent and every lookup); the
// memory is freed later in one batch, so that removing costs what is removed.
// Systems (physics, navigation, ...) are created on first use by `system<T>()`.
// Main thread only; exceptions thrown by components are logged, never passed on.

#include "platform/base/MainThreadQueue.h"
#include "platform/base/Random.h"
#include "platform/core/Object.h"
#include "platform/core/Scheduler.h"
#include "platform/core/System.h"
#include "platform/core/Time.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Settings;
class Assets;

/// Microseconds spent in each phase of the last frame.
struct FrameProfile {
    double start_us = 0, physics_us = 0, pointers_us = 0, update_us = 0, timed_us = 0, navigation_animation_us = 0;
    double late_update_us = 0, tweens_us = 0, draw_us = 0, end_us = 0, total_us = 0;
};

/// Builds a scene's objects into the world.
using SceneBuilder = std::function<void(World&)>;

struct WorldDesc {
    uint64_t seed = 1;            ///< seed of the world's random source
    Settings* settings = nullptr; ///< the stored settings (not owned); null: an in-memory store is made
    Assets* assets = nullptr;     ///< the data assets (not owned); may be null in small tests
    /// Where slow-to-make results (the sound bank, navmeshes) are kept between launches; empty: nowhere,
    /// everything is made afresh (tests, tools).
    std::filesystem::path cache_folder;
};

class World {
  public:
    explicit World(WorldDesc desc = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects.
    /// A new active object under PARENT (null: a root).
    Object& create_object(std::string name, Object* parent = nullptr);
    /// A new template under PARENT (null: a root): it and its subtree never run and are never found.
    Object& create_template(std::string name, Object* parent = nullptr);
    /// A deep copy of ORIGINAL's subtree under PARENT, keeping its local pose; references inside the copy
    /// are remapped to the copies. The copy is never a template.
    Object& instantiate(const Object& original, Object* parent = nullptr);
    /// As above, placed at a world position and rotation.
    Object& instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
    /// Requests removal of OBJECT and its subtree at the end of the frame.
    void remove(Object& object);
    /// Requests removal of one component at the end of the frame.
    void remove(Component& component);
    /// Marks a root object to survive scene loads.
    void keep_across_scenes(Object& object);
    [[nodiscard]] const std::vector<Object*>& roots() const { return m_roots; }
    /// Objects in the world (templates included, removed ones not).
    [[nodiscard]] size_t object_count() const { return m_objects.size() - m_destroyed_objects; }

    // Lookups (active objects only).
    /// An active object by name, or by path from the first name ("Canvas/Variable_Joystick").
    [[nodiscard]] Object* find(std::string_view name_or_path) const;
    [[nodiscard]] Object* find_with_tag(std::string_view tag) const;
    [[nodiscard]] std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    /// The first active and enabled component of type T (or of a class derived from it), in order of addition.
    template <class T> [[nodiscard]] T* find_component() const {
        for (const TypedComponent& entry : components_of<T>()) {
            if (entry.component->is_active_and_enabled()) {
                return static_cast<T*>(entry.typed);
            }
        }
        return nullptr;
    }
    /// Every active and enabled component of type T (or of a class derived from it), in order of addition.
    template <class T> [[nodiscard]] std::vector<T*> find_components() const {
        std::vector<T*> result;
        for (const TypedComponent& entry : components_of<T>()) {
            if (entry.component->is_active_and_enabled()) {
                result.push_back(static_cast<T*>(entry.typed));
            }
        }
        return result;
    }

    // Scenes.
    void register_scene(std::string name, SceneBuilder builder);
    [[nodiscard]] bool has_scene(std::string_view name) const;
    /// Loads the scene at the end of this frame; false (one warning) if no such scene is registered.
    bool request_scene(std::string_view name);
    /// Replaces the scene now (launch, tests); never inside a frame (from a component, a callback or a
    /// builder): there it asserts in a debug build and, in release, refuses with one warning and false.
    bool load_scene_now(std::string_view name);
    [[nodiscard]] const std::string& scene_name() const { return m_scene_name; }
    /// How many scenes have been loaded so far: a change tells a watcher that the scene was replaced.
    [[nodiscard]] uint64_t scene_loads() const { return m_scene_loads; }
    /// Milliseconds from the program's start (LaunchClock.h) to the end of the world's first frame; -1
    /// before it. The end of each scene's first frame is also logged, with the time since its load began.
    [[nodiscard]] double first_frame_ms() const { return m_first_frame_ms; }

    // The frame.
    /// Steps one frame of REAL_DELTA real seconds (scaled by the time scale for game time).
    void step(float real_delta);
    /// Steps one frame of the fixed step.
    void step_fixed() { step(m_time.fixed_step); }
    [[nodiscard]] Time& time() { return m_time; }
    [[nodiscard]] const Time& time() const { return m_time; }
    [[nodiscard]] const FrameProfile& profile() const { return m_profile; }
    /// Components the frame calls in update and in late update (only classes that override the call are
    /// listed; removed ones until the lists are compacted). For tests and benchmarks.
    [[nodiscard]] size_t update_list_size() const { return m_update_list.size(); }
    [[nodiscard]] size_t late_update_list_size() const { return m_late_update_list.size(); }
    /// True while the frame's phases run (between drain and end of frame).
    [[nodiscard]] bool in_frame() const { return m_in_frame; }
    /// True while a frame, a callback, a removal pass or a scene build runs: the scene must not be replaced.
    [[nodiscard]] bool is_locked() const {
        return m_in_frame || m_callback_depth > 0 || m_applying_removals || m_building_scene;
    }

    // Services.
    [[nodiscard]] Random& random() { return m_random; }
    [[nodiscard]] Settings& settings() { return *m_settings; }
    /// The data assets; aborts with a log line when the world was made without them.
    [[nodiscard]] Assets& assets();
    [[nodiscard]] bool has_assets() const { return m_assets != nullptr; }
    /// The folder for cache files (see WorldDesc::cache_folder); empty when results are not kept.
    [[nodiscard]] const std::filesystem::path& cache_folder() const { return m_cache_folder; }
    [[nodiscard]] MainThreadQueue& main_thread() { return m_main_thread; }
    [[nodiscard]] Scheduler& scheduler() { return m_scheduler; }
    /// The world's instance of system T, made on first use.
    template <class T> T& system() {
        auto found = m_system_index.find(std::type_index(typeid(T)));
        if (found != m_system_index.end()) {
            return static_cast<T&>(*found->second);
        }
        auto made = std::make_unique<T>(*this);
        T& result = *made;
        m_system_index.emplace(std::type_index(typeid(T)), made.get());
        m_systems.push_back(std::move(made));
        return result;
    }
    template <class T> [[nodiscard]] T* find_system() const {
        auto found = m_system_index.find(std::type_index(typeid(T)));
        return found != m_system_index.end() ? static_cast<T*>(found->second) : nullptr;
    }

    /// Writes of any object's layer so far: a changed count means some layer may have changed.
    [[nodiscard]] uint64_t layer_writes() const { return m_layer_writes; }
    /// Writes of any object's transform or parent so far: an unchanged count means no world pose changed.
    [[nodiscard]] uint64_t pose_writes() const { return m_pose_writes; }
    /// Changes of a watched object's world pose so far (Object::watch_pose): an unchanged count means no
    /// watched object moved. A change is counted when it makes the object's cached pose stale, so moves
    /// that follow before anyone reads the pose again add nothing.
    [[nodiscard]] uint64_t watched_pose_writes() const { return m_watched_pose_writes; }

  private:
    friend class Object;
    friend class ObjectLayer;
    friend class Component;

    // Component lookups by type. Each queried type T keeps the list of live components that cast to it,
    // kept up as components are added and compacted with the world's lists; which queries a component
    // joins is decided once per exact class, so adding one costs a hash lookup, not a cast per query.
    /// One live component and the pointer to its T part (as void*, cast back by the typed lookup).
    struct TypedComponent {
        Component* component;
        void* typed;
    };
    struct TypeQuery {
        void* (*cast)(Component&) = nullptr; ///< dynamic_cast to T, or null
        std::vector<TypedComponent> matches;
    };
    struct ExactClass {
        size_t tested = 0;               ///< how many of m_query_order this class was tested against
        std::vector<TypeQuery*> queries; ///< the queries it belongs to
    };
    template <class T> const std::vector<TypedComponent>& components_of() const {
        auto [found, made] = m_type_queries.try_emplace(std::type_index(typeid(T)));
        if (made) {
            found->second.cast = [](Component& component) -> void* { return dynamic_cast<T*>(&component); };
            start_query(found->second);
        }
        return found->second.matches;
    }
    void start_query(TypeQuery& query) const;
    ExactClass& exact_class_of(Component& component) const;

    // Lifecycle plumbing (Object and Component call these).
    void register_object(std::unique_ptr<Object> object);
    void on_component_added(Component& component);
    void on_tag_changed(Object& object, const std::string& old_tag);
    void activate_component(Component& component);
    void deactivate_component(Component& component);
    void call_safely(Component& component, void (Component::*callback)(), const char* what);

    // Frame phases.
    void run_starts();
    void run_updates(std::vector<Component*>& list, void (Component::*callback)(), const char* what);
    void run_systems(Phase phase);
    void end_frame();
    void apply_removals();
    void destroy_object(Object& object);
    void destroy_component(Component& component);
    /// Frees the removed objects and components once they are a quarter of what the lists hold, so a
    /// removal costs what is removed (amortised), not a walk of the whole world.
    void compact_if_worthwhile();
    void compact_lists();
    void replace_scene(const std::string& name);
    /// The frame that just ended was the world's first or a scene's first: notes and logs when it ended.
    void note_first_frame();

    Object& copy_subtree(const Object& original, Object* parent, RefRemap& remap, std::vector<Object*>& made);
    /// A copy of ORIGINAL's subtree with its inner references remapped, not yet attached or refreshed.
    Object& copy_detached(const Object& original);
    void wake_subtree(Object& root);

    Time m_time;
    FrameProfile m_profile;
    Random m_random;
    std::unique_ptr<Settings> m_owned_settings;
    Settings* m_settings = nullptr;
    Assets* m_assets = nullptr;
    std::filesystem::path m_cache_folder;
    MainThreadQueue m_main_thread;
    Scheduler m_scheduler;

    std::vector<std::unique_ptr<Object>> m_objects;
    std::vector<Object*> m_roots;
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, std::vector<Object*>, TagHash, std::equal_to<>> m_tagged;
    std::vector<Component*> m_live_components;
    std::vector<Component*> m_pending_start;
    uint64_t m_layer_writes = 0;
    uint64_t m_pose_writes = 0;
    uint64_t m_watched_pose_writes = 0;
    std::vector<Component*> m_update_list;
    std::vector<Component*> m_late_update_list;
    std::vector<Object*> m_removal_requests;
    std::vector<Component*> m_component_removals;
    // Removed but not yet freed: destroyed objects stay in m_objects (storage index SIZE_MAX) and
    // destroyed components in the lists (flagged removed) until compaction.
    std::vector<std::unique_ptr<Component>> m_removed_components;
    size_t m_destroyed_objects = 0;
    size_t m_destroyed_components = 0;
    mutable std::unordered_map<std::type_index, TypeQuery> m_type_queries;
    mutable std::vector<TypeQuery*> m_query_order;
    mutable std::unordered_map<std::type_index, ExactClass> m_exact_classes;
    bool m_lists_dirty = false;
    bool m_in_frame = false;
    bool m_applying_removals = false;
    bool m_building_scene = false; // a scene builder runs (replace_scene clears m_in_frame around it)
    int m_callback_depth = 0;

    std::map<std::string, SceneBuilder, std::less<>> m_scenes;
    std::string m_scene_name;
    uint64_t m_scene_loads = 0;
    double m_first_frame_ms = -1.0;
    std::optional<std::chrono::steady_clock::time_point> m_scene_load_began; ///< until its first frame ends
    std::optional<std::string> m_requested_scene;

    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_system_index;
};

} // namespace engine
