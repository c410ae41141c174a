/*
 * Each frame, after the updates, pairs rivals with markers by index and places every marker in
 * turn. A rival's position is projected to screen pixels, converted to canvas units from the
 * frame's origin, clamped to the allowed heights and then shifted clear of whatever already
 * occupies its edge column. The heights taken so far are kept in m_placed, so list order matters:
 * earlier markers get their place first and later ones give way. The arrow is worked out last,
 * because it depends on the final place.
 */
#include "crowd/Distance_Cursor.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Span {
    float low;
    float high;
};

// A marker without a RectTransform counts as a point, so only CLEARANCE keeps it apart from
// others.
engine::Vec2 box_of(engine::Object& cursor) {
    auto* rect = cursor.get_component<engine::RectTransform>();
    return rect != nullptr ? rect->local_rect().size() : engine::Vec2{};
}

void set_text(engine::Object& cursor, const char* child, const std::string& text) {
    engine::Object* node = cursor.find_child(child);
    if (auto* label = node != nullptr ? node->get_component<engine::TextLabel>() : nullptr) {
        label->text = text;
    }
}

} // namespace

void Distance_Cursor::late_update() {
    if (Player.get() == nullptr) {
        Player = world().find_with_tag("Player");
    }
    // Spans left from the previous frame would make markers dodge their own old places.
    m_placed.clear();
    for (size_t i = 0; i < Enemies.size() && i < Enemies_Cursors.size(); ++i) {
        engine::Object* cursor = Enemies_Cursors[i].get();
        if (cursor == nullptr) {
            continue; // already removed
        }
        if (engine::Object* enemy = Enemies[i].get()) {
            Set_Point_Cursor(*enemy, *cursor);
        } else {
            // With the marker gone its reference reads null, so later frames skip this index and
            // the lists keep their pairing.
            world().remove(*cursor);
        }
    }
}

std::string Distance_Cursor::Arrow_Towards(engine::Vec2 direction) {
    static const std::array<const char*, 8> ARROWS{"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
    constexpr float EIGHTH = 3.14159265f / 4.0f;
    const float turns = std::atan2(direction.y, direction.x) / EIGHTH; // -4..4, 0 pointing right
    // The remainder can be negative, hence the second wrap: straight down gives -2 turns, then 6,
    // the down arrow. Both -4 and 4 end at 4, the left arrow.
    const long sector = (std::lround(turns) % 8 + 8) % 8;
    return ARROWS[static_cast<size_t>(sector)];
}

// Inside a canvas a marker's place is canvas units from the full-canvas parent's centre (the middle of the
// safe area); without one, from the screen's middle at the reference height.
Distance_Cursor::Canvas_Frame Distance_Cursor::Frame(const engine::Camera& camera) const {
    const engine::Screen screen = camera.screen();
    if (const auto* canvas = object().get_component_in_parent<engine::Canvas>()) {
        const engine::Vec3 centre = object().position();
        return {canvas->scale_factor(), {centre.x, centre.y}, canvas->size().y * 0.5f};
    }
    const float scale = static_cast<float>(screen.height) / static_cast<float>(engine::Screen::REFERENCE_HEIGHT);
    return {scale,
            {0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height)},
            0.5f * static_cast<float>(engine::Screen::REFERENCE_HEIGHT)};
}

// Screen pixels are measured from the bottom-left corner; they are turned into canvas units from the frame's
// origin. A rival behind the camera projects mirrored through the middle, so its direction is turned back.
void Distance_Cursor::Set_Point_Cursor(engine::Object& enemy, engine::Object& cursor) {
    const engine::Camera* camera = engine::Camera::main(world());
    // A zero height would make the scale zero in the frame without a canvas, and the places below
    // are divided by it.
    if (camera == nullptr || camera->screen().height <= 0) {
        return;
    }
    const Canvas_Frame frame = Frame(*camera);
    const engine::Vec3 at = camera->world_to_screen(enemy.position());
    engine::Vec2 towards{(at.x - frame.origin.x) / frame.scale, (at.y - frame.origin.y) / frame.scale};
    if (at.z < 0.0f) {
        towards = {-towards.x, -towards.y};
    }
    const engine::Vec2 box = box_of(cursor);
    const float lowest = std::max(MARKER_LOWEST, -frame.half_height + 0.5f * box.y + CLEARANCE);
    const float highest = std::min(MARKER_HIGHEST, frame.half_height - 0.5f * box.y - CLEARANCE);
    const float x = towards.x < 0.0f ? -MARKER_EDGE : MARKER_EDGE;
    // The inner max keeps the clamp's bounds in order when the canvas is too short for the box;
    // the marker then wants the lowest height.
    const float y = Clear_Height(frame, box, x, std::clamp(towards.y, lowest, std::max(lowest, highest)));
    cursor.set_local_position({x, y, cursor.local_position().z});
    const engine::Object* leader = Player.get();
    const float metres = leader != nullptr ? (enemy.position() - leader->position()).length() : 0.0f;
    // Measured from the marker's final place, so the arrow still points at the rival after the
    // marker was clamped or shifted.
    Write_Labels(cursor, {towards.x - x, towards.y - y}, metres);
}

float Distance_Cursor::Clear_Height(const Canvas_Frame& frame, engine::Vec2 box, float x, float y) {
    std::vector<Blocked> blocked = m_placed; // markers placed before this one, this frame
    Span board{0.0f, 0.0f};
    bool any = false;
    m_kept.clear();
    for (const engine::Ref<engine::RectTransform>& kept : Keep_Clear) {
        engine::RectTransform* rect = kept.get();
        if (rect != nullptr && rect->object().active_in_hierarchy()) {
            m_kept.push_back(rect);
        }
    }
    engine::screen_rects(m_kept, m_kept_pixels); // nothing moves between them: one layout pass serves all
    for (const engine::Rect& pixels : m_kept_pixels) {
        const float left = (pixels.min.x - frame.origin.x) / frame.scale;
        const float right = (pixels.max.x - frame.origin.x) / frame.scale;
        const Span span{(pixels.min.y - frame.origin.y) / frame.scale, (pixels.max.y - frame.origin.y) / frame.scale};
        // Only rectangles reaching into this marker's column matter. For x 450 and a box 100 wide
        // the column starts at 400, so a right edge at 390 blocks, since 390 + 12 passes it.
        if (right + CLEARANCE > x - 0.5f * box.x && left - CLEARANCE < x + 0.5f * box.x) {
            // Merged into one span, gaps included: 100 to 200 and 300 to 400 block 100 to 400.
            board = any ? Span{std::min(board.low, span.low), std::max(board.high, span.high)} : span;
            any = true;
        }
    }
    if (any) {
        blocked.push_back({x, board.low, board.high});
    }
    const float half = 0.5f * box.y + CLEARANCE;
    const float ceiling = std::min(MARKER_HIGHEST, frame.half_height - half);
    const float floor = std::max(MARKER_LOWEST, -frame.half_height + half);
    const auto clear_at = [&](float height) {
        return std::none_of(blocked.begin(), blocked.end(), [&](const Blocked& b) {
            // Exact comparison works because x is only ever plus or minus MARKER_EDGE.
            return b.column == x && height + half > b.low && height - half < b.high;
        });
    };
    // The nearest height clear of every blocker: the one wanted, or just above or below one of them
    // (stepping off one blocker at a time could land on the next and back).
    std::vector<float> candidates{y};
    for (const Blocked& b : blocked) {
        if (b.column == x) {
            // With a box 100 high, half is 62. Wanting 150 against a span of 100 to 300 offers 362
            // and 38, and 38 wins as the nearer.
            candidates.push_back(b.high + half);
            candidates.push_back(b.low - half);
        }
    }
    // Stays at the wanted height if no candidate passes.
    float best = y;
    bool found = false;
    for (const float height : candidates) {
        // On equal distance the earlier candidate stays, so above beats below for the same
        // blocker.
        const bool closer = !found || std::abs(height - y) < std::abs(best - y);
        if (height <= ceiling + 1e-3f && height >= floor - 1e-3f && closer && clear_at(height)) {
            best = height;
            found = true;
        }
    }
    y = best;
    // Stored without clearance, which half already adds when the next marker is tested.
    m_placed.push_back({x, y - 0.5f * box.y, y + 0.5f * box.y});
    return y;
}

void Distance_Cursor::Write_Labels(engine::Object& cursor, engine::Vec2 direction, float metres) const {
    set_text(cursor, "Arrow", Arrow_Towards(direction));
    set_text(cursor, "Distance_Text", std::to_string(std::lround(metres)) + "mt.");
}
