/*
 * Plays a shared controller for one object: setters store parameter values, and each advance moves
 * the layers' clocks, tests transitions against those values and calls the operations of the
 * events passed. m_values and m_layers run parallel to the controller's parameters and layers, so
 * an index found in the controller is used on them directly; set_controller rebuilds both
 * together. Event pointers are gathered while the layers move and their operations run after the
 * last layer is done, so an operation may play a state or swap the controller without disturbing
 * that loop. Requests by name pass through a lookup that yields null after a warning, which turns
 * a bad name into a no-op.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/Animators.h"
#include "platform/base/GuardedCall.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// TRIGGER leaves the switch, so the final return serves it and also gives a value outside the enum
// a defined result.
const char* type_word(ParameterType type) {
    switch (type) {
    case ParameterType::FLOAT:
        return "float";
    case ParameterType::INTEGER:
        return "int";
    case ParameterType::BOOL:
        return "bool";
    case ParameterType::TRIGGER:
        break;
    }
    return "trigger";
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    set_controller(std::move(controller));
}

// Null is accepted: both vectors stay empty, so playback() finds no layer and the queries fall
// back to their empty answers.
void Animator::set_controller(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    m_values.clear();
    m_layers.clear();
    if (!m_controller) {
        return;
    }
    // One value per parameter in the controller's order, because parameter() and the conditions
    // index m_values by parameter index.
    for (const ParameterDef& definition : m_controller->parameters) {
        m_values.push_back({definition.default_number, definition.default_integer,
                            definition.type == ParameterType::BOOL && definition.default_flag});
    }
    for (const Layer& layer : m_controller->layers) {
        LayerPlayback playback;
        // A blend of zero means no previous state, and entering marks the layer so that an event
        // at time 0 fires on the first advance.
        enter(playback, layer.default_state, 0.0, 0.0f);
        m_layers.push_back(playback);
    }
}

// The flag is not reset by set_controller, so an animator that loses its controller a second time
// stays silent.
void Animator::warn_without_controller() const {
    if (!m_warned_without_controller) {
        m_warned_without_controller = true;
        log_item(LogItem::ANIMATOR_NO_CONTROLLER, "an Animator without a controller ignores its requests");
    }
}

// ---- parameters

const Animator::ParameterValue* Animator::parameter(std::string_view name, ParameterType wanted,
                                                    bool trigger_allowed) const {
    if (!m_controller) {
        warn_without_controller();
        return nullptr;
    }
    // The prefixes of the warning keys keep different kinds of misuse apart in the controller's
    // single set: a parameter and a state both called "Run" can each be reported.
    const int index = m_controller->find_parameter(name);
    if (index < 0) {
        m_controller->warn_once("parameter:" + std::string(name), "animator controller '" + m_controller->name +
                                                                      "' has no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    const ParameterType type = m_controller->parameters[static_cast<size_t>(index)].type;
    // The bool accessors also accept a trigger, but not the reverse: set_bool on a trigger works,
    // while set_trigger on a bool is refused with "is a bool, not a trigger".
    if (type != wanted && !(trigger_allowed && type == ParameterType::TRIGGER)) {
        m_controller->warn_once("type:" + std::string(name), "animator parameter '" + std::string(name) + "' of '" +
                                                                 m_controller->name + "' is a " + type_word(type) +
                                                                 ", not a " + type_word(wanted));
        return nullptr;
    }
    // The pointer is good only until set_controller rebuilds m_values, so callers use it at once
    // and don't keep it.
    return &m_values[static_cast<size_t>(index)];
}

Animator::ParameterValue* Animator::parameter(std::string_view name, ParameterType wanted, bool trigger_allowed) {
    // as_const selects the const overload; without it this would call itself forever. Casting the
    // const away is valid because this overload runs on a non-const animator.
    return const_cast<ParameterValue*>(std::as_const(*this).parameter(name, wanted, trigger_allowed));
}

void Animator::set_float(std::string_view name, float value) {
    if (ParameterValue* found = parameter(name, ParameterType::FLOAT, false)) {
        found->number = value;
    }
}

float Animator::get_float(std::string_view name) const {
    const ParameterValue* found = parameter(name, ParameterType::FLOAT, false);
    return found != nullptr ? found->number : 0.0f;
}

void Animator::set_integer(std::string_view name, int value) {
    if (ParameterValue* found = parameter(name, ParameterType::INTEGER, false)) {
        found->integer = value;
    }
}

int Animator::get_integer(std::string_view name) const {
    const ParameterValue* found = parameter(name, ParameterType::INTEGER, false);
    return found != nullptr ? found->integer : 0;
}

void Animator::set_bool(std::string_view name, bool value) {
    if (ParameterValue* found = parameter(name, ParameterType::BOOL, true)) {
        found->flag = value;
    }
}

bool Animator::get_bool(std::string_view name) const {
    const ParameterValue* found = parameter(name, ParameterType::BOOL, true);
    return found != nullptr && found->flag;
}

void Animator::set_trigger(std::string_view name) {
    if (ParameterValue* found = parameter(name, ParameterType::TRIGGER, false)) {
        found->flag = true;
    }
}

void Animator::reset_trigger(std::string_view name) {
    if (ParameterValue* found = parameter(name, ParameterType::TRIGGER, false)) {
        found->flag = false;
    }
}

bool Animator::has_parameter(std::string_view name) const {
    // Asks the controller directly instead of using parameter(), so probing for an optional
    // parameter logs nothing.
    return m_controller && m_controller->find_parameter(name) >= 0;
}

// ---- states

void Animator::enter(LayerPlayback& playback, int state, double normalized_time, float blend_duration) {
    // Must run before state is overwritten. Going from state 2 to state 5 with a blend of 0.25
    // stores previous 2; if state 2 was itself still blending in, the state before it is
    // forgotten.
    playback.previous_state = blend_duration > 0.0f ? playback.state : -1;
    playback.state = state;
    playback.normalized_time = normalized_time;
    playback.blend_elapsed = 0.0f;
    playback.blend_duration = blend_duration;
    playback.just_entered = true;
}

void Animator::play(std::string_view state, int layer, float normalized_time) {
    if (!m_controller) {
        warn_without_controller();
        return;
    }
    // Checked here although find_state also rejects a bad layer, so that the warning names the
    // layer and not the state.
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        m_controller->warn_once("layer:" + std::to_string(layer), "animator controller '" + m_controller->name +
                                                                      "' has no layer " + std::to_string(layer));
        return;
    }
    const int index = m_controller->find_state(layer, state);
    if (index < 0) {
        m_controller->warn_once("state:" + std::string(state), "animator controller '" + m_controller->name +
                                                                   "' has no state '" + std::string(state) + "'");
        return;
    }
    // Infinity has to be replaced: as a start time it would make the loop counter in
    // collect_events infinite, and adding 1 would never carry it past the last loop. Negative
    // times become 0, and 2.25 is kept as two whole loops and a quarter.
    const double start = std::isfinite(normalized_time) ? std::max(0.0f, normalized_time) : 0.0;
    enter(m_layers[static_cast<size_t>(layer)], index, start, 0.0f);
}

const Animator::LayerPlayback* Animator::playback(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < m_layers.size() ? &m_layers[static_cast<size_t>(layer)] : nullptr;
}

const State* Animator::current_state(int layer) const {
    const LayerPlayback* found = playback(layer);
    if (found == nullptr) {
        return nullptr;
    }
    // A layer is found only while a controller is set, because m_layers is filled from one, so
    // m_controller needs no check here.
    return &m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(found->state)];
}

std::string_view Animator::current_state_name(int layer) const {
    const State* state = current_state(layer);
    // The view points at the name inside the controller, so it must not outlive that controller.
    return state != nullptr ? std::string_view(state->name) : std::string_view();
}

bool Animator::is_in_state(std::string_view state, int layer) const {
    const State* current = current_state(layer);
    return current != nullptr && current->name == state;
}

float Animator::normalized_time(int layer) const {
    const LayerPlayback* found = playback(layer);
    // The clock is kept as a double because loops pile up in its integer part: near 100000 loops a
    // float could only move in steps of 1/128 of a clip.
    return found != nullptr ? static_cast<float>(found->normalized_time) : 0.0f;
}

std::string_view Animator::previous_state_name(int layer) const {
    const LayerPlayback* found = playback(layer);
    // previous_state stays stored after the blend has run out, so the weight decides whether it
    // still counts.
    if (found == nullptr || found->previous_state < 0 || blend_weight(layer) >= 1.0f) {
        return {};
    }
    return m_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(found->previous_state)].name;
}

float Animator::blend_weight(int layer) const {
    const LayerPlayback* found = playback(layer);
    // Guards the division for states entered without a blend. Otherwise 0.1 s into a blend of 0.4
    // s gives 0.25, and the cap holds the result at 1 as the elapsed time keeps growing.
    if (found == nullptr || found->blend_duration <= 0.0f) {
        return 1.0f;
    }
    return std::min(1.0f, found->blend_elapsed / found->blend_duration);
}

// ---- registration

void Animator::on_enable() {
    world().system<Animators>().add(*this);
}

void Animator::on_disable() {
    // The system is looked up and tested for null, so disabling in a world without it does
    // nothing.
    if (Animators* animators = world().find_system<Animators>()) {
        animators->remove(*this);
    }
}

// ---- playback

void Animator::advance(float delta) {
    // Written as a negated comparison so that NaN is refused too. A step of zero tests no
    // transitions, so a trigger set during a pause waits for the next real step.
    if (!m_controller || !(delta > 0.0f)) {
        return;
    }
    m_due_events.clear();
    for (size_t layer = 0; layer < m_layers.size(); ++layer) {
        // Layers share m_values and run in index order, so a trigger consumed on layer 0 already
        // reads as unset when layer 1 tests it.
        advance_layer(layer, delta);
    }
    if (m_due_events.empty()) {
        return;
    }
    // Events point into the controller; an operation may swap it, so hold it until they have run (only
    // then: holding a shared pointer costs two atomic counts, which thousands of animators feel).
    const std::shared_ptr<const AnimatorController> source = m_controller;
    fire_events(*source);
}

void Animator::advance_layer(size_t layer, float delta) {
    LayerPlayback& playback = m_layers[layer];
    // Bound before any transition, so the whole step, with its motion and events, belongs to the
    // state it began in. Time beyond a transition point is not carried into the new state.
    const State& state = m_controller->layers[layer].states[static_cast<size_t>(playback.state)];
    const Clip& clip = state.clip;
    const double before = playback.normalized_time;
    // A negative speed counts as zero: playback stands still instead of running back, and
    // collect_events relies on time not decreasing.
    const double rate = static_cast<double>(std::max(0.0f, speed)) * state.speed;
    // A step of 0.5 s at animator speed 1 and state speed 2 in a clip of 4 s adds 0.5 * 2 / 4 =
    // 0.25.
    playback.normalized_time += static_cast<double>(delta) * rate / clip.length;
    // Blends run in game seconds, not scaled by speed, so one finishes even while playback is held
    // at speed 0.
    playback.blend_elapsed += delta;
    if (layer == 0 && apply_root_motion && clip.root_motion_speed != 0.0f) {
        // A finished one-shot clip carries its object no further.
        const double start = clip.looping ? before : std::min(before, 1.0);
        const double end = clip.looping ? playback.normalized_time : std::min(playback.normalized_time, 1.0);
        // A one-shot clip of 2 s at 3 units per second going from 0.9 to 1.2 is cut at 1.0 and
        // moves (1.0 - 0.9) * 2 * 3 = 0.6 units; the next step has both ends at 1.0 and moves
        // nothing.
        const auto distance = static_cast<float>((end - start) * clip.length * clip.root_motion_speed);
        Object& node = object();
        node.set_position(node.position() + node.forward() * distance);
    }
    collect_events(clip, before, playback.normalized_time, playback.just_entered);
    // Must come before the transitions, since entering a new state sets this flag again for that
    // state's first step.
    playback.just_entered = false;
    try_transitions(layer);
}

// Covers the times after from up to and including to, so an event exactly where two steps meet
// fires once, in the earlier one. The first step after entering includes from as well; otherwise
// an event at time 0 would be lost.
void Animator::collect_events(const Clip& clip, double from, double to, bool inclusive) {
    if (clip.events.empty()) {
        return;
    }
    // Captures from and to by reference, so the clamping for one-shot clips below applies to this
    // test too.
    auto crossed = [&](double at) { return (inclusive ? at >= from : at > from) && at <= to; };
    if (!clip.looping) {
        // A step from 0.9 to 1.2 becomes 0.9 to 1.0 and reaches an event at the clip's very end;
        // later steps shrink to the empty span after 1.0, so it does not repeat.
        from = std::min(from, 1.0);
        to = std::min(to, 1.0);
        for (const AnimationEvent& event : clip.events) {
            if (crossed(event.time / clip.length)) {
                m_due_events.push_back(&event);
            }
        }
        return;
    }
    const double first_loop = std::floor(from);
    // A step from 0.5 to 9.5 covers loops 0 to 3 and drops the events of loops 4 to 9, while the
    // clock still moves on to 9.5.
    const double last_loop = std::min(std::floor(to), first_loop + MAX_EVENT_LOOPS_PER_STEP - 1);
    for (double loop = first_loop; loop <= last_loop; loop += 1.0) {
        for (const AnimationEvent& event : clip.events) {
            // An event's place is its loop plus its share of the clip: from 1.8 to 2.3, an event
            // at 0.1 is tried at 1.1 and 2.1, and only the second fires.
            if (crossed(loop + event.time / clip.length)) {
                m_due_events.push_back(&event);
            }
        }
    }
}

// Only reads the values: a trigger is consumed when its whole transition fires, so another
// condition that fails leaves it set. With no conditions, reaching the exit time is enough.
bool Animator::holds(const Transition& transition, const LayerPlayback& playback) const {
    if (transition.has_exit_time && playback.normalized_time < transition.exit_time) {
        return false;
    }
    for (const Condition& condition : transition.conditions) {
        const ParameterValue& value = m_values[static_cast<size_t>(condition.parameter)];
        const bool is_integer =
            m_controller->parameters[static_cast<size_t>(condition.parameter)].type == ParameterType::INTEGER;
        const float number = is_integer ? static_cast<float>(value.integer) : value.number;
        bool result = false;
        switch (condition.mode) {
        case ConditionMode::GREATER:
            result = number > condition.threshold;
            break;
        case ConditionMode::LESS:
            result = number < condition.threshold;
            break;
        case ConditionMode::EQUALS:
            result = number == condition.threshold;
            break;
        case ConditionMode::NOT_EQUAL:
            result = number != condition.threshold;
            break;
        // Both modes read the flag alike, but try_transitions clears it only for TRIGGER, so
        // IF_TRUE on a trigger tests it without consuming it.
        case ConditionMode::IF_TRUE:
        case ConditionMode::TRIGGER:
            result = value.flag;
            break;
        case ConditionMode::IF_FALSE:
            result = !value.flag;
            break;
        }
        if (!result) {
            return false;
        }
    }
    return true;
}

// Takes at most one transition per call, so a chain of states whose conditions all hold moves on
// by one state per step.
bool Animator::try_transitions(size_t layer) {
    LayerPlayback& playback = m_layers[layer];
    const std::vector<Transition>& transitions = m_controller->layers[layer].transitions;
    // Transitions from any state take precedence over the current state's own.
    for (const bool from_any : {true, false}) {
        for (const Transition& transition : transitions) {
            const bool any = transition.from == Transition::ANY_STATE;
            // Without the self test, a transition from any state on a bool that stays true would
            // restart its target every step. The values are tested last, once the cheap checks
            // have passed.
            if (any != from_any || (!any && transition.from != playback.state) ||
                (any && transition.to == playback.state && !transition.can_transition_to_self) ||
                !holds(transition, playback)) {
                continue;
            }
            for (const Condition& condition : transition.conditions) {
                if (condition.mode == ConditionMode::TRIGGER) {
                    m_values[static_cast<size_t>(condition.parameter)].flag = false;
                }
            }
            enter(playback, transition.to, 0.0, transition.blend_duration);
            return true;
        }
    }
    return false;
}

void Animator::fire_events(const AnimatorController& source) {
    if (m_due_events.empty()) {
        return;
    }
    std::vector<const AnimationEvent*> due;
    // Works on its own list, because an operation that calls advance on this animator would clear
    // m_due_events in the middle of the loop.
    due.swap(m_due_events);
    Object& node = object();
    std::vector<Component*> targets;
    for (const AnimationEvent* event : due) {
        if (!is_active_and_enabled()) {
            break; // an earlier event switched this animator off
        }
        // Copied before any call, since an operation may add a component and so change the list
        // being walked. Rebuilding it per event lets a component added by one event answer the
        // next.
        targets.clear();
        for (const auto& component : node.components()) {
            targets.push_back(component.get());
        }
        bool answered = false;
        for (Component* target : targets) {
            // Checked right before each call, because an earlier target may have just disabled
            // this one.
            if (target->is_active_and_enabled() && call_operation(*target, event->operation)) {
                answered = true;
            }
        }
        // Disabled components do not count as an answer. The warning goes through source, as an
        // operation may already have replaced or removed m_controller.
        if (!answered) {
            source.warn_once("event:" + event->operation, "animation event '" + event->operation + "' of '" +
                                                              source.name + "' on '" + node.name +
                                                              "': no component has that operation");
        }
    }
    due.clear();
    m_due_events.swap(due); // keep the capacity
}

bool Animator::call_operation(Component& target, const std::string& operation) {
    bool found = true; // a call that threw had the operation
    call_guarded([&] { found = target.call(operation); },
                 [&] { return "animation event '" + operation + "' on '" + target.object().name + "'"; });
    return found;
}

} // namespace engine
