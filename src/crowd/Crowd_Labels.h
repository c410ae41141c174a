#pragma once
// Keeps the leaders' world labels (names and sizes above their heads) readable when crowds bunch up.
// Once a frame, after all movement, each active leader's labels are boxed on screen as one stack (its own
// labels first kept clear of one another: a steep camera squeezes their authored spacing); nearest
// to the camera first, a stack that would overlap one already placed is lifted just clear of it, and one
// that would have to rise more than MAX_LIFT stacks stays put and fades instead. Lifts and fades ease in,
// so labels glide rather than jump. It only moves and tints labels; text and sizes belong to the leaders.
// Sized when the scene is built (at most MAX_LEADERS leaders); a frame allocates nothing.

#include "platform/base/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"

#include <array>
#include <cstddef>
#include <vector>

namespace engine {
class Camera;
class TextLabel;
} // namespace engine

class Crowd_Labels : public engine::ComponentBase<Crowd_Labels> {
  public:
    ENGINE_COMPONENT(Crowd_Labels)

    /// Every leader whose labels are kept apart (the player's leaders and the rivals); inactive ones are skipped.
    std::vector<engine::Ref<engine::Object>> Leaders;

    void late_update() override;

    static constexpr size_t MAX_LEADERS = 16;
    static constexpr size_t LABELS_PER_LEADER = 3;
    /// Letter width as a share of the line height (the game's bold sans, with its outline).
    static constexpr float LETTER_WIDTH = 0.62f;
    /// Pixels kept free between two stacks.
    static constexpr float GAP_PIXELS = 4.0f;
    /// The farthest a stack is lifted, in its own heights, before it fades instead.
    static constexpr float MAX_LIFT = 2.5f;
    /// Opacity of a faded stack.
    static constexpr float FADED_ALPHA = 0.3f;
    /// How fast lifts and fades ease in, per second.
    static constexpr float EASE_RATE = 14.0f;

    /// A screen box in pixels (x right, y up).
    struct Box {
        float left = 0, right = 0, bottom = 0, top = 0;
        [[nodiscard]] bool overlaps(const Box& other) const {
            return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
        }
    };
    /// LABEL's box on screen if it stood at WORLD_POINT, as the client draws world labels (one line, centred).
    static Box Label_Box(const engine::Camera& camera, const engine::TextLabel& label, engine::Vec3 world_point);

  private:
    struct Spaced_Label {
        engine::Ref<engine::TextLabel> label;
        engine::Vec3 base_local; ///< where the scene put it
        float alpha = 1.0f;      ///< the authored opacity, faded from
        float own_lift = 0.0f;   ///< world units that keep it clear of its own stack's lower labels
        engine::Vec3 place;      ///< this frame: where the scene puts it in the world
        bool shown = false;      ///< this frame: drawn (it has text and is active)
    };
    struct Stack {
        std::array<Spaced_Label, LABELS_PER_LEADER> labels;
        size_t count = 0;
        bool known = false;
        float lift = 0.0f;    ///< world units above the labels' places, as shown
        float opacity = 1.0f; ///< as shown
        // This frame's placement.
        Box box;
        float depth = 0.0f;
        float pixels_per_unit = 0.0f; ///< screen pixels per world unit upwards at the stack
        float target_lift = 0.0f;
        float target_opacity = 1.0f;
        bool visible = false;
    };

    void Learn(Stack& stack, engine::Object& leader);
    bool Measure(Stack& stack, const engine::Camera& camera);
    void Place(size_t count, const engine::Camera& camera);
    /// The stack's box on screen with it raised by LIFT world units.
    [[nodiscard]] Box Box_At(const Stack& stack, const engine::Camera& camera, float lift) const;
    /// World units that raise STACK by PIXELS on screen (perspective grows labels as they rise).
    [[nodiscard]] float Lift_For(const Stack& stack, const engine::Camera& camera, float pixels) const;
    void Show(Stack& stack, float ease);

    std::array<Stack, MAX_LEADERS> m_stacks{};
    std::array<size_t, MAX_LEADERS> m_order{};
};
