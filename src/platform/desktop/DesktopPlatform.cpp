#include "platform/desktop/DesktopPlatform.h"

#include "platform/base/Environment.h"
#include "platform/base/Log.h"
#include "platform/client/internal/LeakSuppressions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine {

std::unique_ptr<Platform> make_platform() {
    return std::make_unique<DesktopPlatform>();
}

namespace {

bool has_display_variable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Mesa's software rasteriser (the desktop's GL without a graphics card) starts a worker per core. At a
// phone's few hundred thousand pixels most of them only wait and hand work over: at 540×960 two workers
// keep 60 frames a second on two thirds of the CPU all of them take. So a window gets a worker per
// quarter million pixels, never fewer than two, unless the player chose a number; a graphics card's
// driver never reads it, and offscreen runs keep them all (they draw as fast as they can).
void size_software_rasteriser(int width, int height) {
    constexpr double PIXELS_PER_WORKER = 260000.0;
    constexpr int FEWEST_WORKERS = 2;
    if (environment_variable("LP_NUM_THREADS")) {
        return;
    }
    const int cores = std::max(int(std::thread::hardware_concurrency()), FEWEST_WORKERS);
    const int wanted = int(std::ceil(double(width) * double(height) / PIXELS_PER_WORKER));
    set_environment_variable("LP_NUM_THREADS", std::to_string(std::clamp(wanted, FEWEST_WORKERS, cores)));
}

} // namespace

DesktopPlatform::~DesktopPlatform() {
    close();
}

ClientResult DesktopPlatform::open(const ClientDesc& desc, PlatformListener& listener) {
    m_listener = &listener;
    ClientResult result = open_window(desc);
    if (!result.ok()) {
        close();
    }
    return result;
}

ClientResult DesktopPlatform::open_window(const ClientDesc& desc) {
    m_offscreen = desc.offscreen;
    if (!desc.offscreen && !has_display_variable()) {
        return {ClientFailure::NO_DISPLAY, "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    }
    // The game handles SIGINT itself; Input makes the mouse a touch, so SDL must not synthesise either way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (desc.portrait_only) {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    }
    if (desc.offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    client_internal::keep_gl_libraries_loaded(); // before SDL loads them
    if (!desc.offscreen) {
        size_software_rasteriser(desc.width, desc.height);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {desc.offscreen ? ClientFailure::VIDEO : ClientFailure::NO_DISPLAY,
                std::string("cannot start SDL video: ") + SDL_GetError()};
    }
    m_video_started = true;
    m_safe_insets = desc.safe_insets;
    m_asked_pixels_per_inch = std::isfinite(desc.pixels_per_inch) ? std::max(desc.pixels_per_inch, 0.0f) : 0.0f;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desc.gl_major_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable && !desc.offscreen) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    m_window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                desc.height, flags);
    if (m_window == nullptr) {
        return {ClientFailure::WINDOW, std::string("cannot open the window: ") + SDL_GetError()};
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        return {ClientFailure::CONTEXT,
                "cannot make an OpenGL ES " + std::to_string(desc.gl_major_version) + ".0 context: " + SDL_GetError()};
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1); // adaptive vsync is not everywhere
    } else if (!desc.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
    update_refresh_rate();
    update_density();
    m_pacer.start(desc.frame_rate);
    return {};
}

void DesktopPlatform::close() {
    m_pixels_per_inch = 0.0f;
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_video_started = false;
    }
    m_listener = nullptr;
}

void DesktopPlatform::update_refresh_rate() {
    SDL_DisplayMode mode{};
    const bool known = !m_offscreen && SDL_GetWindowDisplayMode(m_window, &mode) == 0;
    m_refresh_rate = known ? std::clamp(mode.refresh_rate, 0, FramePacer::MAX_FRAME_RATE) : 0;
}

void DesktopPlatform::update_density() {
    const float was = m_pixels_per_inch;
    m_pixels_per_inch = m_asked_pixels_per_inch > 0.0f || m_offscreen ? m_asked_pixels_per_inch : display_density();
    if (m_pixels_per_inch != was && m_pixels_per_inch > 0.0f) {
        log_item(LogItem::CLIENT_SCREEN_DENSITY,
                 "client: the screen has " + std::to_string(int(std::lround(m_pixels_per_inch))) + " pixels per inch");
    }
}

float DesktopPlatform::display_density() const {
    constexpr float LOWEST = 20.0f; // outside these a display reports nonsense (no size, or a projector's)
    constexpr float HIGHEST = 2000.0f;
    float diagonal = 0.0f;
    int points_wide = 0;
    SDL_GetWindowSize(m_window, &points_wide, nullptr);
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &diagonal, nullptr, nullptr) != 0 || points_wide <= 0) {
        return 0.0f; // an X server without the screen's size in millimetres, for one
    }
    // The display's figure is per screen point; a high-density drawable has more pixels per point.
    const float pixels = diagonal * float(m_width) / float(points_wide);
    return pixels >= LOWEST && pixels <= HIGHEST ? pixels : 0.0f;
}

void DesktopPlatform::read_drawable_size(int& width, int& height) {
    if (m_window != nullptr) {
        SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
    }
    width = m_width;
    height = m_height;
}

// ---- frames

void DesktopPlatform::run_frames(std::function<bool()> frame) {
    while (frame()) {
    }
}

void DesktopPlatform::present(bool drew) {
    if (m_window == nullptr) {
        return;
    }
    if (drew) {
        SDL_GL_SwapWindow(m_window);
    }
    m_pacer.pace(m_refresh_rate);
}

// ---- events

SdlGeometry DesktopPlatform::geometry() const {
    SdlGeometry sizes{.drawable_width = m_width, .drawable_height = m_height};
    SDL_GetWindowSize(m_window, &sizes.window_width, &sizes.window_height);
    return sizes;
}

void DesktopPlatform::poll_events() {
    if (m_window == nullptr) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event);
    }
}

void DesktopPlatform::wait_events(int milliseconds) {
    if (m_window == nullptr) {
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, std::max(milliseconds, 0)) != 0) {
        handle(event);
    }
    poll_events();
}

void DesktopPlatform::handle(const SDL_Event& event) {
    if (m_listener == nullptr) {
        return;
    }
    if (const std::optional<InputEvent> input = input_event_of(event, geometry())) {
        m_listener->on_input(*input);
    }
    const std::optional<LifecycleEvent> lifecycle = lifecycle_event_of(event);
    if (!lifecycle) {
        return;
    }
    if (*lifecycle == LifecycleEvent::RESIZED) {
        SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
        update_density(); // a new drawable size may mean another display
    } else if (*lifecycle == LifecycleEvent::DISPLAY_CHANGED) {
        update_refresh_rate();
        update_density();
    }
    m_listener->on_lifecycle(*lifecycle);
}

} // namespace engine
