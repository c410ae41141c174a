#include "platform/client/internal/UiPainter.h"

#include "platform/base/Log.h"
#include "platform/client/internal/TextAtlas.h"
#include "platform/client/internal/TextQuads.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/VariableJoystick.h"

#include <algorithm>

namespace engine::client_internal {

namespace {

constexpr Color TRACK_COLOR{0.86f, 0.88f, 0.92f, 1.0f};
constexpr Color FILL_COLOR{1.0f, 0.62f, 0.12f, 1.0f};
constexpr Color KNOB_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color KNOB_EDGE{0.0f, 0.0f, 0.0f, 0.18f};
constexpr Color SWITCH_ON{0.22f, 0.80f, 0.42f, 1.0f};
constexpr Color SWITCH_OFF{0.70f, 0.73f, 0.78f, 1.0f};
constexpr Color JOYSTICK_RING{1.0f, 1.0f, 1.0f, 0.55f};
constexpr Color JOYSTICK_KNOB{1.0f, 1.0f, 1.0f, 0.85f};
/// Corner radius of a "rounded" picture, as a fraction of its shorter side.
constexpr float ROUNDED_FRACTION = 0.22f;

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

const Selectable* selectable_on(const Object& node) {
    for (const auto& component : node.components()) {
        if (const auto* control = dynamic_cast<const Selectable*>(component.get());
            control != nullptr && component->is_active_and_enabled()) {
            return control;
        }
    }
    return nullptr;
}

template <class T> const T* enabled(const Object& node) {
    const T* component = node.get_component<T>();
    return component != nullptr && component->is_active_and_enabled() ? component : nullptr;
}

} // namespace

Rect laid_out_rect(const Object& node, const RectTransform& rect) {
    const Pose pose = node.world_pose();
    const Rect local = rect.local_rect();
    const Vec2 origin{pose.position.x, pose.position.y};
    const Vec2 world_scale{pose.scale.x, pose.scale.y};
    return {.min = origin + scale(local.min, world_scale), .max = origin + scale(local.max, world_scale)};
}

ClientResult UiPainter::create(const FrameFences& fences) { return m_quads.create(fences); }

void UiPainter::paint(World& world, TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats) {
    collect(world, atlas);
    submit(atlas, screen_width, screen_height, stats);
}

void UiPainter::collect(World& world, TextAtlas& atlas) {
    m_quads.clear();
    m_last_quads = 0;
    EventSystem* events = world.find_system<EventSystem>();
    if (events == nullptr) {
        return;
    }
    events->update_layout();
    for (Canvas* canvas : events->canvases()) {
        const std::vector<Object*> nodes = canvas->draw_order();
        collect_joystick_parts(nodes);
        for (Object* node : nodes) {
            paint_node(*node, *canvas, atlas);
        }
    }
    m_last_quads = m_quads.size();
}

void UiPainter::submit(TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats) {
    if (m_quads.size() == 0) {
        return;
    }
    atlas.upload();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stats.draw_calls += m_quads.draw(screen_width, screen_height, atlas.texture());
}

void UiPainter::collect_joystick_parts(const std::vector<Object*>& nodes) {
    m_joystick_backgrounds.clear();
    m_joystick_handles.clear();
    for (const Object* node : nodes) {
        if (const auto* joystick = enabled<VariableJoystick>(*node)) {
            if (const RectTransform* background = joystick->background.get()) {
                m_joystick_backgrounds.push_back(&background->object());
            }
            if (const RectTransform* handle = joystick->handle.get()) {
                m_joystick_handles.push_back(&handle->object());
            }
        }
    }
}

UiPainter::JoystickPart UiPainter::joystick_part(const Object& node) const {
    if (std::find(m_joystick_backgrounds.begin(), m_joystick_backgrounds.end(), &node) != m_joystick_backgrounds.end()) {
        return JoystickPart::BACKGROUND;
    }
    if (std::find(m_joystick_handles.begin(), m_joystick_handles.end(), &node) != m_joystick_handles.end()) {
        return JoystickPart::HANDLE;
    }
    return JoystickPart::NONE;
}

void UiPainter::paint_node(Object& node, const Canvas& canvas, TextAtlas& atlas) {
    const float canvas_scale = canvas.scale_factor();
    const RectTransform* rect_transform = node.get_component<RectTransform>();
    if (rect_transform == nullptr) {
        return;
    }
    const Rect rect = laid_out_rect(node, *rect_transform);
    const Image* image = enabled<Image>(node);
    if (image != nullptr) {
        paint_image(*image, rect, selectable_on(node), canvas_scale);
    } else if (const JoystickPart part = joystick_part(node); part != JoystickPart::NONE) {
        paint_joystick_part(part, rect);
    }
    if (const auto* slider = enabled<Slider>(node)) {
        paint_slider(*slider, rect, image != nullptr);
    }
    if (const auto* toggle = enabled<Toggle>(node); toggle != nullptr && image == nullptr && !toggle->checkmark) {
        paint_toggle(*toggle, rect);
    }
    if (auto* label = node.get_component<TextLabel>(); label != nullptr && enabled<TextLabel>(node) != nullptr &&
                                                       !label->text.empty()) {
        const float line_height = std::max(label->font_size, canvas.min_line_units()) * node.world_pose().scale.y;
        label->drawn_rect = append_text(m_quads, atlas, label->split_lines(), rect, style_of(*label, line_height));
    }
}

void UiPainter::paint_image(const Image& image, const Rect& rect, const Selectable* control, float canvas_scale) {
    Color color = image.material != nullptr ? image.material->color : image.color;
    if (control != nullptr) {
        color = multiply(color, control->tint());
    }
    if (color.a <= 0.0f) {
        return;
    }
    const float shorter = std::min(rect.width(), rect.height());
    if (image.picture == "circle") {
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color, shorter * 0.5f);
    } else if (image.picture == "ring") {
        m_quads.add_ring(rect.centre().x, rect.centre().y, shorter * 0.5f, std::max(2.0f, 10.0f * canvas_scale), color);
    } else if (image.picture == "rounded") {
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color, shorter * ROUNDED_FRACTION);
    } else {
        if (!image.picture.empty() && m_warned_pictures.insert(image.picture).second) {
            log_warning("no picture named '" + image.picture + "'; drawn as a plain rectangle");
        }
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color);
    }
}

void UiPainter::paint_slider(const Slider& slider, const Rect& rect, bool has_image) {
    const Color tint = slider.tint();
    const float track = rect.height() * 0.32f;
    const float middle = rect.centre().y;
    const float knob = rect.height() * 0.5f;
    if (!has_image) {
        m_quads.add_rect(rect.min.x, middle - track * 0.5f, rect.max.x, middle + track * 0.5f,
                         multiply(TRACK_COLOR, tint), track * 0.5f);
    }
    const float x = lerp(rect.min.x, rect.max.x, slider.normalized_value());
    m_quads.add_rect(rect.min.x, middle - track * 0.5f, std::max(x, rect.min.x + track), middle + track * 0.5f,
                     multiply(FILL_COLOR, tint), track * 0.5f);
    m_quads.add_rect(x - knob - 2, middle - knob - 2, x + knob + 2, middle + knob + 2, multiply(KNOB_EDGE, tint),
                     knob + 2);
    m_quads.add_rect(x - knob, middle - knob, x + knob, middle + knob, multiply(KNOB_COLOR, tint), knob);
}

void UiPainter::paint_toggle(const Toggle& toggle, const Rect& rect) {
    const Color tint = toggle.tint();
    // A pill as wide as the rect allows at twice its height, centred.
    const float height = std::min(rect.height(), rect.width() * 0.5f);
    const float width = height * 2.0f;
    const Vec2 c = rect.centre();
    const float x0 = c.x - width * 0.5f;
    m_quads.add_rect(x0, c.y - height * 0.5f, x0 + width, c.y + height * 0.5f,
                     multiply(toggle.is_on() ? SWITCH_ON : SWITCH_OFF, tint), height * 0.5f);
    const float knob = height * 0.5f - height * 0.08f;
    const float knob_x = toggle.is_on() ? x0 + width - height * 0.5f : x0 + height * 0.5f;
    m_quads.add_rect(knob_x - knob, c.y - knob, knob_x + knob, c.y + knob, multiply(KNOB_COLOR, tint), knob);
}

void UiPainter::paint_joystick_part(JoystickPart part, const Rect& rect) {
    const float radius = std::min(rect.width(), rect.height()) * 0.5f;
    const Vec2 c = rect.centre();
    if (part == JoystickPart::BACKGROUND) {
        m_quads.add_rect(c.x - radius, c.y - radius, c.x + radius, c.y + radius, {0.0f, 0.0f, 0.0f, 0.12f}, radius);
        m_quads.add_ring(c.x, c.y, radius, std::max(2.0f, radius * 0.08f), JOYSTICK_RING);
    } else {
        m_quads.add_rect(c.x - radius, c.y - radius, c.x + radius, c.y + radius, JOYSTICK_KNOB, radius);
    }
}

} // namespace engine::client_internal
