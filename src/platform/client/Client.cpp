#include "platform/client/Client.h"

#include "platform/audio/AudioSystem.h"
#include "platform/base/Environment.h"
#include "platform/base/Log.h"
#include "platform/client/internal/FrameFences.h"
#include "platform/client/internal/FrameLook.h"
#include "platform/client/internal/LeakSuppressions.h"
#include "platform/client/internal/Renderer.h"
#include "platform/client/internal/TextAtlas.h"
#include "platform/client/internal/UiPainter.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

using client_internal::FrameFences;
using client_internal::Renderer;
using client_internal::TextAtlas;
using client_internal::UiPainter;

namespace {
std::atomic<int> g_context_creations{0};
/// A frame that took at least this share of its period was paced by the display (or by its own work).
constexpr double PACED_SHARE = 0.9;
constexpr int MAX_FRAME_RATE = 1000;

bool has_display_variable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::optional<Key> key_of(SDL_Keycode code) {
    switch (code) {
    case SDLK_LEFT: return Key::LEFT_ARROW;
    case SDLK_RIGHT: return Key::RIGHT_ARROW;
    case SDLK_UP: return Key::UP_ARROW;
    case SDLK_DOWN: return Key::DOWN_ARROW;
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_SPACE: return Key::SPACE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::ENTER;
    case SDLK_ESCAPE: return Key::ESCAPE;
    default: return std::nullopt;
    }
}

SDL_Window* as_window(void* window) { return static_cast<SDL_Window*>(window); }
} // namespace

/// SDL state that stays out of the header.
struct Client::Sdl {
    SDL_GLContext context = nullptr;
    bool video_started = false;
};

Client::Client(World& world) : m_world(world), m_sdl(std::make_unique<Sdl>()) {}

Client::~Client() { close(); }

int Client::context_creations() { return g_context_creations.load(); }

// ---- opening and closing

ClientResult Client::open(const ClientDesc& desc) {
    if (is_open()) {
        log_warning("the client is already open; open() ignored");
        return {};
    }
    ClientResult result = open_window(desc);
    if (result.ok()) {
        result = open_drawing(desc);
    }
    if (!result.ok()) {
        close();
    }
    return result;
}

// Mesa's software rasteriser (the desktop's GL without a graphics card) starts a worker per core. At a
// phone's few hundred thousand pixels most of them only wait and hand work over: at 540×960 two workers
// keep 60 frames a second on two thirds of the CPU all of them take. So a window gets a worker per
// quarter million pixels, never fewer than two, unless the player chose a number; a graphics card's
// driver never reads it, and offscreen runs keep them all (they draw as fast as they can).
namespace {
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

ClientResult Client::open_window(const ClientDesc& desc) {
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
    m_sdl->video_started = true;
    m_frame_rate = std::clamp(desc.frame_rate, 0, MAX_FRAME_RATE);
    m_safe_insets = desc.safe_insets;
    m_asked_pixels_per_inch = std::isfinite(desc.pixels_per_inch) ? std::max(desc.pixels_per_inch, 0.0f) : 0.0f;
    m_draw_only_changes = desc.draw_only_changes;
    m_drew_last_frame = false;
    m_redraw_needed = true;
    m_hidden = false;
    m_in_background = false;
    m_was_suspended = false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, desc.gl_major_version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable && !desc.offscreen) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          desc.width, desc.height, flags);
    if (window == nullptr) {
        return {ClientFailure::WINDOW, std::string("cannot open the window: ") + SDL_GetError()};
    }
    m_window = window;
    m_sdl->context = SDL_GL_CreateContext(window);
    if (m_sdl->context == nullptr) {
        return {ClientFailure::CONTEXT, "cannot make an OpenGL ES " + std::to_string(desc.gl_major_version) +
                                            ".0 context: " + SDL_GetError()};
    }
    ++g_context_creations;
    SDL_GL_MakeCurrent(window, m_sdl->context);
    if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1); // adaptive vsync is not everywhere
    } else if (!desc.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_GL_GetDrawableSize(window, &m_width, &m_height);
    update_refresh_rate();
    update_density();
    m_last_present = std::chrono::steady_clock::now();
    return {};
}

ClientResult Client::open_drawing(const ClientDesc& desc) {
    m_fences = std::make_unique<FrameFences>();
    m_atlas = std::make_unique<TextAtlas>();
    if (ClientResult made = m_atlas->create(desc.font); !made.ok()) {
        return made;
    }
    m_renderer = std::make_unique<Renderer>();
    if (ClientResult made = m_renderer->create(*m_fences); !made.ok()) {
        return made;
    }
    m_painter = std::make_unique<UiPainter>();
    if (ClientResult made = m_painter->create(*m_fences); !made.ok()) {
        return made;
    }
    m_atlas->upload();
    sync_screen();
    return {};
}

void Client::update_refresh_rate() {
    SDL_DisplayMode mode{};
    const bool known = !m_offscreen && SDL_GetWindowDisplayMode(as_window(m_window), &mode) == 0;
    m_refresh_rate = known ? std::clamp(mode.refresh_rate, 0, MAX_FRAME_RATE) : 0;
}

void Client::update_density() {
    const float was = m_pixels_per_inch;
    m_pixels_per_inch = m_asked_pixels_per_inch > 0.0f || m_offscreen ? m_asked_pixels_per_inch : display_density();
    if (m_pixels_per_inch != was && m_pixels_per_inch > 0.0f) {
        log_info("client: the screen has " + std::to_string(int(std::lround(m_pixels_per_inch))) + " pixels per inch");
    }
}

float Client::display_density() const {
    constexpr float LOWEST = 20.0f; // outside these a display reports nonsense (no size, or a projector's)
    constexpr float HIGHEST = 2000.0f;
    SDL_Window* window = as_window(m_window);
    float diagonal = 0.0f;
    int points_wide = 0;
    SDL_GetWindowSize(window, &points_wide, nullptr);
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &diagonal, nullptr, nullptr) != 0 || points_wide <= 0) {
        return 0.0f; // an X server without the screen's size in millimetres, for one
    }
    // The display's figure is per screen point; a high-density drawable has more pixels per point.
    const float pixels = diagonal * float(m_width) / float(points_wide);
    return pixels >= LOWEST && pixels <= HIGHEST ? pixels : 0.0f;
}

void Client::close() {
    m_pixels_per_inch = 0.0f;
    // GL objects go before the context they live in; the fences after the buffers they guard.
    m_painter.reset();
    m_renderer.reset();
    m_atlas.reset();
    m_fences.reset();
    if (m_sdl->context != nullptr) {
        SDL_GL_DeleteContext(m_sdl->context);
        m_sdl->context = nullptr;
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(as_window(m_window));
        m_window = nullptr;
    }
    if (m_sdl->video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_sdl->video_started = false;
    }
    m_list.clear();
}

// ---- the frame

void Client::sync_screen() {
    if (!is_open()) {
        return;
    }
    SDL_GL_GetDrawableSize(as_window(m_window), &m_width, &m_height);
    m_world.system<RenderSystem>().screen = {m_width, m_height};
    if (EventSystem* events = m_world.find_system<EventSystem>()) {
        for (Canvas* canvas : events->canvases()) {
            canvas->screen_size = {float(m_width), float(m_height)};
            canvas->safe_insets = m_safe_insets;
            canvas->pixels_per_inch = m_pixels_per_inch;
        }
    }
}

void Client::run_phase(Phase phase) {
    if (!is_open()) {
        return;
    }
    if (phase == Phase::INPUT) {
        sync_screen();
    } else if (phase == Phase::DRAW) {
        draw();
    }
}

void Client::draw() {
    m_stats = {};
    sync_screen(); // canvases made during this frame get the screen size before they are drawn
    Camera* camera = Camera::main(m_world);
    if (camera != nullptr) {
        m_list.build(m_world, *camera);
    } else {
        m_list.clear();
    }
    m_painter->collect(m_world, *m_atlas, m_width, m_height);
    // Under an interface that hides the whole screen the scene is neither drawn nor looked at.
    const bool scene_shown = camera != nullptr && !m_painter->covers_screen();
    m_drew_last_frame = !looks_unchanged(scene_shown);
    if (!m_drew_last_frame) {
        return;
    }
    glViewport(0, 0, m_width, m_height);
    const Color clear = camera != nullptr ? camera->clear_color : Color{0.53f, 0.74f, 0.90f, 1.0f};
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene_shown) {
        m_renderer->draw(m_world, m_list, *m_atlas, m_stats);
    }
    m_painter->submit(*m_atlas, m_width, m_height, m_stats);
    m_fences->end_frame();
}

bool Client::looks_unchanged(bool scene_shown) {
    client_internal::FrameLook look;
    look.add_size(m_width, m_height);
    if (scene_shown) {
        look.add_scene(m_world, m_list);
    }
    look.add_interface(m_painter->quads());
    const bool unchanged = m_draw_only_changes && !m_redraw_needed && look.value() == m_shown_look;
    m_shown_look = look.value();
    m_redraw_needed = false;
    return unchanged;
}

void Client::present() {
    if (is_open()) {
        if (m_drew_last_frame) { // a skipped frame leaves the last one on screen
            SDL_GL_SwapWindow(as_window(m_window));
        }
        pace();
    }
}

void Client::pace() {
    using Clock = std::chrono::steady_clock;
    const int rate = m_refresh_rate > 0 ? m_refresh_rate : m_frame_rate;
    const Clock::time_point now = Clock::now();
    if (m_frame_rate > 0 && rate > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        // Only a frame that came back early sleeps: when the swap waits for the display, the display
        // keeps time and a sleep on top would only drift against it.
        if (now - m_last_present < period * PACED_SHARE) {
            std::this_thread::sleep_until(m_last_present + period);
        }
    }
    m_last_present = Clock::now();
}

void Client::finish() const {
    if (is_open()) {
        glFinish();
    }
}

// ---- screenshots

std::vector<uint8_t> Client::read_pixels() {
    std::vector<uint8_t> pixels;
    if (!is_open() || m_width <= 0 || m_height <= 0) {
        return pixels;
    }
    if (!m_drew_last_frame) { // the back buffer holds nothing certain after a skipped frame
        m_redraw_needed = true;
        draw();
    }
    const size_t row = size_t(m_width) * 4;
    std::vector<uint8_t> bottom_up(row * size_t(m_height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    pixels.resize(bottom_up.size());
    for (int y = 0; y < m_height; ++y) {
        std::copy_n(&bottom_up[size_t(m_height - 1 - y) * row], row, &pixels[size_t(y) * row]);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255; // the frame is opaque whatever alpha blending left in the target
    }
    return pixels;
}

bool Client::save_screenshot(const std::filesystem::path& file) {
    const std::vector<uint8_t> pixels = read_pixels();
    if (pixels.empty()) {
        log_error("cannot write the screenshot " + file.string() + ": nothing has been drawn");
        return false;
    }
    if (stbi_write_png(file.string().c_str(), m_width, m_height, 4, pixels.data(), m_width * 4) == 0) {
        log_error("cannot write the screenshot " + file.string());
        return false;
    }
    return true;
}

// ---- input

Vec2 Client::mouse_pixel(int x, int y) const {
    int window_width = 0;
    int window_height = 0;
    SDL_GetWindowSize(as_window(m_window), &window_width, &window_height);
    const float sx = window_width > 0 ? float(m_width) / float(window_width) : 1.0f;
    const float sy = window_height > 0 ? float(m_height) / float(window_height) : 1.0f;
    return {float(x) * sx, float(m_height) - float(y) * sy};
}

bool Client::poll_events() {
    bool keep_running = true;
    if (!is_open()) {
        return keep_running;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(&event, keep_running);
        follow_lifecycle();
    }
    return keep_running;
}

bool Client::wait_events(int milliseconds) {
    if (!is_open()) {
        return true;
    }
    SDL_Event event;
    bool keep_running = true;
    if (SDL_WaitEventTimeout(&event, std::max(milliseconds, 0)) != 0) {
        handle_event(&event, keep_running);
        follow_lifecycle();
    }
    return poll_events() && keep_running;
}

// Only the translation to the engine's events happens here; Input turns them into touches, the same
// way for the autopilot and for tests.
void Client::handle_event(const void* raw, bool& keep_running) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    Input& input = m_world.system<Input>();
    const auto finger = [this, &event](InputEventKind kind) {
        return InputEvent{.kind = kind,
                          .source = PointerSource::FINGER,
                          .finger = event.tfinger.fingerId,
                          .position = {event.tfinger.x * float(m_width), (1.0f - event.tfinger.y) * float(m_height)}};
    };
    switch (event.type) {
    case SDL_QUIT:
        keep_running = false;
        break;
    case SDL_WINDOWEVENT:
        handle_window_event(&event, keep_running);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        m_in_background = true;
        break;
    case SDL_APP_TERMINATING: // the system ends the app: this is the last moment anything can be kept
        m_world.settings().commit();
        keep_running = false;
        break;
    case SDL_APP_LOWMEMORY: // a kill may follow without another word
        m_world.settings().commit();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        m_in_background = false;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat == 0) {
            if (const std::optional<Key> key = key_of(event.key.keysym.sym)) {
                input.push({.kind = event.type == SDL_KEYDOWN ? InputEventKind::KEY_DOWN : InputEventKind::KEY_UP, .key = *key});
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.push({.kind = InputEventKind::POINTER_MOVE, .position = mouse_pixel(event.motion.x, event.motion.y)});
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            input.push({.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::POINTER_DOWN : InputEventKind::POINTER_UP,
                        .position = mouse_pixel(event.button.x, event.button.y)});
        }
        break;
    case SDL_FINGERDOWN:
        input.push(finger(InputEventKind::POINTER_DOWN));
        break;
    case SDL_FINGERMOTION:
        input.push(finger(InputEventKind::POINTER_MOVE));
        break;
    case SDL_FINGERUP:
        input.push(finger(InputEventKind::POINTER_UP));
        break;
    default:
        break;
    }
}

// Going away commits first: on a phone the next thing after the background may be a kill.
void Client::follow_lifecycle() {
    const bool suspended = is_suspended();
    if (suspended == m_was_suspended) {
        return;
    }
    m_was_suspended = suspended;
    AudioSystem* audio = m_world.find_system<AudioSystem>();
    if (suspended) {
        m_world.settings().commit();
        if (audio != nullptr) {
            audio->silence();
        }
        m_world.system<Input>().push({.kind = InputEventKind::FOCUS_LOST});
        log_info("client: suspended (settings committed, sound off)");
    } else {
        m_redraw_needed = true;
        if (audio != nullptr) {
            audio->resume();
        }
        log_info("client: resumed");
    }
}

void Client::handle_window_event(const void* raw, bool& keep_running) {
    const SDL_WindowEvent& window = static_cast<const SDL_Event*>(raw)->window;
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        keep_running = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: // the releases of what is held now go to another window
        m_world.system<Input>().push({.kind = InputEventKind::FOCUS_LOST});
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sync_screen();
        update_density(); // a new drawable size may mean another display; canvases get it next frame
        m_redraw_needed = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        m_hidden = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_hidden = false;
        m_redraw_needed = true; // what was on screen may be gone
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        update_refresh_rate();
        update_density();
        break;
    default:
        break;
    }
}

} // namespace engine
