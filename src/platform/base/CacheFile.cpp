#include "platform/base/CacheFile.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <system_error>

namespace engine {

namespace {

constexpr std::array<char, 8> MAGIC{'K', 'L', 'B', 'K', 'C', 'A', 'C', 'H'};
/// The layout of the header below; a file of another layout is stale, not damaged.
constexpr uint32_t FILE_FORMAT = 1;

struct Header {
    std::array<char, 8> magic = MAGIC;
    uint32_t format = FILE_FORMAT;
    uint32_t reserved = 0;
    uint64_t key = 0;
    uint64_t payload_size = 0;
    uint64_t payload_checksum = 0;
};
static_assert(sizeof(Header) == 40 && std::has_unique_object_representations_v<Header>);

// FNV-1a's step over whole 8-byte words: eight times fewer steps than byte by byte, so a bank of a few
// megabytes is checked in about a millisecond; it still catches any changed, cut or shifted byte.
uint64_t checksum_of(std::span<const std::byte> payload) {
    constexpr uint64_t PRIME = 0x100000001b3ull;
    uint64_t state = 0xcbf29ce484222325ull ^ payload.size();
    const size_t words = payload.size() / sizeof(uint64_t);
    for (size_t i = 0; i < words; ++i) {
        uint64_t word = 0;
        std::memcpy(&word, payload.data() + i * sizeof(uint64_t), sizeof(word));
        state = (state ^ word) * PRIME;
        state ^= state >> 29; // the multiply only carries upwards: fold the high bits back
    }
    const size_t tail = payload.size() - words * sizeof(uint64_t);
    return ContentHash().add(state).add_bytes(payload.data() + words * sizeof(uint64_t), tail).value();
}

/// A name beside FILE that no other writer (thread or process) uses at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
    static std::atomic<uint64_t> made{0};
    std::filesystem::path temporary = file;
    temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".tmp";
    return temporary;
}

} // namespace

ContentHash& ContentHash::add_bytes(const void* bytes, size_t count) {
    constexpr uint64_t PRIME = 0x100000001b3ull;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        m_state = (m_state ^ p[i]) * PRIME;
    }
    return *this;
}

ContentHash& ContentHash::add_text(std::string_view text) {
    add(static_cast<uint64_t>(text.size()));
    return add_bytes(text.data(), text.size());
}

CacheRead read_cache_file(const std::filesystem::path& file, uint64_t key) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return {CacheStatus::MISSING, {}};
    }
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return {CacheStatus::MISSING, {}};
    }
    const std::streamoff file_size = in.tellg();
    in.seekg(0);
    Header header;
    if (file_size < static_cast<std::streamoff>(sizeof(Header)) ||
        !in.read(reinterpret_cast<char*>(&header), sizeof(Header)) || header.magic != MAGIC) {
        return {CacheStatus::DAMAGED, {}};
    }
    if (header.format != FILE_FORMAT) {
        return {CacheStatus::STALE, {}};
    }
    if (header.payload_size != static_cast<uint64_t>(file_size) - sizeof(Header)) {
        return {CacheStatus::DAMAGED, {}};
    }
    if (header.key != key) {
        return {CacheStatus::STALE, {}};
    }
    std::vector<std::byte> payload(static_cast<size_t>(header.payload_size));
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())) ||
        checksum_of(payload) != header.payload_checksum) {
        return {CacheStatus::DAMAGED, {}};
    }
    return {CacheStatus::HIT, std::move(payload)};
}

bool write_cache_file(const std::filesystem::path& file, uint64_t key, std::span<const std::byte> payload) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return false;
        }
    }
    const Header header{.key = key, .payload_size = payload.size(), .payload_checksum = checksum_of(payload)};
    const std::filesystem::path temporary = temporary_beside(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

std::string_view cache_status_name(CacheStatus status) {
    switch (status) {
    case CacheStatus::HIT:
        return "hit";
    case CacheStatus::MISSING:
        return "missing";
    case CacheStatus::STALE:
        return "stale";
    case CacheStatus::DAMAGED:
        return "damaged";
    }
    return "unknown";
}

void PayloadWriter::put_bytes(const void* bytes, size_t count) {
    const auto* first = static_cast<const std::byte*>(bytes);
    m_bytes.insert(m_bytes.end(), first, first + count);
}

void PayloadWriter::put_text(std::string_view text) {
    put(static_cast<uint64_t>(text.size()));
    put_bytes(text.data(), text.size());
}

bool PayloadReader::get_bytes(void* out, size_t count) {
    if (!m_ok || count > remaining()) {
        m_ok = false;
        return false;
    }
    std::memcpy(out, m_bytes.data() + m_offset, count);
    m_offset += count;
    return true;
}

bool PayloadReader::get_text(std::string& out, size_t max_bytes) {
    uint64_t size = 0;
    if (!get(size) || size > max_bytes || size > remaining()) {
        m_ok = false;
        return false;
    }
    out.resize(static_cast<size_t>(size));
    return get_bytes(out.data(), out.size());
}

} // namespace engine
