/*
 * Checks database keys and paths byte by byte, with no shared state. A path is cut at its slashes
 * and the segments go through the key check: length first, then forbidden bytes, then UTF-8 form.
 * The first failure ends the check with false.
 */
#include "platform/services/RealtimeDatabase.h"

#include <cstdint>

namespace engine {

namespace {

// Longest segment the hosted protocol accepts.
constexpr size_t MAX_KEY_BYTES = 768;

// Bytes from 0x80 up pass here and are left to is_utf8. Refusing '.' also rules out the segments
// "." and "..".
bool allowed_key_byte(unsigned char c) {
    if (c < 0x20 || c == 0x7f) {
        return false;
    }
    switch (c) {
    case '.':
    case '$':
    case '#':
    case '[':
    case ']':
    case '/':
    case '%':
    case '?':
    case '\\':
        return false;
    default:
        return true;
    }
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF. A key that is not
// could be stored but never sent back as JSON.
bool is_utf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
            code = byte & 0x1fu;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
            code = byte & 0x0fu;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
            code = byte & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0u) != 0x80u) {
                return false;
            }
            code = (code << 6) | (next & 0x3fu);
        }
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: E0 80 80 has length 3 and decodes to 0, below
        // 0x800, so it is refused as overlong.
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

bool is_database_key(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY_BYTES) {
        return false;
    }
    for (const char c : key) {
        if (!allowed_key_byte(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return is_utf8(key);
}

bool is_database_path(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    size_t begin = 0;
    // The <= gives a trailing "/" its empty last segment: for "a/" begin reaches 2, equal to the
    // size, and the empty key is refused. For "a" begin goes to 2, past size 1, and the loop ends.
    while (begin <= path.size()) {
        const size_t end = std::min(path.find('/', begin), path.size());
        if (!is_database_key(path.substr(begin, end - begin))) {
            return false;
        }
        begin = end + 1;
    }
    return true;
}

} // namespace engine
