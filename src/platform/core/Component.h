#pragma once
// Components: the behaviour attached to scene objects, called by the frame loop.
//
// Derive game components from `ComponentBase<T>` (it supplies copying for templates). Lifecycle, per
// component: `awake` when its object is first active, `on_enable`/`on_disable` on every change of
// effective activity, `start` once before the first update, `update` every frame, `late_update` after
// all movement, contact callbacks from physics, `on_destroy` at removal. Inactive objects get no callbacks.
//
// Named operations (for timed calls and animation events) and named routines are listed once per class:
//   ENGINE_OPERATIONS(Timer, Set_Complete, Time_Out)
//   ENGINE_ROUTINES(Timer, Count_Down)
// Component classes are plain copyable classes: keep references to other objects as `Ref<T>`.

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object;
class World;
class Collider;

class Component : public Handled {
  public:
    Component() = default;
    // A copy keeps what its class overrides: a template's copies are skipped by the frame loop as the
    // template's components are, and are found by type as quickly.
    Component(const Component& other)
        : Handled(other), m_has_update(other.m_has_update), m_has_late_update(other.m_has_late_update),
          m_type_key(other.m_type_key), m_enabled(other.m_enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_destroy() {}
    /// Physics: a trigger and another collider began or stopped touching, or two solids collided.
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(Collider& /*other*/) {}

    /// Runs the named operation now; false if this class has none of that name.
    virtual bool call(std::string_view operation) { return call_listed(operation); }
    /// Starts the named routine; 0 if this class has none of that name.
    virtual RoutineId start_routine_named(std::string_view routine) { return start_listed_routine(routine); }
    /// A copy of this component with the same field values, not yet attached to any object.
    [[nodiscard]] virtual std::unique_ptr<Component> clone() const = 0;
    /// The class's name, for logs.
    [[nodiscard]] virtual std::string_view type_name() const = 0;

    [[nodiscard]] Object& object() const { return *m_object; }
    /// False until the component has been added to an object (a fresh copy or a test double).
    [[nodiscard]] bool attached() const { return m_object != nullptr; }
    [[nodiscard]] World& world() const;
    [[nodiscard]] bool enabled() const { return m_enabled; }
    /// Enables or disables this component; calls on_enable/on_disable when its effective state changes.
    void set_enabled(bool enabled);
    /// True when enabled and its object is active in the hierarchy.
    [[nodiscard]] bool is_active_and_enabled() const { return m_active_and_enabled; }
    [[nodiscard]] bool removed() const { return m_removed; }

    /// Calls OPERATION on this component after DELAY game seconds; dropped if the component is removed.
    void invoke(std::string_view operation, double delay);
    /// Cancels the pending timed calls of OPERATION (all of them when empty).
    void cancel_invoke(std::string_view operation = {});
    [[nodiscard]] bool is_invoking(std::string_view operation = {}) const;
    /// Starts ROUTINE hosted by this component: it runs at once up to its first wait.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    template <class T> T* get_component() const;

  protected:
    virtual bool call_listed(std::string_view) { return false; }
    virtual RoutineId start_listed_routine(std::string_view) { return 0; }
    /// Which optional callbacks the class overrides, so the frame loop skips the rest.
    bool m_has_update = true;
    bool m_has_late_update = true;
    /// Set by ComponentBase<T> to T's key (see type_key_of), so get_component<T> needs no dynamic_cast.
    const void* m_type_key = nullptr;

  private:
    friend class Object;
    friend class World;
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_active_and_enabled = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_removed = false;
    bool m_removal_requested = false;
};

/// One named operation of class T.
template <class T> struct Operation {
    std::string_view name;
    void (T::*function)();
};
/// One named routine of class T.
template <class T> struct NamedRoutine {
    std::string_view name;
    Routine (T::*function)();
};

/// One address per component class: the key ComponentBase<T> gives its components.
template <class T> inline constexpr char TYPE_KEY = 0;
template <class T> constexpr const void* type_key_of() {
    return &TYPE_KEY<T>;
}

template <class T> class ComponentBase : public Component {
  public:
    ComponentBase() {
        m_has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        m_has_late_update = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
        m_type_key = type_key_of<T>();
    }
    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    [[nodiscard]] std::string_view type_name() const override {
        if constexpr (requires { T::TYPE_NAME; }) {
            return T::TYPE_NAME;
        } else {
            return typeid(T).name();
        }
    }

  protected:
    bool call_listed(std::string_view name) override {
        if constexpr (requires { T::operations(); }) {
            for (const auto& operation : T::operations()) {
                if (operation.name == name) {
                    (static_cast<T*>(this)->*operation.function)();
                    return true;
                }
            }
        }
        return false;
    }
    RoutineId start_listed_routine(std::string_view name) override {
        if constexpr (requires { T::routines(); }) {
            for (const auto& routine : T::routines()) {
                if (routine.name == name) {
                    return start_routine((static_cast<T*>(this)->*routine.function)());
                }
            }
        }
        return 0;
    }
};

} // namespace engine

// Declares the class's name for logs: ENGINE_COMPONENT(Timer) inside the class body.
#define ENGINE_COMPONENT(Class) static constexpr std::string_view TYPE_NAME = #Class;

#define ENGINE_DETAIL_EXPAND(x) x
#define ENGINE_DETAIL_GET_MACRO(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, NAME, ...) NAME
#define ENGINE_DETAIL_FE_1(M, C, x) M(C, x)
#define ENGINE_DETAIL_FE_2(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_1(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_3(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_2(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_4(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_3(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_5(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_4(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_6(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_5(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_7(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_6(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_8(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_7(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_9(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_8(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_10(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_9(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_11(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_10(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FE_12(M, C, x, ...) M(C, x), ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_FE_11(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_FOR_EACH(M, C, ...)                                                                              \
    ENGINE_DETAIL_EXPAND(ENGINE_DETAIL_GET_MACRO(                                                                      \
        __VA_ARGS__, ENGINE_DETAIL_FE_12, ENGINE_DETAIL_FE_11, ENGINE_DETAIL_FE_10, ENGINE_DETAIL_FE_9,                \
        ENGINE_DETAIL_FE_8, ENGINE_DETAIL_FE_7, ENGINE_DETAIL_FE_6, ENGINE_DETAIL_FE_5, ENGINE_DETAIL_FE_4,            \
        ENGINE_DETAIL_FE_3, ENGINE_DETAIL_FE_2, ENGINE_DETAIL_FE_1)(M, C, __VA_ARGS__))
#define ENGINE_DETAIL_OPERATION(C, name)                                                                               \
    engine::Operation<C> {                                                                                             \
#name, &C::name                                                                                                \
    }
#define ENGINE_DETAIL_ROUTINE(C, name)                                                                                 \
    engine::NamedRoutine<C> {                                                                                          \
#name, &C::name                                                                                                \
    }

// Lists the operations that timed calls and animation events may call by name (up to 12).
#define ENGINE_OPERATIONS(Class, ...)                                                                                  \
    static std::span<const engine::Operation<Class>> operations() {                                                    \
        static const engine::Operation<Class> table[] = {                                                              \
            ENGINE_DETAIL_FOR_EACH(ENGINE_DETAIL_OPERATION, Class, __VA_ARGS__)};                                      \
        return table;                                                                                                  \
    }

// Lists the routines that may be started by name (up to 12).
#define ENGINE_ROUTINES(Class, ...)                                                                                    \
    static std::span<const engine::NamedRoutine<Class>> routines() {                                                   \
        static const engine::NamedRoutine<Class> table[] = {                                                           \
            ENGINE_DETAIL_FOR_EACH(ENGINE_DETAIL_ROUTINE, Class, __VA_ARGS__)};                                        \
        return table;                                                                                                  \
    }
