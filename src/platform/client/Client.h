#pragma once
// The client: the drawing of each frame, the input it feeds to the game and the app's lifecycle, on top of
// what a platform gives it (Platform.h: the window or page with its GL ES 3.0 context, events, frames,
// density and safe area). The platform linked in is the desktop's (SDL: a window, or SDL's offscreen
// target) or the browser's; the client itself is the same on every one and knows GL, not the platform.
//
// Order of calls: `world.system<Client>()` makes it inert; `open(desc)` opens the platform's window and
// context, compiles the shaders and bakes the glyph atlas (from the font's bytes in the desc), or returns
// what failed (nothing is left open then).
// Each frame: `poll_events()` hands the platform's key, mouse, finger and focus events to Input as the
// engine's InputEvents (false once the window was asked to close), the same events the autopilot pushes
// (Input.h says how the mouse and fingers become touches); `world.step(...)` draws in Phase::DRAW (scene,
// shadows, world labels, then the interface), `save_screenshot` may read that frame back, and `present()`
// shows it (waiting for vsync in a window). `run_frames` lets the platform call a frame of the caller's
// once per displayed frame (the desktop loops; a browser calls it from its animation callback). `close()`
// (or the world's teardown) releases everything. The drawing size follows the window: the world's Screen
// and every canvas's screen size are set at the start of each frame. A headless run never makes a Client.
//
// Pacing (the desktop's): the CPU never runs more than two frames ahead of the GL (each drawn frame is
// fenced), so memory stays flat however fast frames are asked for. `present` waits for the display's
// refresh when vertical sync works; when the swap returns at once (no vsync, a virtual display) it sleeps
// out the rest of the frame, at the display's refresh rate or, when that is unknown, at `frame_rate`.
// While the window is hidden or minimised, or the app is in the background, `is_visible()` is false. With
// `draw_only_changes`, a frame that would look exactly like the one on screen (same scene, poses,
// colours, labels and interface quads) is neither drawn nor swapped: a still menu costs its update only.
// What no one can see is no change: a breath until it has lifted a chest by half a pixel, and whatever
// lies under an interface that covers the whole screen opaquely (the scene is not drawn then).
//
// Lifecycle: a phone may kill an app in the background without another word. So the moment the window
// is hidden or minimised, or the platform says the app will (or did) enter the background, the client
// suspends: it commits the stored settings (and has the platform store them for good), silences the audio
// and lets go of every held key and finger; `is_suspended()` is then true and the caller steps no game
// time, draws nothing and sleeps in `wait_events`. When the window is shown and in the foreground again
// the audio resumes and the game goes on where it stood. A window that only loses the keyboard to another
// stays on screen and plays on (without a window manager focus may never come back); it only lets go of
// what was held. All of it runs on the main thread only.

#include "platform/client/ClientResult.h"
#include "platform/client/DrawStats.h"
#include "platform/client/Platform.h"
#include "platform/core/System.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace client_internal {
class FrameFences;
class Renderer;
class TextAtlas;
class UiPainter;
} // namespace client_internal

class World;

/// How to open the client; not kept.
struct ClientDesc {
    bool offscreen = false; ///< the desktop's: SDL's offscreen video driver (EGL, no display)
    int width = 540;        ///< window size in screen points (offscreen: pixels; a browser
                            ///< fills its page and ignores it)
    int height = 960;
    std::string title = "Kalabalık";
    bool vsync = true;   ///< wait for the display's refresh when presenting
    int frame_rate = 60; ///< [0, 1000] frames a second `present` keeps to when the
                         ///< swap does not wait and the display's rate is unknown;
                         ///< 0: no pacing (as fast as possible)
    bool resizable = true;
    bool draw_only_changes = false; ///< skip drawing and showing a frame that would look exactly
                                    ///< like the one on screen (a still menu costs next to nothing)
    SafeInsets safe_insets;         ///< pixels the interface keeps clear of at each edge (a simulated
                                    ///< notch or rounded corners; a phone adds what its system reports)
    float pixels_per_inch = 0.0f;   ///< the screen's density, for the interface's smallest text;
                                    ///< 0: the display's own (a window), unknown (offscreen)
    bool portrait_only = false;     ///< a phone keeps the screen upright (a window ignores it)
    int gl_major_version = 3;       ///< the GL ES version asked for (3 everywhere we ship)
    std::string font;               ///< the TrueType font's bytes, as the game reads them from its
                                    ///< assets (a phone has no system fonts); empty or not a
                                    ///< font: a FONT failure
};

class Client : public System, private PlatformListener {
  public:
    /// An inert client for WORLD (made by world.system<Client>()); nothing opens until `open`.
    explicit Client(World& world);
    /// Closes what is still open.
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// Opens the window or offscreen target and everything drawing needs. Opening twice is a no-op
    /// (one warning).
    ClientResult open(const ClientDesc& desc);
    /// Releases the context and window; safe when not open.
    void close();
    [[nodiscard]] bool is_open() const { return m_open; }

    /// Pushes pending window events to Input; false once closing the window (or quitting) was asked for.
    bool poll_events();
    /// Sleeps until a window event arrives or MILLISECONDS pass, then feeds the events as `poll_events`.
    bool wait_events(int milliseconds);
    /// Calls FRAME once per displayed frame until it returns false: within this call on the desktop, from
    /// the browser's animation callback after it returns (FRAME and what it uses must outlive it there).
    void run_frames(std::function<bool()> frame);
    /// Shows the frame drawn in the last step, then paces: see the header's notes. After a frame whose
    /// commit wrote stored settings, has the platform store the data folder (Platform.h, item 5).
    void present();
    /// Has the platform make the data folder's files last (after a commit the caller made itself).
    void store_data();
    /// False: the steps that follow draw nothing and leave the screen as it is (a page catching up draws
    /// only the last step of an animation frame); `read_pixels` still draws what it reads.
    void set_drawing(bool drawing) { m_drawing = drawing; }
    /// False while the window is hidden or minimised or the app is in the background (offscreen: true).
    [[nodiscard]] bool is_visible() const { return is_open() && !m_hidden && !m_in_background; }
    /// True while hidden, minimised or in the background: no game time passes, no sound plays.
    [[nodiscard]] bool is_suspended() const { return is_open() && (m_hidden || m_in_background); }
    /// The display's refresh rate in Hz; 0 when unknown (always offscreen).
    [[nodiscard]] int refresh_rate() const { return is_open() ? m_platform->refresh_rate() : 0; }
    /// Waits until the GL has finished drawing everything asked of it (for timing).
    void finish() const;
    /// Writes the frame drawn in the last step to FILE as PNG; false (one error line) if it cannot.
    bool save_screenshot(const std::filesystem::path& file);
    /// The drawn frame's pixels, RGBA, top row first (a skipped frame is drawn first: see `drew_last_frame`).
    [[nodiscard]] std::vector<uint8_t> read_pixels();
    /// False when the last step skipped drawing because nothing had changed (`draw_only_changes`).
    [[nodiscard]] bool drew_last_frame() const { return m_drew_last_frame; }

    /// The drawing target's size in pixels.
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    /// The screen's density as every canvas gets it (pixels per inch; 0 unknown).
    [[nodiscard]] float pixels_per_inch() const { return is_open() ? m_platform->pixels_per_inch() : 0.0f; }
    /// The screen's unsafe edges, in pixels, as every canvas gets them.
    [[nodiscard]] const SafeInsets& safe_insets() const { return m_safe_insets; }
    /// What the last frame cost.
    [[nodiscard]] const DrawStats& stats() const { return m_stats; }
    /// The draw list of the last frame.
    [[nodiscard]] const DrawList& draw_list() const { return m_list; }

    /// GL contexts this process has made so far (a headless run keeps it at 0).
    [[nodiscard]] static int context_creations();

    /// INPUT: the screen and canvases follow the drawing size; DRAW: draws the frame (when open).
    void run_phase(Phase phase) override;

  private:
    ClientResult open_drawing(const ClientDesc& desc);
    void sync_screen();
    void draw();
    /// True when the frame about to be drawn (with the scene when SCENE_SHOWN) would look like the one on screen.
    bool looks_unchanged(bool scene_shown);
    void on_input(const InputEvent& event) override;
    void on_lifecycle(LifecycleEvent event) override;
    /// Commits, silences or resumes when `is_suspended()` changed with the last event.
    void follow_lifecycle();

    World& m_world;
    std::unique_ptr<Platform> m_platform;
    bool m_open = false;
    int m_width = 0;
    int m_height = 0;
    bool m_hidden = false;
    bool m_in_background = false;
    bool m_was_suspended = false;
    bool m_quit_asked = false; ///< a quit came that no poll has reported yet
    bool m_drawing = true;
    bool m_store_after_frame = false; ///< the frame's commit wrote stored settings: `present` has them stored
    SafeInsets m_safe_insets;
    bool m_draw_only_changes = false;
    bool m_drew_last_frame = false;
    bool m_redraw_needed = true; ///< the screen lost what it showed (exposed, resized, resumed)
    uint64_t m_shown_look = 0;   ///< the fingerprint of the frame on screen
    DrawList m_list;
    DrawStats m_stats;
    std::unique_ptr<client_internal::FrameFences> m_fences;
    std::unique_ptr<client_internal::TextAtlas> m_atlas;
    std::unique_ptr<client_internal::Renderer> m_renderer;
    std::unique_ptr<client_internal::UiPainter> m_painter;
};

} // namespace engine
