#pragma once
// The desktop client: the window (or SDL's offscreen target) with its GL ES 3.0 context, the input it
// feeds to the game, and the drawing of each frame. The only part of the engine that knows SDL and GL.
//
// Order of calls: `world.system<Client>()` makes it inert; `open(desc)` makes the window and context,
// compiles the shaders and bakes the glyph atlas, or returns what failed (nothing is left open then).
// Each frame: `poll_events()` turns the window's key, mouse, finger and focus events into the engine's
// InputEvents and pushes them to Input (false once the window was asked to close), the same events the
// autopilot pushes (Input.h says how the mouse and fingers become touches); `world.step(...)` draws in
// Phase::DRAW (scene, shadows, world labels, then the interface), `save_screenshot` may read that frame
// back, and `present()` shows it (waiting for vsync in a window). `close()` (or the world's teardown)
// releases everything. The drawing size follows the window: the world's Screen and every canvas's
// screen size are set at the start of each frame. A headless run never makes a Client.

#include "platform/client/Renderer.h"
#include "platform/client/TextAtlas.h"
#include "platform/client/UiPainter.h"
#include "platform/core/System.h"
#include "platform/render/DrawList.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

/// How to open the client; not kept.
struct ClientDesc {
    bool offscreen = false;                  ///< SDL's offscreen video driver: EGL, no display
    int width = 540;                         ///< window size in screen points (offscreen: pixels)
    int height = 960;
    std::string title = "Kalabalık";
    bool vsync = true;                       ///< wait for the display's refresh when presenting
    bool resizable = true;
    int gl_major_version = 3;                ///< the GL ES version asked for (3 everywhere we ship)
    std::filesystem::path font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

/// What kind of outside failure stopped `open`.
enum class ClientFailure { NONE, NO_DISPLAY, VIDEO, WINDOW, CONTEXT, SHADER, FONT };

/// The outcome of `open`: ok, or the failure and one line saying what failed.
struct ClientResult {
    ClientFailure failure = ClientFailure::NONE;
    std::string error;

    [[nodiscard]] bool ok() const { return failure == ClientFailure::NONE; }
};

class Client : public System {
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
    [[nodiscard]] bool is_open() const { return m_window != nullptr; }

    /// Pushes pending window events to Input; false once closing the window (or quitting) was asked for.
    bool poll_events();
    /// Shows the frame drawn in the last step (waits for vsync when it is on).
    void present();
    /// Waits until the GL has finished drawing everything asked of it (for timing).
    void finish() const;
    /// Writes the frame drawn in the last step to FILE as PNG; false (one error line) if it cannot.
    bool save_screenshot(const std::filesystem::path& file);
    /// The drawn frame's pixels, RGBA, top row first.
    [[nodiscard]] std::vector<uint8_t> read_pixels() const;

    /// The drawing target's size in pixels.
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    /// What the last frame cost.
    [[nodiscard]] const DrawStats& stats() const { return m_stats; }
    /// The draw list of the last frame.
    [[nodiscard]] const DrawList& draw_list() const { return m_list; }
    /// The glyph atlas (null while closed).
    [[nodiscard]] TextAtlas* atlas() { return m_atlas.get(); }

    /// GL contexts this process has made so far (a headless run keeps it at 0).
    [[nodiscard]] static int context_creations();

    /// INPUT: the screen and canvases follow the drawing size; DRAW: draws the frame (when open).
    void run_phase(Phase phase) override;

  private:
    struct Sdl;
    ClientResult open_window(const ClientDesc& desc);
    ClientResult open_drawing(const ClientDesc& desc);
    void sync_screen();
    void draw();
    Vec2 mouse_pixel(int x, int y) const;
    void handle_event(const void* event, bool& keep_running);

    World& m_world;
    std::unique_ptr<Sdl> m_sdl;
    void* m_window = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_offscreen = false;
    DrawList m_list;
    DrawStats m_stats;
    std::unique_ptr<TextAtlas> m_atlas;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<UiPainter> m_painter;
};

} // namespace engine
