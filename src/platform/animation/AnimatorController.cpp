/*
 * Builds controllers from authored fields, checks them and finds their parts by name. Names become
 * indices while loading, so the order is fixed: parameters come before layers, and a layer's
 * states before its default state and transitions, because the later parts are looked up in the
 * earlier ones. A bad field ends the load through fail, which lets playback use the stored indices
 * without checking them again. Once loaded, a controller is handed out as const, and only its
 * record of warnings already given still changes.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// The ranges a controller can live with: a clip of a nanosecond loops without end inside one frame.
constexpr Range PARAMETER_VALUE{-1e6, 1e6};
// The lower bound also keeps playback's division by the clip length away from zero.
constexpr Range CLIP_LENGTH{0.01, 600.0};    // seconds
// Zero lets a state stand still; negative speeds are excluded because event collection expects
// time to move forward.
constexpr Range PLAYBACK_SPEED{0.0, 100.0};  // times the clip's own speed
// A negative speed carries the object backward.
constexpr Range MOTION_SPEED{-100.0, 100.0}; // units per second
constexpr Range BLEND{0.0, 60.0};            // seconds
// Values above 1 are useful for one-shot clips too, since their clock runs on past the end: 1.5 on
// a clip of 2 s played at speed 1 leaves the state 1 s after the clip has finished.
constexpr Range EXIT_TIME{0.0, 100.0};       // normalized: clip lengths

// Matches the word exactly, including case. The function can end in fail without a return because
// fail throws.
ParameterType parameter_type(const AssetFields& fields) {
    static const std::pair<std::string_view, ParameterType> TYPES[] = {{"float", ParameterType::FLOAT},
                                                                       {"int", ParameterType::INTEGER},
                                                                       {"bool", ParameterType::BOOL},
                                                                       {"trigger", ParameterType::TRIGGER}};
    const std::string type = fields.text("type");
    for (const auto& [name, value] : TYPES) {
        if (name == type) {
            return value;
        }
    }
    fields.fail("type", "expected float, int, bool or trigger, not '" + type + "'");
}

ParameterDef load_parameter(const AssetFields& fields) {
    ParameterDef parameter{.name = fields.text("name"), .type = parameter_type(fields)};
    // Only the default that matches the type is read, so the other two keep their initial values.
    // A trigger's "default" is not looked at.
    switch (parameter.type) {
    case ParameterType::FLOAT:
        parameter.default_number = fields.number_or("default", 0.0f, PARAMETER_VALUE);
        break;
    case ParameterType::INTEGER:
        parameter.default_integer = fields.integer_or("default", 0, PARAMETER_VALUE);
        break;
    case ParameterType::BOOL:
        parameter.default_flag = fields.flag_or("default", false);
        break;
    case ParameterType::TRIGGER:
        break;
    }
    return parameter;
}

// The length is read before the events because each event time is checked against it.
Clip load_clip(const AssetFields& fields) {
    Clip clip{.name = fields.text("name"),
              .length = fields.number("length", CLIP_LENGTH),
              .looping = fields.flag_or("looping", true),
              .root_motion_speed = fields.number_or("root_motion_speed", 0.0f, MOTION_SPEED)};
    if (fields.has("events")) {
        for (const AssetFields& event : fields.list("events", {0, 256})) {
            AnimationEvent loaded{.time = event.number("time"), .operation = event.text("operation")};
            // Both ends are allowed: in a clip of 2 s, an event at 2.0 lies at normalized time 1
            // and fires as the clip completes.
            if (loaded.time < 0.0f || loaded.time > clip.length) {
                event.fail("time", "expected a time within the clip (0 to " + std::to_string(clip.length) + ")");
            }
            if (loaded.operation.empty()) {
                event.fail("operation", "expected an operation name");
            }
            clip.events.push_back(std::move(loaded));
        }
    }
    // Playback collects events in list order, so sorting makes the operations within a loop run in
    // time order. The stable sort keeps events at the same time in the order they were written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// The clip is nested in the state and not named by reference, so two states that play the same
// clip each hold their own copy.
State load_state(const AssetFields& fields) {
    State state{.name = fields.text("name"),
                .clip = load_clip(fields.child("clip")),
                .speed = fields.number_or("speed", 1.0f, PLAYBACK_SPEED)};
    return state;
}

ConditionMode condition_mode(const AssetFields& fields, ParameterType type) {
    static const std::pair<std::string_view, ConditionMode> MODES[] = {
        {"greater", ConditionMode::GREATER}, {"less", ConditionMode::LESS},
        {"equals", ConditionMode::EQUALS},   {"not_equal", ConditionMode::NOT_EQUAL},
        {"if_true", ConditionMode::IF_TRUE}, {"if_false", ConditionMode::IF_FALSE},
        {"trigger", ConditionMode::TRIGGER}};
    const std::string text = fields.text("mode");
    const auto found = std::find_if(std::begin(MODES), std::end(MODES), [&](const auto& m) { return m.first == text; });
    if (found == std::end(MODES)) {
        fields.fail("mode",
                    "expected greater, less, equals, not_equal, if_true, if_false or trigger, not '" + text + "'");
    }
    const ConditionMode mode = found->second;
    const bool numeric = type == ParameterType::FLOAT || type == ParameterType::INTEGER;
    // Ordering modes need a number. Equality is for integers only, since computed floats seldom
    // match exactly: "equals" on a float parameter fails to load. The mode "trigger" needs a
    // trigger, while if_true and if_false take a bool or a trigger.
    const bool fits = (mode == ConditionMode::GREATER || mode == ConditionMode::LESS) ? numeric
                      : (mode == ConditionMode::EQUALS || mode == ConditionMode::NOT_EQUAL)
                          ? type == ParameterType::INTEGER
                      : mode == ConditionMode::TRIGGER ? type == ParameterType::TRIGGER
                                                       : !numeric;
    if (!fits) {
        fields.fail("mode", "'" + text + "' does not apply to this parameter's type");
    }
    return mode;
}

// Needs the controller's full parameter list, as the name is resolved here and only its index is
// kept for playback.
Condition load_condition(const AssetFields& fields, const AnimatorController& controller) {
    const std::string name = fields.text("parameter");
    const int parameter = controller.find_parameter(name);
    if (parameter < 0) {
        fields.fail("parameter", "no parameter named '" + name + "'");
    }
    const ParameterType type = controller.parameters[static_cast<size_t>(parameter)].type;
    const ConditionMode mode = condition_mode(fields, type);
    // A numeric condition must state its threshold, with no default. For bools and triggers the
    // field is not read, and the 0 stored in its place is ignored by playback.
    const bool needs_threshold = type == ParameterType::FLOAT || type == ParameterType::INTEGER;
    return {.parameter = parameter,
            .mode = mode,
            .threshold = needs_threshold ? fields.number("threshold", PARAMETER_VALUE) : 0.0f};
}

// The first match is the only one, because load_layer refuses duplicate state names. The index
// stays valid since states are not added once references are resolved.
int state_reference(const AssetFields& fields, std::string_view key, const Layer& layer) {
    const std::string name = fields.text(key);
    for (size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    fields.fail(key, "no state named '" + name + "' on this layer");
}

Transition load_transition(const AssetFields& fields, const Layer& layer, const AnimatorController& controller) {
    Transition transition;
    const bool from_any = fields.flag_or("from_any_state", false);
    // With from_any_state set, "from" is not read at all. ANY_STATE is -1, which cannot clash with
    // a state index because those start at 0.
    transition.from = from_any ? Transition::ANY_STATE : state_reference(fields, "from", layer);
    transition.to = state_reference(fields, "to", layer);
    if (fields.has("conditions")) {
        for (const AssetFields& condition : fields.list("conditions")) {
            transition.conditions.push_back(load_condition(condition, controller));
        }
    }
    // Presence decides, not the value: an exit time of 0 counts as given and is met at once, while
    // an absent one leaves the stored 1.0 unused.
    transition.has_exit_time = fields.has("exit_time");
    transition.exit_time = fields.number_or("exit_time", 1.0f, EXIT_TIME);
    transition.blend_duration = fields.number_or("blend", 0.0f, BLEND);
    transition.can_transition_to_self = fields.flag_or("can_transition_to_self", false);
    // With neither, the transition would hold on every step and its source state would be left as
    // soon as it was entered.
    if (!transition.has_exit_time && transition.conditions.empty()) {
        fields.fail("conditions", "a transition without an exit time needs at least one condition");
    }
    return transition;
}

Layer load_layer(const AssetFields& fields, const AnimatorController& controller) {
    Layer layer{.name = fields.text("name")};
    for (const AssetFields& state : fields.list("states")) {
        State loaded = load_state(state);
        // Names must be unique within a layer because lookups stop at the first match, which would
        // leave a second state of that name out of reach. The same name may be used on another
        // layer.
        const bool taken = std::any_of(layer.states.begin(), layer.states.end(),
                                       [&](const State& other) { return other.name == loaded.name; });
        if (taken) {
            state.fail("name", "a state of this name is already on this layer");
        }
        layer.states.push_back(std::move(loaded));
    }
    if (layer.states.empty()) {
        fields.fail("states", "expected at least one state");
    }
    // Resolved after all states are read, so the default state may be any of them, whatever its
    // position.
    layer.default_state = state_reference(fields, "default_state", layer);
    if (fields.has("transitions")) {
        for (const AssetFields& transition : fields.list("transitions")) {
            // The layer is passed with its states complete, so a transition can refer to a state
            // written later than its source.
            layer.transitions.push_back(load_transition(transition, layer, controller));
        }
    }
    return layer;
}

} // namespace

AnimatorController AnimatorController::load(const AssetFields& fields) {
    AnimatorController controller;
    controller.name = fields.text("name");
    if (fields.has("parameters")) {
        for (const AssetFields& parameter : fields.list("parameters")) {
            controller.parameters.push_back(load_parameter(parameter));
            // Tests after adding: the search returns the first match, so a new name finds its own
            // index. A second "Speed" added at index 2 finds the earlier one at 0 instead, and 0
            // != 2 reports it.
            if (controller.find_parameter(controller.parameters.back().name) !=
                static_cast<int>(controller.parameters.size()) - 1) {
                parameter.fail("name", "a parameter of this name is already declared");
            }
        }
    }
    for (const AssetFields& layer : fields.list("layers")) {
        // The controller is still incomplete here, but the layer loaders use only its parameters,
        // which are final by now.
        controller.layers.push_back(load_layer(layer, controller));
    }
    // This guarantees that layer 0, the default of the Animator's queries, exists in a loaded
    // controller.
    if (controller.layers.empty()) {
        fields.fail("layers", "expected at least one layer");
    }
    return controller;
}

int AnimatorController::find_parameter(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::find_state(int layer, std::string_view state) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
        return -1;
    }
    const std::vector<State>& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The record belongs to the shared controller, so many animators making the same mistake log it
// once between them. It is mutable because they hold the controller as const.
void AnimatorController::warn_once(std::string_view key, std::string_view text) const {
    if (m_warned.find(key) == m_warned.end()) {
        m_warned.emplace(key);
        log_item(LogItem::ANIMATOR_REQUEST_REFUSED, text);
    }
}

AnimationLibrary AnimationLibrary::load(const AssetFields& fields) {
    AnimationLibrary library;
    for (const AssetFields& entry : fields.list("controllers")) {
        auto controller = std::make_shared<AnimatorController>(AnimatorController::load(entry));
        // Checked before inserting, because emplace would silently keep the first controller and
        // drop the second.
        if (library.controllers.contains(controller->name)) {
            entry.fail("name", "a controller of this name is already declared");
        }
        // Moving the pointer leaves the controller itself in place, so the name used as the key
        // stays readable while the entry is built.
        library.controllers.emplace(controller->name, std::move(controller));
    }
    return library;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::controller(std::string_view name) const {
    const auto found = controllers.find(name);
    if (found == controllers.end()) {
        // Logged on each failed lookup, as no controller exists here to remember the warning. The
        // null can be given to an Animator, which then stays idle.
        log_item(LogItem::ANIMATOR_CONTROLLER_UNKNOWN, "no animator controller named '" + std::string(name) + "'");
        return nullptr;
    }
    return found->second;
}

} // namespace engine
