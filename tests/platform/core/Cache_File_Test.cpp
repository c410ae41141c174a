// Cache files give back their payload only when whole and made from the inputs asked for; anything else
// is told apart and gives nothing, and a write replaces the file in one step.

#include "platform/base/CacheFile.h"
#include "platform/base/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::CacheStatus;

// Gives one byte per character and adds no terminator, so "old" becomes three bytes and an empty
// text becomes an empty payload.
std::vector<std::byte> bytes_of(const std::string& text) {
    std::vector<std::byte> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

// Reads in binary mode so the string has one character per byte on disk; the tests below cut and
// change the file at byte offsets.
std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the next read. Truncating drops the old tail when the new text is shorter.
void write_text(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Stands for the inputs a payload was made from. The tests ask with KEY + 1 to play the part of
// other inputs, which must read as STALE.
constexpr uint64_t KEY = 0x1234abcdull;

TEST(CacheFile, AReadTellsAWholeFileFromAStaleMissingOrDamagedOne) {
    const engine::TemporaryFolder folder("kalabalik-cache-test");
    const std::vector<std::byte> payload = bytes_of("the bank's clips, or a navmesh tile, 0123456789");
    // The "cache" subfolder does not exist yet, so the first write also has to make it.
    const std::filesystem::path file = folder / "cache" / "thing.cache";
    ASSERT_TRUE(engine::write_cache_file(file, KEY, payload)) << "the folder is made";
    // The intact bytes, kept in memory so that each case can start from them and cut or change
    // them by offset.
    const std::string whole = file_text(file);
    struct Case {
        const char* what;
        std::function<void()> spoil;
        uint64_t key;
        CacheStatus expected;
    };
    // Changes the lowest bit of one byte and keeps the length, so a size check alone cannot notice
    // it.
    const auto flip = [&](size_t at) {
        std::string text = whole;
        text[at] = static_cast<char>(text[at] ^ 0x01);
        write_text(file, text);
    };
    // Most rows damage the bytes and keep the key. The second row does the opposite: the file is
    // whole and the key differs, which must read as STALE, not DAMAGED.
    const Case cases[] = {
        {"whole", [] {}, KEY, CacheStatus::HIT},
        {"made from other inputs", [] {}, KEY + 1, CacheStatus::STALE},
        {"gone", [&] { std::filesystem::remove(file); }, KEY, CacheStatus::MISSING},
        {"empty", [&] { write_text(file, ""); }, KEY, CacheStatus::DAMAGED},
        {"cut inside the header", [&] { write_text(file, whole.substr(0, 20)); }, KEY, CacheStatus::DAMAGED},
        {"cut inside the payload", [&] { write_text(file, whole.substr(0, whole.size() - 5)); }, KEY,
         CacheStatus::DAMAGED},
        {"a byte too long", [&] { write_text(file, whole + "x"); }, KEY, CacheStatus::DAMAGED},
        {"a payload byte changed", [&] { flip(whole.size() - 10); }, KEY, CacheStatus::DAMAGED},
        {"the last byte changed", [&] { flip(whole.size() - 1); }, KEY, CacheStatus::DAMAGED},
        {"not a cache file", [&] { flip(0); }, KEY, CacheStatus::DAMAGED},
        {"another header layout", [&] { flip(8); }, KEY, CacheStatus::STALE},
        {"a folder in its place",
         [&] {
             // The file has to go first, because a directory cannot be created over a plain file
             // of the same name.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         KEY, CacheStatus::MISSING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the last case left, be it a file, a folder or nothing, so the order of
        // the cases does not matter.
        std::filesystem::remove_all(file);
        write_text(file, whole);
        c.spoil();
        const engine::CacheRead read = engine::read_cache_file(file, c.key);
        EXPECT_EQ(engine::cache_status_name(read.status), engine::cache_status_name(c.expected));
        // Any status other than HIT must come with an empty payload, so a caller cannot pick up
        // half-read or outdated bytes.
        EXPECT_EQ(read.payload, c.expected == CacheStatus::HIT ? payload : std::vector<std::byte>{});
    }
}

TEST(CacheFile, AWriteReplacesTheFileAtOnceAndLeavesNothingBeside) {
    const engine::TemporaryFolder folder("kalabalik-cache-test");
    const std::filesystem::path file = folder / "thing.cache";
    ASSERT_TRUE(engine::write_cache_file(file, KEY, bytes_of("old")));
    // The second write uses another key and a longer payload, so the reads below can tell which of
    // the two writes the file holds.
    ASSERT_TRUE(engine::write_cache_file(file, KEY + 1, bytes_of("a longer new payload")));
    EXPECT_EQ(engine::read_cache_file(file, KEY).status, CacheStatus::STALE);
    EXPECT_EQ(engine::read_cache_file(file, KEY + 1).payload, bytes_of("a longer new payload"));
    EXPECT_TRUE(engine::write_cache_file(file, KEY, {})) << "an empty payload is a payload";
    // The status is checked here because an empty payload is also what a failed read gives back.
    EXPECT_EQ(engine::read_cache_file(file, KEY).status, CacheStatus::HIT);
    // All three writes used the same name, so one entry is expected in the folder.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";

    // A folder that cannot be made: the write fails and the old file stays as it was.
    write_text(folder / "plain_file", "x");
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created.
    EXPECT_FALSE(engine::write_cache_file(folder / "plain_file" / "inside.cache", KEY, bytes_of("y")));
    EXPECT_EQ(file_text(folder / "plain_file"), "x");
}

TEST(CacheFile, APayloadReadInPiecesIsCheckedAsAWhole) {
    const engine::TemporaryFolder folder("kalabalik-cache-test");
    const std::filesystem::path file = folder / "thing.cache";
    std::string text;
    for (int i = 0; i < 100; ++i) {
        // The letters run through the alphabet and repeat after 26, so pieces put back at a wrong
        // offset show up in the comparison.
        text += static_cast<char>('a' + i % 26);
    }
    ASSERT_TRUE(engine::write_cache_file(file, KEY, bytes_of(text)));
    // Most sizes do not divide 100, so the last piece is shorter: with 7, fourteen reads cover 98
    // bytes and the last one takes 2. Sizes 1 and 100 are the two extremes.
    for (const size_t piece : {1u, 3u, 7u, 8u, 13u, 100u}) {
        SCOPED_TRACE(piece);
        engine::CacheFileReader in(file, KEY);
        ASSERT_EQ(in.status(), CacheStatus::HIT);
        std::string read(text.size(), ' ');
        for (size_t at = 0; at < read.size(); at += piece) {
            ASSERT_TRUE(in.read(read.data() + at, std::min(piece, read.size() - at)));
        }
        EXPECT_FALSE(in.read(read.data(), 1)) << "nothing past the end";
        EXPECT_EQ(in.finish(), CacheStatus::DAMAGED) << "a read past the end spoils the file";
        // The failed read has spoiled the first reader for good, so the clean pass needs a new
        // one.
        engine::CacheFileReader again(file, KEY);
        for (size_t at = 0; at < read.size(); at += piece) {
            ASSERT_TRUE(again.read(read.data() + at, std::min(piece, read.size() - at)));
        }
        EXPECT_EQ(read, text);
        EXPECT_EQ(again.finish(), CacheStatus::HIT);
    }
    // Takes 10 of the 100 bytes and then finishes early.
    engine::CacheFileReader part(file, KEY);
    std::string some(10, ' ');
    ASSERT_TRUE(part.read(some.data(), some.size()));
    EXPECT_EQ(part.finish(), CacheStatus::DAMAGED) << "a payload not read to its end is not vouched for";
    std::string flipped = file_text(file);
    // The length stays the same, so the bytes can still be read in full and the change is found
    // out in finish().
    flipped[60] = static_cast<char>(flipped[60] ^ 0x20);
    write_text(file, flipped);
    engine::CacheFileReader spoiled(file, KEY);
    std::string all(text.size(), ' ');
    ASSERT_TRUE(spoiled.read(all.data(), all.size())) << "the checksum is told at the end";
    EXPECT_EQ(spoiled.finish(), CacheStatus::DAMAGED);
}

TEST(CacheFile, HashesAndPayloadsTellTheirInputsApart) {
    // Both sides add up to "abc", so the hash must also depend on where one text ends and the next
    // begins.
    EXPECT_NE(engine::ContentHash().add_text("ab").add_text("c").value(),
              engine::ContentHash().add_text("a").add_text("bc").value());
    EXPECT_NE(engine::ContentHash().add(1.0f).value(), engine::ContentHash().add(-1.0f).value());
    EXPECT_EQ(engine::ContentHash().add(uint32_t{7}).add_text("x").value(),
              engine::ContentHash().add(uint32_t{7}).add_text("x").value());

    engine::PayloadWriter out;
    out.put(int32_t{-5});
    out.put_text("name");
    out.put(2.5f);
    const std::vector<std::byte> bytes = out.bytes();
    engine::PayloadReader in(bytes);
    int32_t number = 0;
    std::string text;
    float value = 0.0f;
    // Values must be read in the order they were written; && keeps that order and stops at the
    // first failure.
    EXPECT_TRUE(in.get(number) && in.get_text(text, 16) && in.get(value));
    EXPECT_EQ(number, -5);
    EXPECT_EQ(text, "name");
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.get(number)) << "nothing is read past the end";
    EXPECT_FALSE(in.ok());

    // Dropping 6 bytes takes the 4 of the float and the last 2 of "name", so the text claims more
    // than is left.
    engine::PayloadReader short_text(std::span<const std::byte>(bytes).first(bytes.size() - 6));
    short_text.get(number);
    EXPECT_FALSE(short_text.get_text(text, 16)) << "a text longer than what is left";
    engine::PayloadReader long_text(bytes);
    long_text.get(number);
    // The bytes are all there this time, but "name" has 4 characters and the limit is 3.
    EXPECT_FALSE(long_text.get_text(text, 3)) << "a text longer than allowed";
}

} // namespace
