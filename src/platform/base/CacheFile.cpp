/*
 * Writes and reads files made of a fixed header followed by one payload. Opening a reader judges
 * the header alone; each read then feeds a running checksum, and only the final step compares that
 * with the header's. Reading a whole file at once goes through the same reader, while writing
 * computes the checksum in one piece, so both ways of feeding it must agree. The payload writer
 * and reader work purely in memory and share one convention for texts: a 64-bit length, then the
 * bytes.
 */
#include "platform/base/CacheFile.h"

#include <array>
#include <atomic>
#include <fstream>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::array<char, 8> MAGIC{'K', 'L', 'B', 'K', 'C', 'A', 'C', 'H'};
/// The layout of the header below; a file of another layout is stale, not damaged.
constexpr uint32_t FILE_FORMAT = 1;

// Written and read as raw bytes, so the order and sizes of the fields are the file's layout; a
// change to them needs a new FILE_FORMAT.
struct Header {
    std::array<char, 8> magic = MAGIC;
    uint32_t format = FILE_FORMAT;
    uint32_t reserved = 0;
    uint64_t key = 0;
    uint64_t payload_size = 0;
    uint64_t payload_checksum = 0;
};
// 8 + 4 + 4 + 8 + 8 + 8 = 40 bytes: no padding, so no undefined bytes reach the file.
static_assert(sizeof(Header) == 40 && std::has_unique_object_representations_v<Header>);

// FNV-1a's step over whole 8-byte words: eight times fewer steps than byte by byte, so a bank of a few
// megabytes is checked in about a millisecond; it still catches any changed, cut or shifted byte. Fed
// piece by piece (a word may straddle two pieces), with the payload's size known from the start.
class PayloadChecksum {
  public:
    explicit PayloadChecksum(uint64_t size) : m_state(0xcbf29ce484222325ull ^ size) {}
    void add(const std::byte* bytes, size_t count) {
        // Tops up a word that an earlier piece left unfinished. Pieces of 4 and 8 bytes give the
        // same as one of 12: 4 are carried, the next 4 complete the word, and the last 4 are
        // carried again.
        while (count > 0 && m_carried > 0) {
            m_carry[m_carried++] = *bytes++;
            --count;
            if (m_carried == m_carry.size()) {
                step(m_carry.data());
                m_carried = 0;
            }
        }
        // If bytes are left here the carry is empty, so whole words can be taken straight from the
        // input.
        for (; count >= sizeof(uint64_t); bytes += sizeof(uint64_t), count -= sizeof(uint64_t)) {
            step(bytes);
        }
        // At most 7 bytes remain and the carry is empty, so it cannot overflow.
        for (; count > 0; --count) {
            m_carry[m_carried++] = *bytes++;
        }
    }
    // The up to 7 carried bytes are mixed in one by one. The state itself is not changed.
    [[nodiscard]] uint64_t value() const {
        return ContentHash().add(m_state).add_bytes(m_carry.data(), m_carried).value();
    }

  private:
    void step(const std::byte* word_bytes) {
        constexpr uint64_t PRIME = 0x100000001b3ull;
        uint64_t word = 0;
        // Copied because a piece may start at an address not aligned for a 64-bit word.
        std::memcpy(&word, word_bytes, sizeof(word));
        m_state = (m_state ^ word) * PRIME;
        m_state ^= m_state >> 29; // the multiply only carries upwards: fold the high bits back
    }

    uint64_t m_state;
    std::array<std::byte, sizeof(uint64_t)> m_carry{};
    size_t m_carried = 0;
};

uint64_t checksum_of(std::span<const std::byte> payload) {
    PayloadChecksum checksum(payload.size());
    checksum.add(payload.data(), payload.size());
    return checksum.value();
}

/// A name beside FILE that no other writer (thread or process) uses at the same time.
std::filesystem::path temporary_beside(const std::filesystem::path& file) {
    // The process id keeps processes apart and the counter keeps threads apart, as in
    // "sound_bank.cache.1234-0.tmp". Staying in the target's folder keeps the later rename within
    // one folder.
    static std::atomic<uint64_t> made{0};
    std::filesystem::path temporary = file;
    temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(made++) + ".tmp";
    return temporary;
}

} // namespace

// Only the sequence of bytes counts, not how it is split over calls, which is why texts need their
// length added.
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

// The checksum is optional because it is seeded with the payload's size, known only once the
// header is accepted.
struct CacheFileReader::State {
    std::ifstream in;
    Header header;
    std::optional<PayloadChecksum> checksum;
};

CacheFileReader::CacheFileReader(const std::filesystem::path& file, uint64_t key) : m_state(std::make_unique<State>()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return; // MISSING
    }
    std::ifstream& in = m_state->in;
    // Opened at the end, so that tellg gives the file's size.
    in.open(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return;
    }
    const std::streamoff file_size = in.tellg();
    in.seekg(0);
    Header& header = m_state->header;
    // The order matters. The format is judged before the size and key, whose places another layout
    // may change; the size is judged before the key, so a cut file counts as damaged even when it
    // was made from other inputs.
    if (file_size < static_cast<std::streamoff>(sizeof(Header)) ||
        !in.read(reinterpret_cast<char*>(&header), sizeof(Header)) || header.magic != MAGIC) {
        m_status = CacheStatus::DAMAGED;
    } else if (header.format != FILE_FORMAT) {
        m_status = CacheStatus::STALE;
    } else if (header.payload_size != static_cast<uint64_t>(file_size) - sizeof(Header)) {
        m_status = CacheStatus::DAMAGED;
    } else if (header.key != key) {
        m_status = CacheStatus::STALE;
    } else {
        m_status = CacheStatus::HIT;
        m_remaining = header.payload_size;
        m_state->checksum.emplace(header.payload_size);
    }
}

// Defined here because unique_ptr can only delete a State whose definition is visible.
CacheFileReader::~CacheFileReader() = default;

bool CacheFileReader::read(void* out, size_t count) {
    if (m_status != CacheStatus::HIT) {
        return false;
    }
    // Once DAMAGED, the status does not return to HIT, so a caller may skip checks on single reads
    // and rely on `finish`.
    if (count > m_remaining || !m_state->in.read(static_cast<char*>(out), static_cast<std::streamsize>(count))) {
        m_status = CacheStatus::DAMAGED;
        return false;
    }
    m_state->checksum->add(static_cast<const std::byte*>(out), count);
    m_remaining -= count;
    return true;
}

bool CacheFileReader::get_text(std::string& out, size_t max_bytes) {
    uint64_t size = 0;
    if (!get(size)) {
        return false;
    }
    // Checked before the resize, so a damaged length cannot ask for a huge allocation.
    if (size > max_bytes || size > m_remaining) {
        m_status = CacheStatus::DAMAGED;
        return false;
    }
    out.resize(static_cast<size_t>(size));
    return read(out.data(), out.size());
}

CacheStatus CacheFileReader::finish() {
    // Unread bytes count as damage, so a caller must read the payload to its end. The checksum
    // exists only after a HIT, which is why the status is tested first.
    if (m_status == CacheStatus::HIT &&
        (m_remaining != 0 || m_state->checksum->value() != m_state->header.payload_checksum)) {
        m_status = CacheStatus::DAMAGED;
    }
    return m_status;
}

CacheRead read_cache_file(const std::filesystem::path& file, uint64_t key) {
    CacheFileReader in(file, key);
    if (in.status() != CacheStatus::HIT) {
        return {in.status(), {}};
    }
    // The constructor matched this size with the file's real one, so a false size in the header
    // cannot inflate the allocation.
    std::vector<std::byte> payload(static_cast<size_t>(in.remaining()));
    in.read(payload.data(), payload.size());
    const CacheStatus status = in.finish();
    return {status, status == CacheStatus::HIT ? std::move(payload) : std::vector<std::byte>{}};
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
        // Closing flushes the last bytes, so a full disk shows up in the check below, before the
        // old file is replaced. That check also catches a failed open or write.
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
    // Reached only by a value outside the enumeration.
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
    // Compared with what is left rather than by adding to the offset, which could overflow. A
    // failed read leaves the offset where it was.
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
    // A refused length leaves OUT untouched and, through m_ok, makes later reads fail too.
    if (!get(size) || size > max_bytes || size > remaining()) {
        m_ok = false;
        return false;
    }
    out.resize(static_cast<size_t>(size));
    return get_bytes(out.data(), out.size());
}

} // namespace engine
