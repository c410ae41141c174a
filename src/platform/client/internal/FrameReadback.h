#pragma once
// Reading a drawn frame back from the GL, and writing it as a PNG file: what a screenshot is, on every
// platform. Needs the GL context current and the frame still in the back buffer (before it is shown).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::client_internal {

/// The WIDTH × HEIGHT frame in the GL's back buffer as RGBA, top row first, every pixel opaque.
[[nodiscard]] std::vector<uint8_t> read_back_frame(int width, int height);

/// Writes PIXELS (RGBA, top row first, WIDTH × HEIGHT) to FILE as PNG; false when it cannot.
[[nodiscard]] bool write_png(const std::filesystem::path& file, const std::vector<uint8_t>& pixels, int width,
                             int height);

} // namespace engine::client_internal
