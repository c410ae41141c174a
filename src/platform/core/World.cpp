/*
 * Owns the objects, components, systems and scenes of a running game and drives them through each
 * frame. step() advances the clock, then runs starts, updates, timed work and system phases in a
 * fixed order, and end_frame() applies the removals and any requested scene change. Removal has
 * two stages: destroying runs the last callbacks and revokes the handle, while the memory stays
 * until compact_lists() has taken the pointer out of the lists. Loops can therefore meet dead
 * entries and must test m_removed or a storage index of SIZE_MAX. User callbacks go through
 * call_safely(), whose depth count keeps removals from being applied beneath a running callback.
 */
#include "platform/core/World.h"

#include "platform/base/GuardedCall.h"
#include "platform/base/LaunchClock.h"
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/settings/Settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

double microseconds_since(Clock::time_point begin) {
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

// Overwrites the slot with the duration of this run in microseconds; nothing is accumulated over
// frames.
template <class F> void timed(double& slot, F&& work) {
    const Clock::time_point begin = Clock::now();
    work();
    slot = microseconds_since(begin);
}

} // namespace

World::World(WorldDesc desc)
    : m_random(desc.seed), m_settings(desc.settings), m_assets(desc.assets),
      m_cache_folder(std::move(desc.cache_folder)) {
    // Without settings from the caller the world owns an in-memory set, so m_settings can be used
    // without a null test elsewhere.
    if (m_settings == nullptr) {
        m_owned_settings = Settings::in_memory();
        m_settings = m_owned_settings.get();
    }
}

World::~World() {
    // Coroutine frames go first, because destroying one runs the destructors of its locals, which
    // may still refer to components.
    m_scheduler.clear();
    // Tear down without callbacks; objects go before the systems they may have registered with.
    for (auto& object : m_objects) {
        for (auto& component : object->m_components) {
            // All handles are revoked before any object is freed, so a Ref used in a destructor
            // reads null instead of reaching freed memory.
            HandleTable::instance().revoke(*component);
        }
        HandleTable::instance().revoke(*object);
    }
    m_live_components.clear();
    m_type_queries.clear();
    m_query_order.clear();
    m_roots.clear();
    m_removed_components.clear();
    m_objects.clear();
    m_systems.clear();
}

// Treats missing assets as fatal: the reference it returns cannot express their absence.
Assets& World::assets() {
    if (m_assets == nullptr) {
        log_item(LogItem::WORLD_WITHOUT_ASSETS, "the world was made without data assets");
        std::abort();
    }
    return *m_assets;
}

// ---- objects

void World::register_object(std::unique_ptr<Object> object) {
    HandleTable::instance().issue(*object);
    // The index equals the object's position in m_objects while it exists; SIZE_MAX later marks it
    // as destroyed.
    object->m_storage_index = m_objects.size();
    m_objects.push_back(std::move(object));
}

Object& World::create_object(std::string name, Object* parent) {
    auto made = std::make_unique<Object>(*this, std::move(name));
    Object& object = *made;
    register_object(std::move(made));
    object.attach_to(parent);
    object.refresh_activity();
    return object;
}

// Unlike create_object(), this does not refresh the activity after attaching, so the template is
// not brought to life here.
Object& World::create_template(std::string name, Object* parent) {
    auto made = std::make_unique<Object>(*this, std::move(name));
    Object& object = *made;
    object.m_template = true;
    register_object(std::move(made));
    object.attach_to(parent);
    return object;
}

// Copies parents before children, recursively. Each object and component is mapped to its copy,
// but Refs are not redirected yet, since a Ref may point at a part of the subtree that is copied
// later.
Object& World::copy_subtree(const Object& original, Object* parent, RefRemap& remap, std::vector<Object*>& made) {
    auto fresh = std::make_unique<Object>(*this, original.name);
    Object& copy = *fresh;
    copy.layer = original.layer;
    copy.m_local = original.m_local;             // a fresh object's pose starts stale
    copy.m_active_self = original.m_active_self; // inactive until attached and refreshed
    register_object(std::move(fresh));
    copy.m_tag = original.m_tag;
    if (copy.m_tag != "Untagged") {
        // The tag is assigned directly to the member, so the copy has to be entered in the tag
        // index here.
        m_tagged[copy.m_tag].push_back(&copy);
    }
    remap.map(original, copy);
    made.push_back(&copy);
    copy.m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(&copy);
    }
    copy.m_components.reserve(original.m_components.size());
    copy.m_children.reserve(original.m_children.size());
    for (const auto& component : original.m_components) {
        // A component about to be removed is not copied or mapped; a Ref to it inside the copy
        // keeps the original target.
        if (component->m_removal_requested) {
            continue;
        }
        // The clone's Refs are recorded as they are copy-constructed, which requires the RefRemap
        // of copy_detached() to be alive on this thread.
        Component& adopted = copy.adopt(component->clone());
        remap.map(*component, adopted);
    }
    for (const Object* child : original.m_children) {
        copy_subtree(*child, &copy, remap, made);
    }
    return copy;
}

Object& World::copy_detached(const Object& original) {
    std::vector<Object*> made;
    RefRemap remap;
    Object& root = copy_subtree(original, nullptr, remap, made);
    // Runs once the whole subtree exists, so references between siblings or from child to parent
    // find their copies whatever the copying order.
    remap.apply();
    return root;
}

Object& World::instantiate(const Object& original, Object* parent) {
    Object& root = copy_detached(original);
    root.attach_to(parent);
    root.refresh_activity();
    return root;
}

Object& World::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    Object& root = copy_detached(original);
    root.attach_to(parent);
    // Placed after attaching, so the scale read back already includes the parent, and before the
    // refresh, so the copy is in position when it becomes active.
    root.set_world_pose({position, rotation, root.world_pose().scale});
    root.refresh_activity();
    return root;
}

// Marks the whole subtree as pending but queues only its top, since destroy_object() descends by
// itself. Asking again for a marked object does nothing.
void World::remove(Object& object) {
    if (object.m_removal_pending) {
        return;
    }
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* node = stack.back();
        stack.pop_back();
        node->m_removal_pending = true;
        stack.insert(stack.end(), node->m_children.begin(), node->m_children.end());
    }
    m_removal_requests.push_back(&object);
    // Applied at once only when no frame, removal pass or callback is in progress; otherwise the
    // request waits in the queue.
    if (!m_in_frame && !m_applying_removals && m_callback_depth == 0) {
        apply_removals();
    }
}

void World::remove(Component& component) {
    if (component.m_removal_requested) {
        return;
    }
    component.m_removal_requested = true;
    m_component_removals.push_back(&component);
    if (!m_in_frame && !m_applying_removals && m_callback_depth == 0) {
        apply_removals();
    }
}

void World::keep_across_scenes(Object& object) {
    // replace_scene() tests the flag on roots only, so a child must become a root to survive.
    if (object.m_parent != nullptr) {
        object.set_parent(nullptr, true);
    }
    object.m_keep_across_scenes = true;
}

// Expects m_tag to hold the new tag already. "Untagged" has no list in the index, which keeps the
// commonest removals and additions free of list work.
void World::on_tag_changed(Object& object, const std::string& old_tag) {
    if (old_tag != "Untagged") {
        auto& list = m_tagged[old_tag];
        list.erase(std::remove(list.begin(), list.end(), &object), list.end());
    }
    if (object.m_tag != "Untagged") {
        m_tagged[object.m_tag].push_back(&object);
    }
}

// ---- lookups

namespace {
// Searches depth first, so a match deep under the first root wins over a later root of the same
// name. An inactive node hides its whole subtree.
Object* find_named(const std::vector<Object*>& nodes, std::string_view name) {
    for (Object* node : nodes) {
        if (!node->active_in_hierarchy()) {
            continue;
        }
        if (node->name == name) {
            return node;
        }
        if (Object* found = find_named(node->children(), name)) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

// Splits at the first slash: "Ship/Gun/Barrel" finds "Ship" anywhere in the tree, then looks for
// "Gun/Barrel" beneath it. Only the first active "Ship" is tried, even if another one has the rest
// of the path.
Object* World::find(std::string_view name_or_path) const {
    const size_t slash = name_or_path.find('/');
    Object* first = find_named(m_roots, name_or_path.substr(0, slash));
    if (first == nullptr || slash == std::string_view::npos) {
        return first;
    }
    Object* found = first->find_child(name_or_path.substr(slash + 1));
    return found != nullptr && found->active_in_hierarchy() ? found : nullptr;
}

Object* World::find_with_tag(std::string_view tag) const {
    // Untagged objects are not indexed, so this case scans all objects and costs far more than a
    // lookup by tag.
    if (tag == "Untagged") {
        for (const auto& object : m_objects) {
            if (object->m_tag == tag && object->active_in_hierarchy()) {
                return object.get();
            }
        }
        return nullptr;
    }
    auto found = m_tagged.find(tag);
    if (found == m_tagged.end()) {
        return nullptr;
    }
    for (Object* object : found->second) {
        if (object->active_in_hierarchy()) {
            return object;
        }
    }
    return nullptr;
}

// Tagged results come in the order in which they entered the tag's list, untagged ones in storage
// order; no match gives an empty vector.
std::vector<Object*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> result;
    if (tag == "Untagged") {
        for (const auto& object : m_objects) {
            if (object->m_tag == tag && object->active_in_hierarchy()) {
                result.push_back(object.get());
            }
        }
        return result;
    }
    auto found = m_tagged.find(tag);
    if (found != m_tagged.end()) {
        for (Object* object : found->second) {
            if (object->active_in_hierarchy()) {
                result.push_back(object);
            }
        }
    }
    return result;
}

// ---- lookups by component type

World::ExactClass& World::exact_class_of(Component& component) const {
    // Cached by dynamic type, because whether a cast succeeds depends only on the class. The
    // tested count says how many queries the class has been checked against: with 5 queries and a
    // count of 3, only the last two are cast.
    ExactClass& exact = m_exact_classes[std::type_index(typeid(component))];
    // A class first seen, or queries made since it was last seen: the component stands for its class.
    for (; exact.tested < m_query_order.size(); ++exact.tested) {
        TypeQuery* query = m_query_order[exact.tested];
        if (query->cast(component) != nullptr) {
            exact.queries.push_back(query);
        }
    }
    return exact;
}

void World::start_query(TypeQuery& query) const {
    // The query's address is kept here and in the class cache, so the query must not move in
    // memory afterwards.
    m_query_order.push_back(&query);
    for (Component* component : m_live_components) {
        if (component->m_removed) {
            continue;
        }
        const ExactClass& exact = exact_class_of(*component);
        // The new query is last in m_query_order, hence tested last for each class; if the class
        // matches, it is the final entry, and no search is needed.
        if (!exact.queries.empty() && exact.queries.back() == &query) {
            query.matches.push_back({component, query.cast(*component)});
        }
    }
}

// ---- lifecycle

void World::on_component_added(Component& component) {
    // The handle, the live list and the query matches are set up before activation, so that
    // awake() can already take a Ref to the component or find it by type. Starting is left to
    // run_starts().
    HandleTable::instance().issue(component);
    m_live_components.push_back(&component);
    for (TypeQuery* query : exact_class_of(component).queries) {
        query->matches.push_back({&component, query->cast(component)});
    }
    m_pending_start.push_back(&component);
    activate_component(component);
}

void World::call_safely(Component& component, void (Component::*callback)(), const char* what) {
    // Outside a frame removals apply at once, but never under a running callback: the component must
    // outlive the call (and whoever added it). Those wait for the end of the next frame.
    struct Depth {
        // Counts nested callbacks; the destructor lowers the count even if an exception leaves the
        // scope.
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_callback_depth);
    call_guarded(
        [&] { (component.*callback)(); },
        [&] { return std::string(component.type_name()) + "." + what + " on '" + component.object().name + "'"; });
}

void World::activate_component(Component& component) {
    if (component.m_removed || !component.m_object->m_active_in_hierarchy) {
        return;
    }
    if (!component.m_awoken) {
        // Set before the callback, so an activation triggered from inside awake() cannot run it a
        // second time.
        component.m_awoken = true;
        call_safely(component, &Component::awake, "awake");
    }
    // Everything is tested again because awake() may have disabled the component, deactivated its
    // object or asked for its removal.
    if (component.m_enabled && !component.m_active_and_enabled && component.m_object->m_active_in_hierarchy &&
        !component.m_removal_requested) {
        component.m_active_and_enabled = true;
        call_safely(component, &Component::on_enable, "on_enable");
    }
}

// Does nothing unless on_enable() was reached, so the two callbacks stay paired. The flag drops
// first, which makes a nested call return at once.
void World::deactivate_component(Component& component) {
    if (!component.m_active_and_enabled) {
        return;
    }
    component.m_active_and_enabled = false;
    call_safely(component, &Component::on_disable, "on_disable");
}

// ---- the frame

void World::step(float real_delta) {
    const Clock::time_point frame_begin = Clock::now();
    // Written as a negated comparison so that NaN is caught along with negative values; NaN would
    // otherwise spoil the running clocks for good.
    if (!(real_delta >= 0.0f)) {
        real_delta = 0.0f;
    }
    m_time.unscaled_delta = real_delta;
    // A frame of 0.02 real seconds at scale 0.5 gives 0.01 game seconds. A negative scale counts
    // as 0, so game time never runs backwards.
    m_time.delta = real_delta * std::max(0.0f, m_time.time_scale);
    m_time.time += m_time.delta;
    m_time.scene_time += m_time.delta;
    m_time.unscaled_time += real_delta;
    ++m_time.frame;
    // From here until end_frame() removals are only queued, so the component and object pointers
    // held by the phases stay valid.
    m_in_frame = true;

    timed(m_profile.start_us, [&] {
        m_main_thread.drain();
        run_systems(Phase::INPUT);
        run_starts();
    });
    timed(m_profile.physics_us, [&] { run_systems(Phase::PHYSICS); });
    timed(m_profile.pointers_us, [&] { run_systems(Phase::POINTERS); });
    // Follows the starts, so a component started in this frame also gets its first update in it.
    timed(m_profile.update_us, [&] { run_updates(m_update_list, &Component::update, "update"); });
    timed(m_profile.timed_us, [&] { m_scheduler.run(m_time); });
    timed(m_profile.navigation_animation_us, [&] {
        run_systems(Phase::NAVIGATION);
        run_systems(Phase::ANIMATION);
    });
    timed(m_profile.late_update_us, [&] { run_updates(m_late_update_list, &Component::late_update, "late_update"); });
    timed(m_profile.tweens_us, [&] { run_systems(Phase::TWEENS); });
    timed(m_profile.draw_us, [&] { run_systems(Phase::DRAW); });
    const bool first_of_scene = m_scene_load_began.has_value(); // before end_frame may load another
    timed(m_profile.end_us, [&] { end_frame(); });
    m_profile.total_us = microseconds_since(frame_begin);
    if (m_first_frame_ms < 0.0 || first_of_scene) {
        note_first_frame();
    }
}

// A negative m_first_frame_ms means that no frame has finished yet; the value is set once. The
// load report is written once per scene load, since the start time is reset after use.
void World::note_first_frame() {
    const double since_launch = milliseconds_since_launch();
    if (m_first_frame_ms < 0.0) {
        m_first_frame_ms = since_launch;
    }
    if (!m_scene_load_began) {
        return;
    }
    const double since_load = microseconds_since(*m_scene_load_began) / 1000.0;
    m_scene_load_began.reset();
    log_item(LogItem::SCENE_FIRST_FRAME, "first frame of " + m_scene_name + " done " +
                                             std::to_string(std::lround(since_launch)) + " ms after launch, " +
                                             std::to_string(std::lround(since_load)) + " ms after its load began");
}

void World::run_starts() {
    // Components that are not yet active stay pending; those made by a start wait for the next frame.
    std::vector<Component*> pending;
    // Swapping gives components added by a start() callback a fresh list, which is not visited
    // until the next frame.
    pending.swap(m_pending_start);
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* component = pending[i];
        if (component->m_removed || component->m_started) {
            continue;
        }
        if (!component->m_active_and_enabled) {
            m_pending_start.push_back(component);
            continue;
        }
        // Set before the call, so a start() that fails is not tried again. The component still
        // joins the update lists below, whose order is therefore the order of starting.
        component->m_started = true;
        call_safely(*component, &Component::start, "start");
        if (component->m_has_update) {
            m_update_list.push_back(component);
        }
        if (component->m_has_late_update) {
            m_late_update_list.push_back(component);
        }
    }
}

void World::run_updates(std::vector<Component*>& list, void (Component::*callback)(), const char* what) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        // Disabled components keep their place in the list and are skipped; removed ones remain
        // until compaction.
        if (component->m_active_and_enabled && !component->m_removed) {
            call_safely(*component, callback, what);
        }
    }
}

void World::run_systems(Phase phase) {
    // The size is read again on every pass, so a system created during a phase still takes part in
    // that phase. Each system has its own guard, so one failure does not stop the rest.
    for (size_t i = 0; i < m_systems.size(); ++i) {
        call_guarded([&] { m_systems[i]->run_phase(phase); },
                     [&] { return "a system's phase " + std::to_string(static_cast<int>(phase)); });
    }
}

// Removals come before the settings commit, so settings changed in on_disable() or on_destroy()
// are included in it.
void World::end_frame() {
    apply_removals();
    m_settings->commit();
    m_in_frame = false;
    if (m_requested_scene) {
        const std::string name = std::move(*m_requested_scene);
        // Cleared before the load, so a request made by the new scene's builder is kept for the
        // end of the next frame.
        m_requested_scene.reset();
        replace_scene(name);
    }
}

// ---- removal

void World::apply_removals() {
    // A nested call can return at once because the outer loop picks up whatever was queued
    // meanwhile.
    if (m_applying_removals) {
        return;
    }
    m_applying_removals = true;
    // Callbacks may request further removals: repeat until none are left.
    while (!m_removal_requests.empty() || !m_component_removals.empty()) {
        std::vector<Component*> components;
        // Callbacks append to the emptied member lists while this batch is walked, so the
        // iteration is not disturbed.
        components.swap(m_component_removals);
        for (Component* component : components) {
            if (component->m_removed) {
                continue;
            }
            destroy_component(*component);
            auto& owned = component->m_object->m_components;
            auto found = std::find_if(owned.begin(), owned.end(), [&](auto& c) { return c.get() == component; });
            if (found != owned.end()) {
                // Ownership is parked instead of released: the update, query and pending lists may
                // still point at this component.
                m_removed_components.push_back(std::move(*found));
                owned.erase(found);
            }
        }
        std::vector<Object*> objects;
        objects.swap(m_removal_requests);
        for (Object* object : objects) {
            // Already destroyed along with an ancestor whose request came earlier.
            if (object->m_storage_index == SIZE_MAX) {
                continue;
            }
            destroy_object(*object);
        }
    }
    // Memory is freed only after both queues have run empty, so pointers waiting in them stay
    // valid throughout the loop.
    compact_if_worthwhile();
    m_applying_removals = false;
}

// The handle is revoked after the last callbacks, so Refs to the component still resolve during
// on_disable() and on_destroy(). A component that never awoke gets no on_destroy().
void World::destroy_component(Component& component) {
    deactivate_component(component);
    m_scheduler.stop_all(component);
    if (component.m_awoken) {
        call_safely(component, &Component::on_destroy, "on_destroy");
    }
    component.m_removed = true;
    component.m_removal_requested = true;
    HandleTable::instance().revoke(component);
    ++m_destroyed_components;
}

void World::destroy_object(Object& object) {
    // Children first, so no callback sees a child whose parent is already gone.
    const std::vector<Object*> children = object.m_children;
    // Walks a copy of the child list, because each destroyed child detaches itself from this
    // object.
    for (Object* child : children) {
        if (child->m_storage_index != SIZE_MAX) {
            destroy_object(*child);
        }
    }
    // Deactivated as a whole before its components are destroyed one by one, so lookups for active
    // objects no longer return it.
    object.m_active_self = false;
    object.refresh_activity();
    for (auto& component : object.m_components) {
        if (!component->m_removed) {
            destroy_component(*component);
        }
    }
    if (object.m_tag != "Untagged") {
        auto& list = m_tagged[object.m_tag];
        if (auto found = std::find(list.begin(), list.end(), &object); found != list.end()) {
            list.erase(found);
        }
    }
    object.detach_from_parent();
    HandleTable::instance().revoke(object);
    // Marks the object as dead; the memory stays in m_objects until compact_lists() collects it.
    object.m_storage_index = SIZE_MAX;
    ++m_destroyed_objects;
}

void World::compact_if_worthwhile() {
    const size_t dead = m_destroyed_objects + m_destroyed_components;
    // Compacts once at least a quarter of the entries are dead, which spreads the cost of the full
    // pass over many removals. With 300 objects and 700 components, 250 dead give 1000 >= 1000 and
    // trigger it; 249 give 996 and do not. Both totals still include the dead.
    if (dead > 0 && dead * 4 >= m_objects.size() + m_live_components.size()) {
        compact_lists();
    }
}

void World::compact_lists() {
    auto dead = [](Component* component) { return component->m_removed; };
    std::erase_if(m_live_components, dead);
    std::erase_if(m_pending_start, dead);
    std::erase_if(m_update_list, dead);
    std::erase_if(m_late_update_list, dead);
    for (auto& [type, query] : m_type_queries) {
        std::erase_if(query.matches, [](const TypedComponent& entry) { return entry.component->m_removed; });
    }
    // Free the dead only now that no list points at them, keeping the live ones' order stable.
    std::vector<std::unique_ptr<Object>> graveyard;
    graveyard.reserve(m_destroyed_objects);
    for (auto& slot : m_objects) {
        if (slot->m_storage_index == SIZE_MAX) {
            graveyard.push_back(std::move(slot));
        }
    }
    // Moving the dead out left null slots. Erasing them shifts later objects down, so the storage
    // indices are rewritten below.
    std::erase_if(m_objects, [](const std::unique_ptr<Object>& slot) { return slot == nullptr; });
    for (size_t i = 0; i < m_objects.size(); ++i) {
        m_objects[i]->m_storage_index = i;
    }
    // Removed components are freed here; the objects in the graveyard follow when the function
    // returns, after the indices and lists are consistent again.
    m_removed_components.clear();
    m_destroyed_objects = 0;
    m_destroyed_components = 0;
}

// ---- scenes

void World::register_scene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    m_scenes[std::move(name)] = std::move(builder);
}

bool World::has_scene(std::string_view name) const {
    return m_scenes.find(name) != m_scenes.end();
}

// Only records the name for end_frame(); a second request before then replaces the first. An
// unknown name is refused here and leaves an earlier request in place.
bool World::request_scene(std::string_view name) {
    if (!has_scene(name)) {
        log_item(LogItem::SCENE_NOT_REGISTERED, "scene '" + std::string(name) + "' is not registered");
        return false;
    }
    m_requested_scene = std::string(name);
    return true;
}

bool World::load_scene_now(std::string_view name) {
    if (is_locked()) {
        log_misuse(LogItem::SCENE_LOAD_MID_FRAME, "load_scene_now('" + std::string(name) +
                                                      "') inside a frame refused; request_scene loads it at its end");
        return false;
    }
    if (!has_scene(name)) {
        log_item(LogItem::SCENE_NOT_REGISTERED, "scene '" + std::string(name) + "' is not registered");
        return false;
    }
    replace_scene(std::string(name));
    return true;
}

// The name must be registered, which both callers ensure, because the builder is looked up without
// a test. The old scene is fully destroyed before the systems are told and the new one is built.
void World::replace_scene(const std::string& name) {
    const Clock::time_point began = Clock::now();
    // Iterates over a copy because removing a root may apply at once and change m_roots.
    for (Object* root : std::vector<Object*>(m_roots)) {
        if (!root->m_keep_across_scenes) {
            remove(*root);
        }
    }
    const bool was_in_frame = m_in_frame;
    m_in_frame = false;
    apply_removals();
    for (auto& system : m_systems) {
        system->on_scene_unloaded();
    }
    m_scene_name = name;
    ++m_scene_loads;
    m_time.scene_time = 0.0;
    struct Building {
        bool& flag;
        explicit Building(bool& f) : flag(f) { flag = true; }
        ~Building() { flag = false; }
    };
    {
        const Building building(m_building_scene); // a builder that throws must not leave the world locked
        m_scenes.find(name)->second(*this);
    }
    m_in_frame = was_in_frame;
    // Holds the time taken on entry, so the reported load time covers the teardown of the old
    // scene as well as the building of the new one.
    m_scene_load_began = began;
}

} // namespace engine
