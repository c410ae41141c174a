#pragma once
// What the client's last frame cost, for tests and benchmarks: draw calls, triangles, instances and
// world labels. Plain data, filled in while the frame is drawn and reset at the start of the next.

#include <cstddef>

namespace engine {

/// What one frame cost.
struct DrawStats {
    int draw_calls = 0;   ///< GL draw calls, scene and interface
    size_t triangles = 0; ///< scene triangles submitted
    size_t instances = 0; ///< scene instances drawn
    size_t labels = 0;    ///< world labels drawn
};

} // namespace engine
