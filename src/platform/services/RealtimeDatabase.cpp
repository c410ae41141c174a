/*
 * Decides whether text can serve as a database path by cutting it at each "/" and putting every
 * segment through the same byte-by-byte test that a single key gets.
 */
#include "platform/services/RealtimeDatabase.h"

namespace engine {

namespace {

// Longest segment the hosted protocol accepts.
constexpr size_t MAX_KEY_BYTES = 768;

// Bytes from 0x80 up pass, so UTF-8 text is accepted in keys.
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
    return true;
}

bool is_database_path(std::string_view path) {
    if (path.empty()) {
        return true;
    }
    size_t begin = 0;
    // The `<=` lets a trailing "/" yield one last empty segment, which is refused: for "a/" begin
    // reaches 2, equal to the size, and substr(2, 0) is empty.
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
