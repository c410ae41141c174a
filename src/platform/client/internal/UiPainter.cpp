/*
 * Paints the user interface of a world as one ordered list of screen quads. `collect` lays out the
 * canvases, walks their nodes in draw order and turns pictures, controls and labels into quads,
 * then looks for opaque bands that hide what lies beneath. `submit` uploads the glyph atlas and
 * draws the list with blending. It must come after `collect`, which both fills the list and may
 * bake new glyphs. Later quads cover earlier ones, so the order in which the paint methods add
 * them is the stacking order.
 */
#include "platform/client/internal/UiPainter.h"

#include "platform/base/Log.h"
#include "platform/client/internal/Shaders.h"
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

Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Disabled controls are passed over; if no enabled one is found, the caller draws the picture
// untinted.
const Selectable* selectable_on(const Object& node) {
    for (const auto& component : node.components()) {
        if (const auto* control = dynamic_cast<const Selectable*>(component.get());
            control != nullptr && component->is_active_and_enabled()) {
            return control;
        }
    }
    return nullptr;
}

/// Pixels a quad's edge may fall short of a pixel's full coverage: the quad shader fades its edge over
/// the outer half pixel, and this little of that fade leaves less than half a colour level behind.
constexpr float EDGE_SLACK = 0.002f;

/// True when QUAD paints every pixel whose centre it holds at full opacity from the screen's left edge to its right.
bool is_opaque_band(const QuadInstance& quad, int width) {
    // A blend of two opaque colours may leave its alpha a rounding error short of one.
    constexpr float OPAQUE = 1.0f - 1e-4f;
    // Sharp corners are required because a rounded one would let the quad below show through. The
    // corners of a rect may come in either order, hence min and max.
    return quad.params[0] == QUAD_ROUNDED_RECT && quad.params[1] <= 0.0f && quad.color[3] >= OPAQUE &&
           std::min(quad.rect[0], quad.rect[2]) <= EDGE_SLACK &&
           std::max(quad.rect[0], quad.rect[2]) >= float(width) - EDGE_SLACK;
}

template <class T> const T* enabled(const Object& node) {
    const T* component = node.get_component<T>();
    return component != nullptr && component->is_active_and_enabled() ? component : nullptr;
}

} // namespace

// Uses the pose's position and scale alone, so the result stays axis-aligned. A local span of -50
// to 50 at scale 2 and x = 400 becomes 300 to 500.
Rect laid_out_rect(const Object& node, const RectTransform& rect) {
    const Pose pose = node.world_pose();
    const Rect local = rect.local_rect();
    const Vec2 origin{pose.position.x, pose.position.y};
    const Vec2 world_scale{pose.scale.x, pose.scale.y};
    return {.min = origin + scale(local.min, world_scale), .max = origin + scale(local.max, world_scale)};
}

ClientResult UiPainter::create(const FrameFences& fences) {
    return m_quads.create(fences);
}

void UiPainter::paint(World& world, TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats) {
    collect(world, atlas, screen_width, screen_height);
    submit(atlas, screen_width, screen_height, stats);
}

// The list is cleared before the event system is looked up, so a world without one leaves nothing
// for `submit` to draw.
void UiPainter::collect(World& world, TextAtlas& atlas, int screen_width, int screen_height) {
    m_quads.clear();
    m_last_quads = 0;
    m_covers_screen = false;
    EventSystem* events = world.find_system<EventSystem>();
    if (events == nullptr) {
        return;
    }
    // Runs before the nodes are walked, because their rects are read from poses and transforms
    // while painting.
    events->update_layout();
    for (Canvas* canvas : events->canvases()) {
        const std::vector<Object*> nodes = canvas->draw_order();
        // Gathered before any node of the canvas is painted, as a part may come earlier in the
        // draw order than its joystick. The lists are rebuilt per canvas, so a part is recognised
        // among the nodes of its joystick's own canvas.
        collect_joystick_parts(nodes);
        const CanvasMeasures measures{.scale = canvas->scale_factor(), .min_line = canvas->min_line_units()};
        for (Object* node : nodes) {
            paint_node(*node, measures, atlas);
        }
    }
    drop_unseen(screen_width, screen_height);
    m_last_quads = m_quads.size();
}

void UiPainter::drop_unseen(int width, int height) {
    // An index equal to the quad count means that no set of bands fills the screen; 0 is then
    // passed on as the start.
    const size_t cover = screen_cover_start(width, height);
    m_covers_screen = cover < m_quads.size();
    m_quads.drop(m_covers_screen ? cover : 0, float(width), float(height));
}

// Walks back from the top quad, marking the rows whose pixel centres opaque bands fill, until none is left.
size_t UiPainter::screen_cover_start(int width, int height) {
    const size_t count = m_quads.size();
    // A negative height would turn into a huge size in `assign`, and a height of 0 would equal
    // `covered` before a single row is marked.
    if (width <= 0 || height <= 0) {
        return count;
    }
    m_covered_rows.assign(size_t(height), 0);
    int covered = 0;
    for (size_t i = count; i-- > 0;) {
        const QuadInstance& quad = m_quads.quads()[i];
        if (!is_opaque_band(quad, width)) {
            continue;
        }
        // Row r is filled when its centre r + 0.5 lies at least half a pixel inside [y0, y1].
        const float y0 = std::min(quad.rect[1], quad.rect[3]);
        const float y1 = std::max(quad.rect[1], quad.rect[3]);
        // A band from 1.3 to 3.6 gives first = 2 and last = 2: rows 1 and 3 are only partly
        // covered, so what lies below still shows there.
        const int first = std::max(0, int(std::ceil(y0 - EDGE_SLACK)));
        const int last = std::min(height - 1, int(std::floor(y1 - 1.0f + EDGE_SLACK)));
        for (int row = first; row <= last; ++row) {
            // Counts a row once even when several bands overlap on it, so `covered` reaches
            // `height` just when no row is left open.
            covered += m_covered_rows[size_t(row)] == 0 ? 1 : 0;
            m_covered_rows[size_t(row)] = 1;
        }
        if (covered == height) {
            return i;
        }
    }
    return count;
}

void UiPainter::submit(TextAtlas& atlas, int screen_width, int screen_height, DrawStats& stats) {
    if (m_quads.size() == 0) {
        return;
    }
    // Must precede `texture()`, which is 0 until the first upload.
    atlas.upload();
    // Stacking comes from list order, not depth. These settings are not restored, so a pass drawn
    // afterwards has to set its own.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, whereas the colour factor would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stats.draw_calls += m_quads.draw(screen_width, screen_height, atlas.texture());
}

// Disabled joysticks are left out, so their parts get no built-in look. Unset references are
// skipped.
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

// Compares nodes by address. A node listed as both counts as the background.
UiPainter::JoystickPart UiPainter::joystick_part(const Object& node) const {
    if (std::find(m_joystick_backgrounds.begin(), m_joystick_backgrounds.end(), &node) !=
        m_joystick_backgrounds.end()) {
        return JoystickPart::BACKGROUND;
    }
    if (std::find(m_joystick_handles.begin(), m_joystick_handles.end(), &node) != m_joystick_handles.end()) {
        return JoystickPart::HANDLE;
    }
    return JoystickPart::NONE;
}

// Adds the picture or joystick part first, then slider, toggle and label, so text ends up on top
// of its own node. An enabled image replaces the built-in joystick, slider track and toggle looks,
// even when its colour is fully transparent. A node without a RectTransform is not painted.
void UiPainter::paint_node(Object& node, const CanvasMeasures& canvas, TextAtlas& atlas) {
    const float canvas_scale = canvas.scale;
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
    if (auto* label = node.get_component<TextLabel>();
        label != nullptr && enabled<TextLabel>(node) != nullptr && !label->text.empty()) {
        // The minimum is applied in canvas units, before scaling: font size 20 with a minimum of
        // 24 at scale 1.5 gives 36 pixels.
        const float line_height = std::max(label->font_size, canvas.min_line) * node.world_pose().scale.y;
        label->drawn_rect = append_text(m_quads, atlas, label->split_lines(), rect, style_of(*label, line_height));
    }
}

void UiPainter::paint_image(const Image& image, const Rect& rect, const Selectable* control, float canvas_scale) {
    // A material's colour replaces the image's own; the two are not mixed.
    Color color = image.material != nullptr ? image.material->color : image.color;
    if (control != nullptr) {
        color = multiply(color, control->tint());
    }
    if (color.a <= 0.0f) {
        return;
    }
    const float shorter = std::min(rect.width(), rect.height());
    if (image.picture == "circle") {
        // Half the shorter side makes a circle of a square rect; a 200 by 100 rect gets radius 50
        // and becomes a pill.
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color, shorter * 0.5f);
    } else if (image.picture == "ring") {
        // Thickness follows the canvas scale but stays at 2 pixels or more: a scale of 0.1 would
        // give 1 and is raised to 2.
        m_quads.add_ring(rect.centre().x, rect.centre().y, shorter * 0.5f, std::max(2.0f, 10.0f * canvas_scale), color);
    } else if (image.picture == "rounded") {
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color, shorter * ROUNDED_FRACTION);
    } else {
        // `insert` reports true just for a name not seen before, so an unknown picture is logged
        // once rather than on each paint. An empty name is a plain rectangle without a warning.
        if (!image.picture.empty() && m_warned_pictures.insert(image.picture).second) {
            log_item(LogItem::CLIENT_PICTURE_UNKNOWN,
                     "no picture named '" + image.picture + "'; drawn as a plain rectangle");
        }
        m_quads.add_rect(rect.min.x, rect.min.y, rect.max.x, rect.max.y, color);
    }
}

// Sizes derive from the rect's height: 50 pixels give a track 16 thick and a knob of radius 25.
// The knob's centre runs from one end of the rect to the other, so at the ends half of it lies
// outside. An image on the node stands in for the track, while fill and knob are still drawn.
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
    // The fill is at least as wide as it is thick, which keeps its rounded ends whole at value 0.
    m_quads.add_rect(rect.min.x, middle - track * 0.5f, std::max(x, rect.min.x + track), middle + track * 0.5f,
                     multiply(FILL_COLOR, tint), track * 0.5f);
    // A disc two pixels larger than the knob, added first so that just its rim shows around it.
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

// Parts are drawn round from the shorter side, centred in the rect. The background is a faint dark
// disc with a ring over it, 8 % of the radius thick; below radius 25 the 2-pixel minimum takes
// over.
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
