#pragma once
// What a platform gives the client: the one list every platform's set of files provides (the desktop's in
// platform/desktop/, the browser's in platform/browser/), and all the client may assume of any of them.
//
//  1. Events in. The system's key, mouse and finger events become engine::InputEvents (InputEvent.h:
//     positions in drawing pixels from the bottom-left corner, each finger with its own id), handed to the
//     listener in the order they happened.
//  2. A GL context. GL ES 3.0 (WebGL 2 in a browser), current on the main thread from a successful `open`
//     to `close`, drawing into a target of `drawable_size` pixels; `present` shows what was drawn.
//  3. A frame callback. `run_frames` calls the frame once per frame the display shows, until it returns
//     false. The desktop loops inside the call; a browser hands the frame to its animation callback and
//     returns at once, so whatever the frame uses must outlive the call.
//  4. Lifecycle. What happens to the app (hidden or shown, sent to the background or back, ended by the
//     system, short of memory, asked to quit, resized) reaches the listener as a LifecycleEvent.
//  5. A data folder. `app_data_folder` (AppDataFolder.h) names where the player's data lives;
//     `store_data` makes what was written there last (the desktop's files last once written; a browser
//     copies its folder to the page's persistent storage).
//  6. Density and safe area: the screen's pixels per inch and the edges the interface keeps clear of.
//
// Does not: draw (the client does, the same GL on every platform), step the world, or know the game.
// The client (Client.h) is its only user; exactly one platform set is linked into a program, and
// `make_platform` makes it. Everything runs on the main thread.

#include "platform/client/ClientResult.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Canvas.h"

#include <functional>
#include <memory>

namespace engine {

struct ClientDesc;

/// What happened to the app, as far as the client must act on it.
enum class LifecycleEvent {
    QUIT,            ///< the player closed the window or asked the app to end
    TERMINATING,     ///< the system ends the app: the last moment anything can be kept
    LOW_MEMORY,      ///< the system runs short of memory: a kill may follow without another word
    HIDDEN,          ///< the window or page can no longer be seen (hidden, minimised)
    SHOWN,           ///< it can be seen again, and what it showed may be gone
    BACKGROUND,      ///< the app went (or is going) to the background
    FOREGROUND,      ///< it came (or is coming) back to the foreground
    RESIZED,         ///< the drawing size changed (density and refresh rate are read anew before this)
    DISPLAY_CHANGED, ///< the window moved to another display (density and refresh rate are read anew)
};

/// Where a platform delivers what it learns; the client is the one listener.
class PlatformListener {
  public:
    /// One device event, in engine terms.
    virtual void on_input(const InputEvent& event) = 0;
    /// One change to the app's life.
    virtual void on_lifecycle(LifecycleEvent event) = 0;

  protected:
    ~PlatformListener() = default;
};

class Platform {
  public:
    virtual ~Platform() = default;

    /// Opens the window (or page canvas) and a current GL context as DESC asks; LISTENER (which must
    /// outlive the open platform) gets every event until `close`. On failure nothing is left open.
    [[nodiscard]] virtual ClientResult open(const ClientDesc& desc, PlatformListener& listener) = 0;
    /// Releases the context and window; safe when not open.
    virtual void close() = 0;

    /// Hands the events that arrived since the last call to the listener (a platform that hands them on as
    /// they arrive has nothing left to hand).
    virtual void poll_events() = 0;
    /// Sleeps until an event arrives or MILLISECONDS pass, then hands on what arrived (a browser never sleeps).
    virtual void wait_events(int milliseconds) = 0;
    /// Calls FRAME once per displayed frame until it returns false (see the header for who owns the loop).
    virtual void run_frames(std::function<bool()> frame) = 0;
    /// Shows the frame just drawn (when DREW; a skipped frame leaves the last one on screen), then paces.
    virtual void present(bool drew) = 0;

    /// The drawing target's size in pixels, read now; event positions follow the size read last.
    virtual void read_drawable_size(int& width, int& height) = 0;
    /// The screen's pixels per inch (the desc's when it gave one); 0 when unknown.
    [[nodiscard]] virtual float pixels_per_inch() const = 0;
    /// The screen's unsafe edges in drawing pixels (the desc's, plus what the system reports).
    [[nodiscard]] virtual SafeInsets safe_insets() const = 0;
    /// The display's refresh rate in Hz; 0 when unknown.
    [[nodiscard]] virtual int refresh_rate() const = 0;

    /// Makes what was written to the data folder last (a no-op where a written file already does).
    virtual void store_data() = 0;
};

/// The platform this program was built for, closed.
[[nodiscard]] std::unique_ptr<Platform> make_platform();

} // namespace engine
