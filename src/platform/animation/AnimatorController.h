#pragma once
// Animator controllers: the authored, shared part of animation (parameters, layers, states, clips,
// events and transitions), read from assets/animation.json.
//
// A controller is plain data made once per run and shared, read-only, by every `Animator` that uses it
// (Animator.h holds the per-instance part). `AnimationLibrary` is the asset record: load it with
// `world.assets().record<AnimationLibrary>()` and take controllers by name with `controller("Character")`.
// A malformed controller stops the launch with one AssetError naming the file and the field, including
// references that do not resolve (a transition to an unknown state, a condition on an unknown parameter).
// There are no curves or skeletons here: a clip is a length, a loop flag, a forward root-motion speed and
// events at clip times that call a named operation on the animated object's components.

#include "platform/core/Assets.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType : uint8_t { FLOAT, INTEGER, BOOL, TRIGGER };

/// A controller parameter and the value each animator starts with.
struct ParameterDef {
    std::string name;
    ParameterType type = ParameterType::FLOAT;
    float default_number = 0.0f; ///< FLOAT
    int default_integer = 0;     ///< INTEGER
    bool default_flag = false;   ///< BOOL (triggers always start unset)
};

/// A named operation called on the object's components when playback crosses TIME seconds of the clip.
struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
};

struct Clip {
    std::string name;
    float length = 1.0f;                  ///< seconds, > 0
    bool looping = true;                  ///< a non-looping clip holds its last moment
    float root_motion_speed = 0.0f;       ///< forward units per second the clip carries its object
    std::vector<AnimationEvent> events{}; ///< sorted by time, each within [0, length]
};

struct State {
    std::string name;
    Clip clip;
    float speed = 1.0f; ///< multiplies the animator's playback speed in this state
};

enum class ConditionMode : uint8_t { GREATER, LESS, EQUALS, NOT_EQUAL, IF_TRUE, IF_FALSE, TRIGGER };

struct Condition {
    int parameter = 0; ///< index into the controller's parameters
    ConditionMode mode = ConditionMode::IF_TRUE;
    float threshold = 0.0f; ///< GREATER, LESS, EQUALS, NOT_EQUAL
};

/// From ANY_STATE, or from one state, to a state, when every condition holds (and the exit time is reached).
struct Transition {
    static constexpr int ANY_STATE = -1;
    int from = ANY_STATE;
    int to = 0;
    std::vector<Condition> conditions;
    bool has_exit_time = false;
    float exit_time = 1.0f;              ///< normalized time of the source state from which it may fire
    float blend_duration = 0.0f;         ///< seconds the client may spend blending into the new state
    bool can_transition_to_self = false; ///< ANY_STATE only: may restart the state it is already in
};

struct Layer {
    std::string name;
    int default_state = 0;
    std::vector<State> states{};
    std::vector<Transition> transitions{}; ///< checked in authored order; the first that holds fires
};

class AnimatorController {
  public:
    std::string name;
    std::vector<ParameterDef> parameters;
    std::vector<Layer> layers;

    /// Reads one controller object; throws AssetError naming the field.
    static AnimatorController load(const AssetFields& fields);
    /// The parameter's index, or -1.
    [[nodiscard]] int find_parameter(std::string_view parameter) const;
    /// The state's index on LAYER, or -1 (also for a bad layer).
    [[nodiscard]] int find_state(int layer, std::string_view state) const;
    /// Logs TEXT as a warning the first time KEY is seen for this controller; later calls are silent.
    void warn_once(std::string_view key, std::string_view text) const;

  private:
    mutable std::set<std::string, std::less<>> m_warned;
};

/// The asset record of assets/animation.json: every authored controller by name.
struct AnimationLibrary {
    static constexpr const char* ASSET_FILE = "animation.json";
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;

    static AnimationLibrary load(const AssetFields& fields);
    /// The controller called NAME, or null with one warning.
    [[nodiscard]] std::shared_ptr<const AnimatorController> controller(std::string_view name) const;
};

} // namespace engine
