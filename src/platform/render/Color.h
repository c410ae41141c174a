#pragma once
// Colours as four floats (red, green, blue, alpha, each nominally 0 to 1), as materials and the client
// use them, with conversions to and from 8-bit values and hex text.
//
// Values are not clamped when stored (an emissive tint may exceed 1); conversion to 8-bit rounds and
// clamps each channel, round(c × 255) in 0..255. Parsing hex text is for authored values: a malformed
// string gives an empty result and the caller decides what to do. No colour spaces: values are used as
// given (the client treats them as already in display space).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    /// Channels, nominally 0 to 1; a new colour is opaque white.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    /// From 8-bit channels (0 to 255).
    static constexpr Color from_bytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    /// From a packed 0xRRGGBBAA value, for colours written in code.
    static constexpr Color from_rgba32(uint32_t rgba) {
        return from_bytes(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
    }
    /// From "#RRGGBB", "#RRGGBBAA", "RRGGBB" or "RRGGBBAA" (either case); empty when malformed.
    static std::optional<Color> from_hex(std::string_view text);

    /// Each channel as round(c × 255) clamped to 0..255.
    [[nodiscard]] std::array<uint8_t, 4> to_bytes() const;
    /// The same colour with alpha replaced.
    [[nodiscard]] constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    /// Each channel multiplied by S (alpha kept).
    [[nodiscard]] constexpr Color scaled(float s) const { return {r * s, g * s, b * s, a}; }
    constexpr bool operator==(const Color&) const = default;

    /// Common colours.
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

/// Channel-wise interpolation, T not clamped.
constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace engine
