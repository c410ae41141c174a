/*
 * Each frame late_update runs every active leader's stack through Learn (until its labels are
 * found) and Measure, hands the measurable ones to Place, and then lets Show ease the labels
 * towards the result. Measure must come before Place, because Place, Box_At and Lift_For read the
 * boxes, places and scale it stores in the stack. The stacks persist between frames by leader
 * index, while the front of m_order lists only those measured this frame.
 */
#include "crowd/Crowd_Labels.h"

#include "crowd/Player.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Enemy.h"

#include <algorithm>
#include <cmath>

namespace {

// Letters, not bytes: Turkish names carry two-byte letters.
size_t letter_count(const std::string& text) {
    size_t letters = 0;
    for (const char c : text) {
        // In UTF-8 a continuation byte has 10 as its top bits, so only bytes that start a letter
        // count: "Şule" is five bytes but four letters.
        letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return letters;
}

} // namespace

Crowd_Labels::Box Crowd_Labels::Label_Box(const engine::Camera& camera, const engine::TextLabel& label,
                                          engine::Vec3 world_point) {
    const engine::Vec3 at = camera.world_to_screen(world_point);
    // A point level with the camera or behind it has no usable projection; the empty box returned
    // has top equal to bottom, which Measure takes as not drawn.
    if (at.z <= 0.0f) {
        return {};
    }
    // Size shrinks with depth: font size 4, focal scale 1.5, a screen 1000 pixels high and depth
    // 30 give a line of 100 pixels, and five letters then span 310.
    const float line =
        label.font_size * camera.focal_scale() * static_cast<float>(camera.screen().height) * 0.5f / at.z;
    const float half_width = 0.5f * line * LETTER_WIDTH * static_cast<float>(letter_count(label.text));
    return {
        .left = at.x - half_width, .right = at.x + half_width, .bottom = at.y - 0.5f * line, .top = at.y + 0.5f * line};
}

void Crowd_Labels::Learn(Stack& stack, engine::Object& leader) {
    std::array<engine::TextLabel*, LABELS_PER_LEADER> found{};
    if (const Player* player = leader.get_component<Player>()) {
        found[0] = player->Size_Text.get();
    } else if (const ::Enemy* enemy = leader.get_component<::Enemy>()) {
        found = {enemy->Name_Text.get(), enemy->Size_Text.get(), enemy->Size_Text_2.get()};
    }
    stack.count = 0;
    for (engine::TextLabel* label : found) {
        if (label != nullptr) {
            // Place and opacity are recorded before Show first changes them. Every later frame
            // starts from these values, so learning again after a lift or fade would take the
            // altered state for the authored one.
            stack.labels[stack.count++] = {label, label->object().local_position(), label->color.a};
        }
    }
    // The player's label is attached when its leader wakes: learn again until it is there.
    stack.known = stack.count > 0;
}

// Boxes the stack at its labels' own places, lowest label first, each kept clear of the ones below it;
// false when nothing of it is on screen.
bool Crowd_Labels::Measure(Stack& stack, const engine::Camera& camera) {
    const engine::Vec3 up{0, 1, 0};
    std::array<Box, LABELS_PER_LEADER> boxes{};
    std::array<size_t, LABELS_PER_LEADER> shown{};
    size_t count = 0;
    for (size_t i = 0; i < stack.count; ++i) {
        Spaced_Label& spaced = stack.labels[i];
        spaced.own_lift = 0.0f;
        spaced.shown = false;
        const engine::TextLabel* label = spaced.label.get();
        if (label == nullptr || label->text.empty() || !label->object().active_in_hierarchy()) {
            continue;
        }
        const engine::Object* parent = label->object().parent();
        // Measured from the recorded place, not from where the label stands now, so last frame's
        // lift cannot feed into this frame's.
        const engine::Vec3 place =
            parent != nullptr ? parent->world_pose().transform_point(spaced.base_local) : spaced.base_local;
        const Box box = Label_Box(camera, *label, place);
        if (box.top <= box.bottom) {
            continue;
        }
        // The first label drawn sets the depth and the pixel scale for the whole stack.
        if (count == 0) {
            stack.depth = camera.world_to_screen(place).z;
            stack.pixels_per_unit = camera.world_to_screen(place + up).y - camera.world_to_screen(place).y;
        }
        spaced.place = place;
        spaced.shown = true;
        boxes[count] = box;
        shown[count++] = i;
    }
    // Lifts are divided by this scale, so a stack for which up does not lead up the screen is left
    // out.
    if (count == 0 || stack.pixels_per_unit <= 0.0f) {
        return false;
    }
    for (size_t a = 1; a < count; ++a) { // at most three: insertion by height on screen
        for (size_t b = a; b > 0 && boxes[b].bottom < boxes[b - 1].bottom; --b) {
            std::swap(boxes[b], boxes[b - 1]);
            std::swap(shown[b], shown[b - 1]);
        }
    }
    stack.box = boxes[0];
    for (size_t n = 1; n < count; ++n) {
        // The box below has already been raised, so rises carry upwards. With boxes at 100 to 140
        // and 130 to 170, the second rises 10 pixels, which is 0.5 units at 20 pixels per unit.
        const float rise = std::max(0.0f, boxes[n - 1].top - boxes[n].bottom);
        boxes[n].bottom += rise;
        boxes[n].top += rise;
        stack.labels[shown[n]].own_lift = rise / stack.pixels_per_unit;
        stack.box = {std::min(stack.box.left, boxes[n].left), std::max(stack.box.right, boxes[n].right),
                     std::min(stack.box.bottom, boxes[n].bottom), std::max(stack.box.top, boxes[n].top)};
    }
    return true;
}

Crowd_Labels::Box Crowd_Labels::Box_At(const Stack& stack, const engine::Camera& camera, float lift) const {
    Box united;
    bool any = false;
    for (size_t i = 0; i < stack.count; ++i) {
        const Spaced_Label& spaced = stack.labels[i];
        const engine::TextLabel* label = spaced.label.get();
        // Uses the places and own lifts Measure stored this frame; with no label shown, the result
        // is an empty box.
        if (!spaced.shown || label == nullptr) {
            continue;
        }
        const Box box = Label_Box(camera, *label, spaced.place + engine::Vec3{0, spaced.own_lift + lift, 0});
        united = any ? Box{std::min(united.left, box.left), std::max(united.right, box.right),
                           std::min(united.bottom, box.bottom), std::max(united.top, box.top)}
                     : box;
        any = true;
    }
    return united;
}

// A first guess from the scale at the stack's place, then two corrections measured where it would stand.
float Crowd_Labels::Lift_For(const Stack& stack, const engine::Camera& camera, float pixels) const {
    const float bottom = stack.box.bottom;
    float lift = pixels / stack.pixels_per_unit;
    for (int pass = 0; pass < 2; ++pass) {
        // Positive when the stack would still stand too low. Asked for 60 pixels at 20 per unit,
        // the guess is 3 units; if that really raises it 66, the error of -6 brings the lift to
        // 2.7.
        const float short_by = bottom + pixels - Box_At(stack, camera, lift).bottom;
        lift += short_by / stack.pixels_per_unit;
    }
    return lift;
}

// Nearest first: a nearer stack keeps its place, a farther one moves or fades.
void Crowd_Labels::Place(size_t count, const engine::Camera& camera) {
    std::sort(m_order.begin(), m_order.begin() + static_cast<std::ptrdiff_t>(count),
              [this](size_t a, size_t b) { return m_stacks[a].depth < m_stacks[b].depth; });
    for (size_t n = 0; n < count; ++n) {
        Stack& stack = m_stacks[m_order[n]];
        const float height = stack.box.top - stack.box.bottom;
        float lift = 0.0f;
        bool moved = true;
        // Each hit lifts the stack past the top of the one it met, so a placed stack can block it
        // only once, but the new spot may meet another and all are checked again. With n stacks
        // placed, n + 1 passes are enough.
        for (size_t pass = 0; moved && pass < count; ++pass) {
            moved = false;
            const Box lifted{stack.box.left, stack.box.right, stack.box.bottom + lift, stack.box.top + lift};
            for (size_t k = 0; k < n; ++k) {
                const Stack& placed = m_stacks[m_order[k]];
                // Faded stacks hold no space, so others may overlap them.
                if (placed.target_opacity >= 1.0f && lifted.overlaps(placed.box)) {
                    // Counted from the unlifted bottom, not added to the last lift: a stack at 100
                    // to 140 meeting one at 90 to 130 gets 34 pixels, well under its limit of 100.
                    lift = placed.box.top + GAP_PIXELS - stack.box.bottom;
                    moved = true;
                    break;
                }
            }
        }
        const bool fades = moved || lift > MAX_LIFT * height;
        stack.target_opacity = fades ? FADED_ALPHA : 1.0f;
        stack.target_lift = fades || lift <= 0.0f ? 0.0f : Lift_For(stack, camera, lift);
        if (!fades && lift > 0.0f) {
            // Farther stacks must avoid where this one is going to stand, so its box is taken at
            // the target lift, not at the eased one.
            stack.box = Box_At(stack, camera, stack.target_lift);
        }
    }
}

void Crowd_Labels::Show(Stack& stack, float ease) {
    stack.lift += (stack.target_lift - stack.lift) * ease;
    stack.opacity += (stack.target_opacity - stack.opacity) * ease;
    for (size_t i = 0; i < stack.count; ++i) {
        Spaced_Label& spaced = stack.labels[i];
        engine::TextLabel* label = spaced.label.get();
        if (label == nullptr) {
            continue;
        }
        engine::Object& node = label->object();
        const engine::Vec3 rise{0, stack.lift + spaced.own_lift, 0};
        if (const engine::Object* parent = node.parent()) {
            const engine::Pose pose = parent->world_pose();
            // The rise is added in world space and then converted back, so a turned or scaled
            // parent does not bend it away from straight up.
            node.set_local_position(pose.inverse_transform_point(pose.transform_point(spaced.base_local) + rise));
        } else {
            node.set_local_position(spaced.base_local + rise);
        }
        label->color.a = spaced.alpha * stack.opacity;
        label->outline_color.a = stack.opacity;
    }
}

void Crowd_Labels::late_update() {
    const engine::Camera* camera = engine::Camera::main(world());
    if (camera == nullptr) {
        return;
    }
    // The stacks and their order are fixed arrays, so leaders past MAX_LEADERS are not handled.
    // Stack i keeps the labels learned from Leaders[i], so entries must not change places
    // afterwards.
    const size_t leaders = std::min(Leaders.size(), MAX_LEADERS);
    size_t count = 0;
    for (size_t i = 0; i < leaders; ++i) {
        Stack& stack = m_stacks[i];
        engine::Object* leader = Leaders[i].get();
        stack.visible = false;
        if (leader == nullptr || !leader->active_in_hierarchy()) {
            continue;
        }
        if (!stack.known) {
            Learn(stack, *leader);
        }
        if (stack.known && Measure(stack, *camera)) {
            stack.visible = true;
            m_order[count++] = i;
        }
    }
    Place(count, *camera);
    // The exponential makes easing independent of frame rate: one step of 1/60 s covers about 21%
    // of the gap, and two cover the same 37% as a single step of 1/30 s.
    const float ease = 1.0f - std::exp(-EASE_RATE * world().time().unscaled_delta);
    for (size_t i = 0; i < leaders; ++i) {
        if (m_stacks[i].known) {
            // A stack left out this frame eases back to its own place and full opacity, so an old
            // lift or fade does not linger until it returns.
            if (!m_stacks[i].visible) {
                m_stacks[i].target_lift = 0.0f;
                m_stacks[i].target_opacity = 1.0f;
            }
            Show(m_stacks[i], ease);
        }
    }
}
