/*
 * Copies the drawn frame out of the GL, turns it upright and opaque, and encodes such pixels as a
 * PNG.
 */
#include "platform/client/internal/FrameReadback.h"

#include "platform/client/internal/Gl.h"

#include <algorithm>
#include <stb/stb_image_write.h>

namespace engine::client_internal {

std::vector<uint8_t> read_back_frame(int width, int height) {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottom_up(row * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<uint8_t> pixels(bottom_up.size());
    for (int y = 0; y < height; ++y) {
        // glReadPixels puts the bottom row first, so rows swap ends: with height 3, output row 0
        // comes from row 2.
        std::copy_n(&bottom_up[size_t(height - 1 - y) * row], row, &pixels[size_t(y) * row]);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255; // the frame is opaque whatever alpha blending left in the target
    }
    return pixels;
}

bool write_png(const std::filesystem::path& file, const std::vector<uint8_t>& pixels, int width, int height) {
    // The last argument is the bytes per row, so rows must be tightly packed.
    return stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

} // namespace engine::client_internal
