#pragma once
// The desktop's platform (Platform.h): an SDL window, or SDL's offscreen target (EGL, no display), with a
// GL ES 3.0 context; SDL's events read on each poll and translated by SdlEvents; frames looped by the
// caller's own thread and paced by vsync or FramePacer; density and refresh rate from the window's
// display; the safe area as the desc gave it (a simulated notch); the data folder on the local disk.
//
// A window needs a display: without DISPLAY or WAYLAND_DISPLAY `open` fails with NO_DISPLAY at once.
// SDL's video subsystem is started by `open` and stopped by `close`.

#include "platform/client/Client.h"
#include "platform/client/Platform.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/SdlEvents.h"

#include <SDL2/SDL.h>

namespace engine {

class DesktopPlatform final : public Platform {
  public:
    DesktopPlatform() = default;
    ~DesktopPlatform() override;
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    [[nodiscard]] ClientResult open(const ClientDesc& desc, PlatformListener& listener) override;
    void close() override;
    void poll_events() override;
    void wait_events(int milliseconds) override;
    /// Loops in the caller's thread: FRAME, then FRAME again, until it returns false.
    void run_frames(std::function<bool()> frame) override;
    void present(bool drew) override;
    void read_drawable_size(int& width, int& height) override;
    [[nodiscard]] float pixels_per_inch() const override { return m_pixels_per_inch; }
    [[nodiscard]] SafeInsets safe_insets() const override { return m_safe_insets; }
    [[nodiscard]] int refresh_rate() const override { return m_refresh_rate; }
    /// A committed file is on the disk already: nothing to do.
    void store_data() override {}

  private:
    ClientResult open_window(const ClientDesc& desc);
    /// Hands EVENT to the listener, reading size, density and refresh rate anew first when it changed them.
    void handle(const SDL_Event& event);
    [[nodiscard]] SdlGeometry geometry() const;
    void update_refresh_rate();
    /// The display's density, unless the desc gave one.
    void update_density();
    /// What the window's display reports, in drawable pixels per inch; 0 when it does not know.
    [[nodiscard]] float display_density() const;

    PlatformListener* m_listener = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    bool m_video_started = false;
    bool m_offscreen = false;
    int m_width = 0; ///< the drawable size read last (event positions use it)
    int m_height = 0;
    SafeInsets m_safe_insets;
    float m_asked_pixels_per_inch = 0.0f; ///< the desc's density (0: ask the display)
    float m_pixels_per_inch = 0.0f;
    int m_refresh_rate = 0;
    FramePacer m_pacer;
};

} // namespace engine
