/*
 * Turns one frame's setting changes into self-checking binary records, appends them to a file and
 * reads whole records back. Writing runs from `append` through `record_of` and `put_change` into
 * one buffer; reading runs from `read` through `next_payload`, which checks a record's header, to
 * `record_in`, which decodes its payload. Both paths must agree on field order and widths. Within
 * an instance, `make`, `append`, `clear` and `remove_if_empty` share the descriptor and the flag
 * for held records without a lock, so calls on one instance must not overlap.
 */
#include "platform/settings/internal/SettingsFrameLog.h"

#include "platform/base/StdCompat.h" // std::bit_cast

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::array<char, 4> MAGIC{'K', 'L', 'F', 'R'};
// The values go to disk as one byte each, so reordering them would misread a file left by an
// earlier run.
enum class ChangeKind : uint8_t { INTEGER, FLOAT, STRING, DELETED };

// The length goes into the starting state and each byte is mixed in before the multiplication, so
// the result depends on the order of the bytes as well as their values.
uint64_t checksum_of(std::string_view bytes) {
    uint64_t state = 0xcbf29ce484222325ull ^ bytes.size();
    for (const char byte : bytes) {
        state = (state ^ static_cast<unsigned char>(byte)) * 0x100000001b3ull;
    }
    return state;
}

// Little-endian whatever the machine, so that a file outlives a move to another one.
void put_unsigned(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

void put_text(std::string& out, std::string_view text) {
    put_unsigned(out, text.size(), 4);
    out += text;
}

// Layout: kind (1 byte), key length (4), key, then the value, which a deletion leaves out.
// `change_of` reads the fields in this same order. The key "hp" set to the integer 5 takes 1 + 4 +
// 2 + 4 = 11 bytes.
void put_change(std::string& out, const SettingsFrameLog::Change& change) {
    const auto& [key, value] = change;
    if (!value) {
        put_unsigned(out, static_cast<uint8_t>(ChangeKind::DELETED), 1);
        put_text(out, key);
    } else if (const int32_t* integer = std::get_if<int32_t>(&*value)) {
        put_unsigned(out, static_cast<uint8_t>(ChangeKind::INTEGER), 1);
        put_text(out, key);
        put_unsigned(out, static_cast<uint32_t>(*integer), 4);
    } else if (const float* real = std::get_if<float>(&*value)) {
        put_unsigned(out, static_cast<uint8_t>(ChangeKind::FLOAT), 1);
        put_text(out, key);
        // The float's bits are stored rather than a text form, so the value comes back exactly.
        put_unsigned(out, std::bit_cast<uint32_t>(*real), 4);
    } else {
        put_unsigned(out, static_cast<uint8_t>(ChangeKind::STRING), 1);
        put_text(out, key);
        put_text(out, std::get<std::string>(*value));
    }
}

// The payload is built first because its size and checksum stand before it. With the 11-byte
// change above, the payload is 8 + 4 + 11 = 23 bytes and the record 4 + 4 + 8 + 23 = 39.
std::string record_of(const SettingsFrameLog::Changes& changes, uint64_t sequence) {
    std::string payload;
    put_unsigned(payload, sequence, 8);
    put_unsigned(payload, changes.size(), 4);
    for (const SettingsFrameLog::Change& change : changes) {
        put_change(payload, change);
    }
    std::string record(MAGIC.begin(), MAGIC.end());
    put_unsigned(record, payload.size(), 4);
    put_unsigned(record, checksum_of(payload), 8);
    return record + payload;
}

// Reads what `put_*` wrote; every read fails once the bytes run out.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    [[nodiscard]] bool at_end() const { return m_position == m_bytes.size(); }
    std::optional<uint64_t> unsigned_of(int bytes) {
        // The position never passes the end, so this subtraction cannot wrap.
        if (m_bytes.size() - m_position < static_cast<size_t>(bytes)) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<uint64_t>(static_cast<unsigned char>(m_bytes[m_position++])) << (8 * i);
        }
        return value;
    }
    std::optional<std::string_view> bytes_of(uint64_t count) {
        // Comparing with what remains, instead of adding COUNT to the position, keeps a huge count
        // from a damaged file from overflowing.
        if (m_bytes.size() - m_position < count) {
            return std::nullopt;
        }
        const std::string_view bytes = m_bytes.substr(m_position, count);
        m_position += count;
        return bytes;
    }
    std::optional<std::string> text() {
        const std::optional<uint64_t> size = unsigned_of(4);
        const std::optional<std::string_view> bytes = size ? bytes_of(*size) : std::nullopt;
        return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
    }

  private:
    std::string_view m_bytes;
    size_t m_position = 0;
};

// Gives none when the bytes run out or the kind is unknown: an unknown kind matches no case and
// leaves the value empty, like a value cut short.
std::optional<SettingsFrameLog::Change> change_of(Reader& reader) {
    const std::optional<uint64_t> kind = reader.unsigned_of(1);
    std::optional<std::string> key = reader.text();
    if (!kind || !key) {
        return std::nullopt;
    }
    std::optional<SettingValue> value;
    switch (static_cast<ChangeKind>(*kind)) {
    case ChangeKind::DELETED:
        return SettingsFrameLog::Change{std::move(*key), std::nullopt};
    case ChangeKind::INTEGER:
        if (const auto bits = reader.unsigned_of(4)) {
            value = static_cast<int32_t>(static_cast<uint32_t>(*bits));
        }
        break;
    case ChangeKind::FLOAT:
        if (const auto bits = reader.unsigned_of(4)) {
            value = std::bit_cast<float>(static_cast<uint32_t>(*bits));
        }
        break;
    case ChangeKind::STRING:
        if (std::optional<std::string> text = reader.text()) {
            value = std::move(*text);
        }
        break;
    }
    if (!value) {
        return std::nullopt;
    }
    return SettingsFrameLog::Change{std::move(*key), std::move(value)};
}

// Decodes a payload whose checksum already matched. The strings are copied out, so the record does
// not depend on the buffer it was read from.
std::optional<SettingsFrameLog::Record> record_in(std::string_view payload) {
    Reader reader(payload);
    const std::optional<uint64_t> sequence = reader.unsigned_of(8);
    const std::optional<uint64_t> count = reader.unsigned_of(4);
    if (!sequence || !count) {
        return std::nullopt;
    }
    SettingsFrameLog::Record record{.sequence = *sequence, .changes = {}};
    // Nothing is reserved from the count, so a wrong one costs no memory: the first change that
    // cannot be read ends the loop.
    for (uint64_t i = 0; i < *count; ++i) {
        std::optional<SettingsFrameLog::Change> change = change_of(reader);
        if (!change) {
            return std::nullopt;
        }
        record.changes.push_back(std::move(*change));
    }
    // Bytes left after the last change mean that the count and the content disagree, so the whole
    // record is refused.
    return reader.at_end() ? std::optional(std::move(record)) : std::nullopt;
}

// The next record's payload, or none at the end or at a record that is not whole.
std::optional<std::string_view> next_payload(Reader& reader) {
    const std::optional<std::string_view> magic = reader.bytes_of(MAGIC.size());
    if (!magic || *magic != std::string_view(MAGIC.data(), MAGIC.size())) {
        return std::nullopt;
    }
    const std::optional<uint64_t> size = reader.unsigned_of(4);
    const std::optional<uint64_t> checksum = reader.unsigned_of(8);
    const std::optional<std::string_view> payload = size && checksum ? reader.bytes_of(*size) : std::nullopt;
    if (!payload || checksum_of(*payload) != *checksum) {
        return std::nullopt;
    }
    return payload;
}

} // namespace

std::filesystem::path SettingsFrameLog::beside(const std::filesystem::path& database, int index) {
    // Appending to the path adds no separator: "game.db" becomes "game.db-frames" for index 0 and
    // "game.db-frames2" for any other index.
    std::filesystem::path file = database;
    file += index == 0 ? "-frames" : "-frames2";
    return file;
}

std::vector<SettingsFrameLog::Record> SettingsFrameLog::read(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // The reader and the payloads only view `bytes`, which must stay alive and unchanged through
    // the loop.
    Reader reader(bytes);
    std::vector<Record> records;
    while (const std::optional<std::string_view> payload = next_payload(reader)) {
        std::optional<Record> record = record_in(*payload);
        if (!record) {
            break;
        }
        records.push_back(std::move(*record));
    }
    return records;
}

// Closes the descriptor only; the file stays on disk for a later `read`.
SettingsFrameLog::~SettingsFrameLog() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool SettingsFrameLog::make() {
    if (m_descriptor < 0) {
        // Without O_TRUNC, records from an earlier run survive the opening. O_APPEND puts each
        // write at the file's current end, so after `clear` the next record starts at offset 0
        // rather than behind a gap of zeros.
        m_descriptor = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    return m_descriptor >= 0;
}

void SettingsFrameLog::remove_if_empty() {
    // A file this object never opened is left alone, as is one that may still hold records.
    if (m_descriptor >= 0 && !m_holds_records) {
        ::close(m_descriptor);
        // Keeps the destructor from closing the same descriptor twice, and lets a later `make`
        // open the file anew.
        m_descriptor = -1;
        std::error_code error;
        std::filesystem::remove(m_file, error);
    }
}

bool SettingsFrameLog::append(const Changes& changes, uint64_t sequence) {
    if (!make()) {
        return false;
    }
    const std::string record = record_of(changes, sequence);
    // Set before the write, so that even a failed or partial one makes `clear` truncate the file.
    m_holds_records = true;
    // One call, so that a killed process leaves the whole record or none; a record cut short by anything
    // else fails its checksum and is left out on reading.
    const ssize_t written = ::write(m_descriptor, record.data(), record.size());
    if (written == static_cast<ssize_t>(record.size())) {
        m_size += record.size();
        return true;
    }
    if (written > 0) {
        // A part of a record would hide every record after it; if even this fails, reading stops there.
        [[maybe_unused]] const int cut = ::ftruncate(m_descriptor, static_cast<off_t>(m_size));
    }
    return false;
}

bool SettingsFrameLog::clear() {
    if (!m_holds_records) {
        return true;
    }
    // There is no descriptor yet when the records came from an earlier run and nothing has opened
    // the file since. It is opened without O_CREAT, so a missing file is not made here.
    if (m_descriptor < 0) {
        m_descriptor = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    // The flag drops only once the truncation succeeded; after a failure a later call tries again.
    // The descriptor stays open, so the next append needs no opening.
    if (m_descriptor >= 0 && ::ftruncate(m_descriptor, 0) == 0) {
        m_holds_records = false;
        m_size = 0;
    }
    return !m_holds_records;
}

} // namespace engine
