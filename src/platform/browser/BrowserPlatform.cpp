#include "platform/browser/BrowserPlatform.h"

#include "platform/base/Log.h"
#include "platform/browser/BrowserDataFolder.h"

#include <algorithm>
#include <cmath>
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <string>

namespace engine {

std::unique_ptr<Platform> make_platform() {
    return std::make_unique<BrowserPlatform>();
}

namespace {

constexpr const char* CANVAS = "#canvas";
constexpr float PHONE_PIXELS_PER_INCH = 160.0f;  ///< a CSS pixel where the main pointer is a finger
constexpr float DESKTOP_PIXELS_PER_INCH = 96.0f; ///< and where it is a mouse

// env(safe-area-inset-*) exists only in CSS: the probe element's padding is set from it (web/index.html),
// and its computed style gives the insets in CSS pixels. OUT gets left, top, right, bottom.
// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_safe_insets, (float* out), {
    const probe = document.getElementById('safe-area');
    const sides = ['Left', 'Top', 'Right', 'Bottom'];
    const style = probe ? getComputedStyle(probe) : null;
    for (let i = 0; i < 4; ++i) {
        const value = style ? parseFloat(style['padding' + sides[i]]) : 0;
        HEAPF32[(out >> 2) + i] = isFinite(value) ? value : 0;
    }
});
// clang-format on

// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, page_pointer_is_finger, (), { return matchMedia('(pointer: coarse)').matches ? 1 : 0; });
// clang-format on

// Browsers hold a page's audio until a gesture, and may suspend it again later (a call on the phone):
// every touch, click or key resumes what is suspended. emscripten's OpenAL keeps its contexts in AL.
// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_resume_audio_on_gestures, (), {
    const resume = function() {
        if (typeof AL === 'undefined') {
            return;
        }
        for (const id in AL.contexts) {
            const audio = AL.contexts[id].audioCtx;
            if (audio && audio.state === 'suspended') {
                audio.resume();
            }
        }
    };
    for (const kind of ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown']) {
        document.addEventListener(kind, resume, true);
    }
});
// clang-format on

// When the page first showed a frame, in milliseconds since it began loading (for the start-up figure).
// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_note_frame_shown, (), {
    if (Module.kalabalikFirstFrameMs === undefined) {
        Module.kalabalikFirstFrameMs = performance.now();
    }
});
// clang-format on

BrowserPlatform& platform_of(void* user) {
    return *static_cast<BrowserPlatform*>(user);
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* user) {
    BrowserPlatform& platform = platform_of(user);
    const InputEventKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? InputEventKind::POINTER_DOWN
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? InputEventKind::POINTER_MOVE
                                                                     : InputEventKind::POINTER_UP; // end, cancel
    const PageScale scale = platform.scale();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) {
            platform.hand_on(touch_event(kind, point.identifier, double(point.targetX), double(point.targetY), scale));
        }
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void* user) {
    BrowserPlatform& platform = platform_of(user);
    const InputEventKind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEventKind::POINTER_DOWN
                                : type == EMSCRIPTEN_EVENT_MOUSEUP ? InputEventKind::POINTER_UP
                                                                   : InputEventKind::POINTER_MOVE;
    if (const std::optional<InputEvent> input =
            mouse_event(kind, event->button, double(event->targetX), double(event->targetY), platform.scale())) {
        platform.hand_on(*input);
    }
    return EM_TRUE;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* user) {
    const std::optional<Key> key = key_of_code(event->code);
    if (!key) {
        return EM_FALSE; // the browser's own keys (reload, tab, ...) stay the browser's
    }
    if (!event->repeat) {
        platform_of(user).hand_on(InputEvent{
            .kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEventKind::KEY_DOWN : InputEventKind::KEY_UP, .key = *key});
    }
    return EM_TRUE; // arrows and space do not scroll the page
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* user) {
    platform_of(user).hand_on(InputEvent{.kind = InputEventKind::FOCUS_LOST});
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    platform_of(user).hand_on(event->hidden ? LifecycleEvent::HIDDEN : LifecycleEvent::SHOWN);
    return EM_FALSE;
}

const char* on_unload(int, const void*, void* user) {
    platform_of(user).hand_on(LifecycleEvent::TERMINATING);
    return nullptr; // no "leave this page?" question
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* user) {
    platform_of(user).follow_page_size();
    return EM_FALSE;
}

void on_animation_frame(void* user) {
    platform_of(user).run_one_frame();
}

} // namespace

BrowserPlatform::~BrowserPlatform() {
    close();
}

ClientResult BrowserPlatform::open(const ClientDesc& desc, PlatformListener& listener) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE; // the same pixels as the desktop's
    m_context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (m_context <= 0) {
        m_context = 0;
        return {ClientFailure::CONTEXT, "this browser cannot make a WebGL 2 context on the page's canvas"};
    }
    emscripten_webgl_make_context_current(m_context);
    m_listener = &listener;
    m_asked_insets = desc.safe_insets;
    m_asked_pixels_per_inch = std::isfinite(desc.pixels_per_inch) ? std::max(desc.pixels_per_inch, 0.0f) : 0.0f;
    read_drawable_size(m_width, m_height);
    read_density();
    read_safe_insets();
    listen_to_page();
    page_resume_audio_on_gestures();
    return {};
}

void BrowserPlatform::close() {
    if (m_context == 0) {
        return;
    }
    stop_listening();
    emscripten_cancel_main_loop();
    if (!m_in_frame) {
        m_frame = nullptr; // a frame that closes the platform is let go once it has returned
    }
    emscripten_webgl_destroy_context(m_context);
    m_context = 0;
    m_listener = nullptr;
    m_pixels_per_inch = 0.0f;
}

void BrowserPlatform::listen_to_page() {
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_mousemove_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(CANVAS, this, EM_TRUE, on_mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_blur);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility);
    emscripten_set_beforeunload_callback(this, on_unload);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_resize);
}

void BrowserPlatform::stop_listening() {
    emscripten_html5_remove_all_event_listeners();
}

// ---- what the page reports

void BrowserPlatform::read_drawable_size(int& width, int& height) {
    if (m_context != 0) {
        const double ratio = emscripten_get_device_pixel_ratio();
        emscripten_get_element_css_size(CANVAS, &m_css_width, &m_css_height);
        const int wanted_width = std::max(1, int(std::lround(m_css_width * ratio)));
        const int wanted_height = std::max(1, int(std::lround(m_css_height * ratio)));
        if (wanted_width != m_width || wanted_height != m_height) {
            emscripten_set_canvas_element_size(CANVAS, wanted_width, wanted_height);
            m_width = wanted_width;
            m_height = wanted_height;
        }
    }
    width = m_width;
    height = m_height;
}

PageScale BrowserPlatform::scale() const {
    return {.x = m_css_width > 0.0 ? double(m_width) / m_css_width : 1.0,
            .y = m_css_height > 0.0 ? double(m_height) / m_css_height : 1.0,
            .drawable_height = m_height};
}

void BrowserPlatform::read_density() {
    const float was = m_pixels_per_inch;
    const float css_pixels_per_inch = page_pointer_is_finger() != 0 ? PHONE_PIXELS_PER_INCH : DESKTOP_PIXELS_PER_INCH;
    m_pixels_per_inch = m_asked_pixels_per_inch > 0.0f
                            ? m_asked_pixels_per_inch
                            : css_pixels_per_inch * float(emscripten_get_device_pixel_ratio());
    if (m_pixels_per_inch != was && m_pixels_per_inch > 0.0f) {
        log_item(LogItem::CLIENT_SCREEN_DENSITY,
                 "client: the screen has " + std::to_string(int(std::lround(m_pixels_per_inch))) + " pixels per inch");
    }
}

void BrowserPlatform::read_safe_insets() {
    float css[4] = {};
    page_safe_insets(css);
    const float ratio = float(emscripten_get_device_pixel_ratio());
    m_safe_insets = {.left = std::max(m_asked_insets.left, css[0] * ratio),
                     .top = std::max(m_asked_insets.top, css[1] * ratio),
                     .right = std::max(m_asked_insets.right, css[2] * ratio),
                     .bottom = std::max(m_asked_insets.bottom, css[3] * ratio)};
}

void BrowserPlatform::follow_page_size() {
    read_drawable_size(m_width, m_height);
    read_density();     // a zoom or a move to another screen changes devicePixelRatio
    read_safe_insets(); // turning the phone moves the notch
    hand_on(LifecycleEvent::RESIZED);
}

// ---- events and frames

void BrowserPlatform::hand_on(const InputEvent& event) {
    if (m_listener != nullptr) {
        m_listener->on_input(event);
    }
}

void BrowserPlatform::hand_on(LifecycleEvent event) {
    if (m_listener != nullptr) {
        m_listener->on_lifecycle(event);
    }
}

void BrowserPlatform::run_frames(std::function<bool()> frame) {
    m_frame = std::move(frame);
    emscripten_set_main_loop_arg(on_animation_frame, this, 0, EM_FALSE); // 0: the animation callback's pace
}

void BrowserPlatform::run_one_frame() {
    m_in_frame = true;
    const bool again = m_frame && m_frame();
    m_in_frame = false;
    page_note_frame_shown();
    if (!again || m_context == 0) {
        emscripten_cancel_main_loop();
        m_frame = nullptr; // the frame may own what it runs; it goes once it is done
    }
}

void BrowserPlatform::store_data() {
    store_browser_data_folder();
}

} // namespace engine
