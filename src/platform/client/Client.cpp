#include "platform/client/Client.h"

#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/client/internal/FrameFences.h"
#include "platform/client/internal/FrameLook.h"
#include "platform/client/internal/FrameReadback.h"
#include "platform/client/internal/Gl.h"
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

#include <atomic>
#include <utility>

namespace engine {

using client_internal::FrameFences;
using client_internal::Renderer;
using client_internal::TextAtlas;
using client_internal::UiPainter;

namespace {
std::atomic<int> g_context_creations{0};
} // namespace

Client::Client(World& world) : m_world(world), m_platform(make_platform()) {}

Client::~Client() {
    close();
}

int Client::context_creations() {
    return g_context_creations.load();
}

// ---- opening and closing

ClientResult Client::open(const ClientDesc& desc) {
    if (is_open()) {
        log_item(LogItem::CLIENT_ALREADY_OPEN, "the client is already open; open() ignored");
        return {};
    }
    m_safe_insets = desc.safe_insets;
    m_draw_only_changes = desc.draw_only_changes;
    m_drew_last_frame = false;
    m_redraw_needed = true;
    m_hidden = false;
    m_in_background = false;
    m_was_suspended = false;
    m_quit_asked = false;
    ClientResult result = m_platform->open(desc, *this);
    if (!result.ok()) {
        return result;
    }
    ++g_context_creations;
    m_open = true;
    m_platform->read_drawable_size(m_width, m_height);
    result = open_drawing(desc);
    if (!result.ok()) {
        close();
    }
    return result;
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

void Client::close() {
    // GL objects go before the context they live in; the fences after the buffers they guard.
    m_painter.reset();
    m_renderer.reset();
    m_atlas.reset();
    m_fences.reset();
    m_platform->close();
    m_open = false;
    m_list.clear();
}

// ---- the frame

void Client::sync_screen() {
    if (!is_open()) {
        return;
    }
    m_platform->read_drawable_size(m_width, m_height);
    m_safe_insets = m_platform->safe_insets();
    m_world.system<RenderSystem>().screen = {m_width, m_height};
    if (EventSystem* events = m_world.find_system<EventSystem>()) {
        for (Canvas* canvas : events->canvases()) {
            canvas->screen_size = {float(m_width), float(m_height)};
            canvas->safe_insets = m_safe_insets;
            canvas->pixels_per_inch = m_platform->pixels_per_inch();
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
        if (m_drawing) {
            draw();
        } else {
            m_drew_last_frame = false;
        }
        // The frame's commit comes after drawing; what it writes is stored for good once the frame is shown.
        // So is a sound bank the audio has just kept in the cache (a page's next visit then reads it).
        AudioSystem* audio = m_world.find_system<AudioSystem>();
        const bool bank_kept = audio != nullptr && audio->take_bank_kept();
        m_store_after_frame = m_world.settings().has_pending_changes() || bank_kept;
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

void Client::run_frames(std::function<bool()> frame) {
    m_platform->run_frames(std::move(frame));
}

void Client::present() {
    if (!is_open()) {
        return;
    }
    m_platform->present(m_drew_last_frame);
    if (m_store_after_frame) {
        m_store_after_frame = false;
        m_platform->store_data();
    }
}

void Client::store_data() {
    m_platform->store_data();
}

void Client::finish() const {
    if (is_open()) {
        glFinish();
    }
}

// ---- screenshots

std::vector<uint8_t> Client::read_pixels() {
    if (!is_open() || m_width <= 0 || m_height <= 0) {
        return {};
    }
    if (!m_drew_last_frame) { // the back buffer holds nothing certain after a skipped frame
        m_redraw_needed = true;
        draw();
    }
    return client_internal::read_back_frame(m_width, m_height);
}

bool Client::save_screenshot(const std::filesystem::path& file) {
    const std::vector<uint8_t> pixels = read_pixels();
    if (pixels.empty()) {
        log_item(LogItem::CLIENT_SCREENSHOT_FAILED,
                 "cannot write the screenshot " + file.string() + ": nothing has been drawn");
        return false;
    }
    if (!client_internal::write_png(file, pixels, m_width, m_height)) {
        log_item(LogItem::CLIENT_SCREENSHOT_FAILED, "cannot write the screenshot " + file.string());
        return false;
    }
    return true;
}

// ---- events and lifecycle

// A quit is reported once, by the poll during or after which it came (a browser hands events on between
// frames, the desktop during the poll).
bool Client::poll_events() {
    if (!is_open()) {
        return true;
    }
    m_platform->poll_events();
    return !std::exchange(m_quit_asked, false);
}

bool Client::wait_events(int milliseconds) {
    if (!is_open()) {
        return true;
    }
    m_platform->wait_events(milliseconds);
    return !std::exchange(m_quit_asked, false);
}

// Only the translation to the engine's events happens in the platform; Input turns them into touches,
// the same way for the autopilot and for tests.
void Client::on_input(const InputEvent& event) {
    m_world.system<Input>().push(event);
}

void Client::on_lifecycle(LifecycleEvent event) {
    switch (event) {
    case LifecycleEvent::QUIT:
        m_quit_asked = true;
        break;
    case LifecycleEvent::TERMINATING: // the last moment anything can be kept
        m_world.settings().commit();
        m_platform->store_data();
        m_quit_asked = true;
        break;
    case LifecycleEvent::LOW_MEMORY: // a kill may follow without another word
        m_world.settings().commit();
        m_platform->store_data();
        break;
    case LifecycleEvent::HIDDEN:
        m_hidden = true;
        break;
    case LifecycleEvent::SHOWN:
        m_hidden = false;
        m_redraw_needed = true; // what was on screen may be gone
        break;
    case LifecycleEvent::BACKGROUND:
        m_in_background = true;
        break;
    case LifecycleEvent::FOREGROUND:
        m_in_background = false;
        break;
    case LifecycleEvent::RESIZED:
        sync_screen(); // canvases get the new size and density at once
        m_redraw_needed = true;
        break;
    case LifecycleEvent::DISPLAY_CHANGED:
        break; // the platform has read the display's rate and density anew
    }
    follow_lifecycle();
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
        m_platform->store_data();
        if (audio != nullptr) {
            audio->silence();
        }
        m_world.system<Input>().push({.kind = InputEventKind::FOCUS_LOST});
        log_item(LogItem::CLIENT_SUSPENDED, "client: suspended (settings committed, sound off)");
    } else {
        m_redraw_needed = true;
        if (audio != nullptr) {
            audio->resume();
        }
        log_item(LogItem::CLIENT_RESUMED, "client: resumed");
    }
}

} // namespace engine
