/*
 * Turns authored hex text into float colours and float colours back into bytes, rejecting
 * malformed text and clamping out-of-range channels.
 */
#include "platform/render/Color.h"

#include <cmath>

namespace engine {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

uint8_t to_byte(float channel) {
    const float scaled = std::round(channel * 255.0f);
    // Written as a negation because NaN fails every comparison; casting NaN or a negative value to
    // uint8_t would be undefined.
    if (!(scaled > 0.0f)) {
        return 0; // also NaN
    }
    return scaled >= 255.0f ? uint8_t(255) : uint8_t(scaled);
}
} // namespace

std::optional<Color> Color::from_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hex_digit(text[i]);
        const int low = hex_digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one byte: "8F" is 8 * 16 + 15 = 143.
        bytes[i / 2] = uint8_t(high * 16 + low);
    }
    return from_bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::array<uint8_t, 4> Color::to_bytes() const {
    return {to_byte(r), to_byte(g), to_byte(b), to_byte(a)};
}

} // namespace engine
