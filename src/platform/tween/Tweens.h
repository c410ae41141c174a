#pragma once
// Tweens: move, scale and rotate a node over a time with a named easing, optionally delayed and looping.
//
// Make the system with `world.system<Tweens>()`, then request: `tweens.move(node, target, 1.0f,
// {.ease = "InOutQuart"})`. A node holds at most one tween per kind (move, scale, rotate). A request
// identical to the one still running (or still waiting out its delay) on the node is dropped, so menus
// may re-issue the same request every frame; a different request of the same kind replaces the running
// one and starts from the node's value at that moment. Looking a request up costs one slot read by the
// node's handle index, never a search.
// Tweens advance in Phase::TWEENS with game time (or real time when `unscaled`), also on inactive nodes.
// A tween starts from the node's value when its delay has passed. Completion actions run after all tweens
// of the frame have advanced; a replaced or killed tween never calls its action. A removed node's tweens
// end silently; requesting a tween on a removed node is one warning and nothing else.
// This is not an animation system: no curves per channel, no sequences (chain with `on_complete`).

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/System.h"
#include "platform/tween/Easing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class World;

/// What a looping tween does at the end of a leg.
enum class TweenLoop : uint8_t {
    RESTART, ///< jumps back to the start value and plays again
    YOYO,    ///< plays back towards the start value, then forwards again
};

/// How a tween plays; not kept beyond the request except as the tween's own settings. Limits are checked
/// at the request: a value outside them is stated below with what the request does then.
struct TweenDesc {
    Easing ease = Ease::OUT_EXPO;                ///< the curve; exponential ease-out by default (an unknown
                                                 ///< name reads as linear, one warning)
    float delay = 0.0f;                          ///< seconds before the tween starts; finite (else the request is
                                                 ///< refused, one warning); 0 or less starts at once
    TweenLoop loop = TweenLoop::RESTART;         ///< what a leg's end does when more legs follow
    int loops = 1;                               ///< legs to play: 1 or more, or -1 for ever (only with a time above
                                                 ///< 0); any other count plays once, one warning. YOYO with 2 goes
                                                 ///< there and back
    bool local = false;                          ///< move and rotate in the parent's space instead of the world's
    bool unscaled = false;                       ///< advance with real time, so it runs while the time scale is 0
    std::function<void()> on_complete = nullptr; ///< run once after the last leg (never for endless tweens)
};

class Tweens : public System {
  public:
    explicit Tweens(World& world);

    // Every request: SECONDS is game (or real) seconds, finite and >= 0 (0 jumps at the next advance), and
    // targets, offsets, angles and axes are finite; otherwise, or on a removed NODE, it is refused: false
    // and one warning.

    /// Moves NODE to TARGET (world, or local with `desc.local`) over SECONDS; false if refused.
    bool move(Ref<Object> node, Vec3 target, float seconds, TweenDesc desc = {});
    /// Moves NODE by OFFSET from where it stands when the tween starts.
    bool move_by(Ref<Object> node, Vec3 offset, float seconds, TweenDesc desc = {});
    /// Scales NODE's local scale to TARGET.
    bool scale(Ref<Object> node, Vec3 target, float seconds, TweenDesc desc = {});
    /// Turns NODE to the Euler angles EULER_DEGREES along the shorter arc.
    bool rotate_to(Ref<Object> node, Vec3 euler_degrees, float seconds, TweenDesc desc = {});
    /// Turns NODE by DEGREES about AXIS (world axis, or the node's own axis with `desc.local`); may exceed 180.
    /// AXIS need not be of unit length, but not zero (refused, one warning).
    bool rotate_by(Ref<Object> node, float degrees, Vec3 axis, float seconds, TweenDesc desc = {});
    /// Ends NODE's tweens where they stand, without their completion actions.
    void kill(const Ref<Object>& node);
    /// True while NODE has a tween running or waiting out its delay.
    [[nodiscard]] bool is_tweening(const Ref<Object>& node) const;
    /// Tweens held, including those whose node was removed this frame (they end at the next advance).
    [[nodiscard]] size_t count() const { return m_tweens.size(); }

    void run_phase(Phase phase) override;

  private:
    enum class Kind : uint8_t { MOVE, SCALE, ROTATE, COUNT };
    enum class Operation : uint8_t { MOVE_TO, MOVE_BY, SCALE_TO, ROTATE_TO, ROTATE_BY };
    static constexpr int32_t NO_TWEEN = -1;

    struct Request {
        Operation operation = Operation::MOVE_TO;
        Vec3 value;         ///< target, offset, Euler angles or axis
        float angle = 0.0f; ///< ROTATE_BY only
        float seconds = 0.0f;
        bool operator==(const Request&) const = default;
    };
    struct Tween {
        Ref<Object> node;
        Request request;
        Ease ease = Ease::OUT_EXPO;
        float delay = 0.0f;
        TweenLoop loop = TweenLoop::RESTART;
        int loops = 1;
        bool local = false;
        bool unscaled = false;
        std::function<void()> on_complete;
        // Progress.
        bool started = false;
        int64_t legs_done = 0;
        float elapsed = 0.0f;
        Vec3 from{};
        Vec3 to{};
        Quat from_rotation{};
        Quat to_rotation{};
    };
    /// The tweens of one node, found by its handle index.
    struct NodeSlot {
        uint32_t generation = 0;
        std::array<int32_t, static_cast<size_t>(Kind::COUNT)> tweens{NO_TWEEN, NO_TWEEN, NO_TWEEN};
    };

    bool request(const Ref<Object>& node, const Request& request, TweenDesc&& desc);
    [[nodiscard]] bool same_settings(const Tween& tween, const Request& request, const TweenDesc& desc) const;
    [[nodiscard]] const NodeSlot* find_slot(Handle node) const;
    NodeSlot& claim_slot(Handle node);
    void erase(size_t index);
    /// Advances one tween by DELTA seconds; true when it has played its last leg.
    static bool advance(Tween& tween, Object& node, float delta);
    static void capture(Tween& tween, const Object& node);
    static void apply(const Tween& tween, Object& node, float eased);
    static Kind kind_of(Operation operation);

    World& m_world;
    std::vector<Tween> m_tweens;
    std::vector<NodeSlot> m_slots;
    std::vector<std::function<void()>> m_completions;
};

} // namespace engine
