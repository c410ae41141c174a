#pragma once
// A fingerprint of what a frame would show: the scene's draw list (camera, lighting, every instance's
// place and pose, materials' colours, shadows), the world labels and the interface's quads. Two frames
// with the same fingerprint look the same, so a client asked to draw only changes can skip the second
// (no drawing, no swap). A 64-bit FNV-1a hash: a collision would cost one frame not drawn.
//
// A character's breath counts in steps of BREATHE_STEP_PIXELS on screen, not by its exact depth: an
// idle character lifts its chest by two or three pixels a second, and redrawing the whole screen for
// every hundredth of a pixel of that would never let a showcase rest. So a breathing character draws a
// few times a second, each time in its exact pose of that moment.

#include "platform/client/internal/QuadBatch.h"
#include "platform/render/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {
class World;
}

namespace engine::client_internal {

class FrameLook {
  public:
    /// On-screen rise of a breathing upper body that counts as a change, pixels.
    static constexpr float BREATHE_STEP_PIXELS = 0.5f;

    /// Adds the scene drawn from LIST (with WORLD's world-space labels).
    void add_scene(World& world, const DrawList& list);
    /// Adds the interface's quads.
    void add_interface(const QuadBatch& quads);
    /// Adds the drawing target's size.
    void add_size(int width, int height);
    [[nodiscard]] uint64_t value() const { return m_hash; }

  private:
    void add_bytes(const void* data, size_t size);
    template <class T> void add(const T& value) { add_bytes(&value, sizeof(T)); }
    void add_text(std::string_view text);

    uint64_t m_hash = 1469598103934665603ull;
};

} // namespace engine::client_internal
