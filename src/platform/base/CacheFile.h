#pragma once
// Cache files: results that are slow to make (synthesised sounds, a baked navmesh) kept in a folder so a
// later launch loads them instead of making them again.
//
// A cache file holds one payload of bytes and the key of what made it: a `ContentHash` of every input
// (the recipes, the boxes and settings of a bake, a format version the maker bumps when its output
// changes). A read gives the payload only when the file is whole and its key is the one asked for: a
// missing file, one made from other inputs, a short or overlong file and one whose payload fails its
// checksum are told apart (`CacheStatus`) and give nothing, so the caller makes the result afresh and
// writes it again. A write goes to a temporary file beside the target, which then replaces the target
// in one rename: a reader (or a launch after a crash) sees the old file or the new one, never half of
// one. The checksum catches damage, not tampering: a cache is the game's own file in its own folder.
// Plain file I/O through std::filesystem, so it works wherever the data folder is a file system (the
// desktop, a phone, the browser's persisted one). Main thread or any one thread per file; no globals.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

/// FNV-1a over 64 bits: a fingerprint of inputs and payloads (not a defence against tampering).
class ContentHash {
  public:
    /// Adds BYTES in order.
    ContentHash& add_bytes(const void* bytes, size_t count);
    /// Adds TEXT's length, then its bytes (so "ab","c" and "a","bc" differ).
    ContentHash& add_text(std::string_view text);
    /// Adds VALUE's object representation; for types without padding (numbers, packed float structs).
    template <class T>
    requires std::is_trivially_copyable_v<T> ContentHash& add(const T& value) {
        static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>,
                      "padding bytes would make the hash depend on garbage: add the fields one by one");
        return add_bytes(&value, sizeof(T));
    }
    [[nodiscard]] uint64_t value() const { return m_state; }

  private:
    uint64_t m_state = 0xcbf29ce484222325ull;
};

/// What a read found.
enum class CacheStatus {
    HIT,     ///< whole, and made from the inputs asked for
    MISSING, ///< no such file (or it cannot be opened)
    STALE,   ///< whole, but made from other inputs or by another format
    DAMAGED, ///< not a cache file, cut short, too long, or its payload fails the checksum
};

/// The outcome of `read_cache_file`: the payload on a hit, else empty.
struct CacheRead {
    CacheStatus status = CacheStatus::MISSING;
    std::vector<std::byte> payload;
};

/// Reads FILE and checks it against KEY (see the header).
[[nodiscard]] CacheRead read_cache_file(const std::filesystem::path& file, uint64_t key);

/// Reads a cache file's payload piece by piece straight into the caller's buffers, so a payload of
/// megabytes (the sound bank) is not held twice: the header is checked at opening, the checksum by
/// `finish` once every byte was read. Trust nothing read before `finish` says HIT.
class CacheFileReader {
  public:
    /// Opens FILE and checks its header against KEY.
    CacheFileReader(const std::filesystem::path& file, uint64_t key);
    ~CacheFileReader();
    CacheFileReader(const CacheFileReader&) = delete;
    CacheFileReader& operator=(const CacheFileReader&) = delete;

    /// HIT while the payload may be read (the header is whole and made from KEY); else why not.
    [[nodiscard]] CacheStatus status() const { return m_status; }
    /// Payload bytes not read yet.
    [[nodiscard]] uint64_t remaining() const { return m_remaining; }
    /// Reads COUNT more payload bytes into OUT; false, and DAMAGED for good, past the end or on a read error.
    bool read(void* out, size_t count);
    template <class T>
    requires std::is_trivially_copyable_v<T>
    bool get(T& value) { return read(&value, sizeof(T)); }
    /// A text written by PayloadWriter::put_text, at most MAX_BYTES long.
    bool get_text(std::string& out, size_t max_bytes);
    /// HIT when every payload byte was read and the checksum holds; DAMAGED otherwise (or the status).
    [[nodiscard]] CacheStatus finish();

  private:
    struct State;
    std::unique_ptr<State> m_state;
    CacheStatus m_status = CacheStatus::MISSING;
    uint64_t m_remaining = 0;
};
/// Writes PAYLOAD under KEY to FILE (its folder made if missing) through a temporary file and a rename;
/// false, leaving any old FILE as it was, when the folder or the file cannot be written.
bool write_cache_file(const std::filesystem::path& file, uint64_t key, std::span<const std::byte> payload);
/// "hit", "missing", "stale" or "damaged", for log lines.
[[nodiscard]] std::string_view cache_status_name(CacheStatus status);

/// Appends plain values to a payload, in the machine's own byte order (a cache never leaves its device).
class PayloadWriter {
  public:
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void put(const T& value) { put_bytes(&value, sizeof(T)); }
    void put_bytes(const void* bytes, size_t count);
    void put_text(std::string_view text);
    [[nodiscard]] const std::vector<std::byte>& bytes() const { return m_bytes; }
    [[nodiscard]] std::vector<std::byte> take() { return std::move(m_bytes); }

  private:
    std::vector<std::byte> m_bytes;
};

/// Reads back what a PayloadWriter wrote; every read past the end fails and leaves `ok()` false for good.
class PayloadReader {
  public:
    explicit PayloadReader(std::span<const std::byte> bytes) : m_bytes(bytes) {}
    template <class T>
    requires std::is_trivially_copyable_v<T>
    bool get(T& value) { return get_bytes(&value, sizeof(T)); }
    bool get_bytes(void* out, size_t count);
    /// A text written by put_text, at most MAX_BYTES long.
    bool get_text(std::string& out, size_t max_bytes);
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] size_t remaining() const { return m_bytes.size() - m_offset; }

  private:
    std::span<const std::byte> m_bytes;
    size_t m_offset = 0;
    bool m_ok = true;
};

} // namespace engine
