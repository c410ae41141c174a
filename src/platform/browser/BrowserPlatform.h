#pragma once
// The browser's platform (Platform.h): the page's canvas (#canvas) with a WebGL 2 context, filling the
// page and following its size at devicePixelRatio pixels per CSS pixel; the page's touch, mouse, key,
// focus and visibility events (emscripten/html5.h), handed on the moment they arrive (BrowserEvents);
// frames from the browser's animation callback; the data folder kept by the page's storage
// (BrowserDataFolder); the density and safe area the page reports.
//
// Lifecycle: a hidden page (another tab, the phone's home screen, a closed tab) is HIDDEN, shown again
// SHOWN; a page being unloaded is TERMINATING. The browser stops animation callbacks while a page is
// hidden, so no frame comes until it is shown. Sound: browsers keep a page's audio suspended until a
// gesture; the first touch, click or key resumes it (and again after the browser suspended it).
// Density: a CSS pixel is a phone's density-independent pixel (1/160 inch) where the main pointer is a
// finger, a desktop's (1/96 inch) where it is a mouse; either times devicePixelRatio. Safe area: the
// page's env(safe-area-inset-*), read through a probe element (#safe-area) into drawing pixels; a desc's
// insets stand where they are larger (a simulated notch). No vsync or frame rate to ask for: the
// browser paces the animation callback. Close leaves the canvas to the page. The page's first frame is
// noted in Module.kalabalikFirstFrameMs (milliseconds since the page began loading).

#include "platform/browser/BrowserEvents.h"
#include "platform/client/Client.h"
#include "platform/client/Platform.h"

#include <emscripten/html5.h>

namespace engine {

class BrowserPlatform final : public Platform {
  public:
    BrowserPlatform() = default;
    ~BrowserPlatform() override;
    BrowserPlatform(const BrowserPlatform&) = delete;
    BrowserPlatform& operator=(const BrowserPlatform&) = delete;

    [[nodiscard]] ClientResult open(const ClientDesc& desc, PlatformListener& listener) override;
    void close() override;
    /// Events are handed on as they arrive: nothing waits here.
    void poll_events() override {}
    /// A page never sleeps: the browser calls again when there is something to do.
    void wait_events(int) override {}
    /// Hands FRAME to the browser's animation callback and returns at once.
    void run_frames(std::function<bool()> frame) override;
    /// The browser shows what was drawn when the callback returns: nothing to swap or pace.
    void present(bool) override {}
    void read_drawable_size(int& width, int& height) override;
    [[nodiscard]] float pixels_per_inch() const override { return m_pixels_per_inch; }
    [[nodiscard]] SafeInsets safe_insets() const override { return m_safe_insets; }
    [[nodiscard]] int refresh_rate() const override { return 0; }
    void store_data() override;

    /// The callbacks' way in (they are plain functions with this platform as their user data).
    void hand_on(const InputEvent& event);
    void hand_on(LifecycleEvent event);
    /// The page's size, density or safe area may have changed: read them again, then hand on RESIZED.
    void follow_page_size();
    [[nodiscard]] PageScale scale() const;
    /// Runs one animation frame (the main loop's callback).
    void run_one_frame();

  private:
    void listen_to_page();
    void stop_listening();
    void read_density();
    void read_safe_insets();

    PlatformListener* m_listener = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_context = 0;
    int m_width = 0; ///< the drawable size read last
    int m_height = 0;
    double m_css_width = 0.0; ///< the canvas's size in CSS pixels, read with it
    double m_css_height = 0.0;
    SafeInsets m_asked_insets;
    SafeInsets m_safe_insets;
    float m_asked_pixels_per_inch = 0.0f;
    float m_pixels_per_inch = 0.0f;
    std::function<bool()> m_frame;
    bool m_in_frame = false; ///< the frame is running (it may close the platform)
};

} // namespace engine
