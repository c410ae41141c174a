#pragma once
// The Animator component: one object's playback of a shared controller (AnimatorController.h).
//
// Add it with its controller, `object.add_component<Animator>(library.controller("Character"))`, then
// drive it from game code with parameters (`set_float("Speed", 1)`, `set_trigger("Fight")`) or by playing
// a state directly (`play("StrutWalking", 0, 0.25f)`). It advances in Phase::ANIMATION through the
// `Animators` system (Animators.h): per layer, time moves on, layer 0's clip carries the object forward
// when `apply_root_motion` is on, the first transition whose conditions hold fires (consuming the
// triggers it tested), and last the events crossed in this step call their operations with
// `Component::call` on every enabled component of the object.
// A trigger reads as true until a transition consumes it or `reset_trigger` clears it.
// Normalized time counts whole loops in its integer part; exit times compare against it as a whole.
// Misuse (an unknown state, parameter or layer, a parameter of another type) is a no-op with one warning
// per name and controller. There is no pose or skeletal blending: `blend_weight` is for the client.

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public ComponentBase<Animator> {
  public:
    ENGINE_COMPONENT(Animator)
    /// At most this many loops of one clip fire their events in a single step (a stall is not a barrage).
    static constexpr int MAX_EVENT_LOOPS_PER_STEP = 4;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    bool apply_root_motion = false; ///< move the object forward by the clip's root-motion speed
    float speed = 1.0f;             ///< playback speed, multiplies time, events and root motion

    /// Switches to CONTROLLER and starts every layer in its default state with default parameters.
    void set_controller(std::shared_ptr<const AnimatorController> controller);
    /// The shared controller, or null.
    [[nodiscard]] const AnimatorController* controller() const { return m_controller.get(); }

    void set_float(std::string_view parameter, float value);
    [[nodiscard]] float get_float(std::string_view parameter) const;
    void set_integer(std::string_view parameter, int value);
    [[nodiscard]] int get_integer(std::string_view parameter) const;
    /// Sets a bool, or sets/clears a trigger.
    void set_bool(std::string_view parameter, bool value);
    /// A bool's value, or whether a trigger is set.
    [[nodiscard]] bool get_bool(std::string_view parameter) const;
    void set_trigger(std::string_view parameter);
    void reset_trigger(std::string_view parameter);
    [[nodiscard]] bool has_parameter(std::string_view parameter) const;

    /// Plays STATE on LAYER from NORMALIZED_TIME (restarts it if it is already playing), without blending.
    void play(std::string_view state, int layer = 0, float normalized_time = 0.0f);
    /// The current state's name on LAYER ("" without a controller or for a bad layer).
    [[nodiscard]] std::string_view current_state_name(int layer = 0) const;
    [[nodiscard]] bool is_in_state(std::string_view state, int layer = 0) const;
    /// The current state on LAYER, or null.
    [[nodiscard]] const State* current_state(int layer = 0) const;
    /// Normalized time of the current state: 0 at its start, 1 after one play of its clip, 2.5 midway in the third.
    [[nodiscard]] float normalized_time(int layer = 0) const;
    /// The state left by the last transition while its blend runs, else "".
    [[nodiscard]] std::string_view previous_state_name(int layer = 0) const;
    /// 0 to 1 through the blend of the last transition; 1 when no blend runs.
    [[nodiscard]] float blend_weight(int layer = 0) const;

    void on_enable() override;
    void on_disable() override;
    /// Advances playback by DELTA game seconds (the Animators system calls this once per frame).
    void advance(float delta);

  private:
    friend class Animators;
    struct ParameterValue {
        float number = 0.0f;
        int integer = 0;
        bool flag = false;
    };
    struct LayerPlayback {
        int state = 0;
        int previous_state = -1;
        double normalized_time = 0.0;
        float blend_elapsed = 0.0f;
        float blend_duration = 0.0f;
        bool just_entered = true; ///< events at the entry time itself still fire
    };
    /// An index into the Animators list; copies (templates) start unregistered.
    struct RegistrySlot {
        int index = -1;
        RegistrySlot() = default;
        RegistrySlot(const RegistrySlot&) {}
        RegistrySlot& operator=(const RegistrySlot&) { return *this; }
    };

    ParameterValue* parameter(std::string_view name, ParameterType wanted, bool trigger_allowed);
    [[nodiscard]] const ParameterValue* parameter(std::string_view name, ParameterType wanted,
                                                  bool trigger_allowed) const;
    [[nodiscard]] const LayerPlayback* playback(int layer) const;
    void enter(LayerPlayback& playback, int state, double normalized_time, float blend_duration);
    void advance_layer(size_t layer, float delta);
    void collect_events(const Clip& clip, double from, double to, bool inclusive);
    bool try_transitions(size_t layer);
    [[nodiscard]] bool holds(const Transition& transition, const LayerPlayback& playback) const;
    void fire_events(const AnimatorController& source);
    void warn_without_controller() const;
    static bool call_operation(Component& target, const std::string& operation);

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<ParameterValue> m_values;
    std::vector<LayerPlayback> m_layers;
    std::vector<const AnimationEvent*> m_due_events;
    RegistrySlot m_slot;
    mutable bool m_warned_without_controller = false;
};

} // namespace engine
