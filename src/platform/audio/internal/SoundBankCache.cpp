/*
 * Stores the synthesised clips of a sound book as one cache payload and loads them back. The key
 * ties the payload to its inputs; loading then walks the book's recipes in step with the payload,
 * checking each name and length before it reads the samples. Storing must therefore write the
 * fields in exactly the order in which loading reads them.
 */
#include "platform/audio/internal/SoundBankCache.h"

#include "platform/audio/SoundSynth.h"

#include <nlohmann/json.hpp>

namespace engine::audio_internal {

namespace {

/// The payload's layout: the sample rate, the clip count, then per clip its name, length and samples.
constexpr uint32_t PAYLOAD_FORMAT = 1;
constexpr size_t MAX_NAME_BYTES = 4096;

} // namespace

// The dump comes from the parsed JSON with its object keys sorted, so reformatting the sounds file
// keeps the key.
uint64_t sound_bank_key(const nlohmann::json& sounds) {
    return ContentHash().add(PAYLOAD_FORMAT).add(SOUND_SYNTH_VERSION).add_text(sounds.dump()).value();
}

// Straight from the file into the clips: the bank is a few megabytes, and a phone should not hold it twice.
CachedBank load_cached_bank(const std::filesystem::path& folder, uint64_t key, const SoundBook& book) {
    CacheFileReader in(folder / SOUND_BANK_CACHE_FILE, key);
    if (in.status() != CacheStatus::HIT) {
        return {in.status(), {}};
    }
    int32_t sample_rate = 0;
    uint64_t count = 0;
    if (!in.get(sample_rate) || !in.get(count) || sample_rate != book.sample_rate || count != book.recipes.size()) {
        return {CacheStatus::DAMAGED, {}};
    }
    CachedBank bank{CacheStatus::HIT, {}};
    bank.clips.reserve(book.recipes.size());
    std::string name;
    for (const SoundRecipe& recipe : book.recipes) {
        uint64_t length = 0;
        // The length is checked before the clip is allocated, and by division, so a huge value
        // cannot overflow: 10 bytes left allow 5 samples.
        if (!in.get_text(name, MAX_NAME_BYTES) || name != recipe.name || !in.get(length) ||
            length != sound_length_samples(recipe, book.sample_rate) || length > in.remaining() / sizeof(int16_t)) {
            return {CacheStatus::DAMAGED, {}};
        }
        std::vector<int16_t>& clip = bank.clips.emplace_back(static_cast<size_t>(length));
        // A failed read needs no check here: it leaves the reader DAMAGED, which `finish` reports.
        in.read(clip.data(), clip.size() * sizeof(int16_t));
    }
    if (in.finish() != CacheStatus::HIT) {
        return {CacheStatus::DAMAGED, {}};
    }
    return bank;
}

bool store_cached_bank(const std::filesystem::path& folder, uint64_t key, const SoundBook& book,
                       const std::vector<std::vector<int16_t>>& clips) {
    PayloadWriter out;
    out.put(static_cast<int32_t>(book.sample_rate));
    out.put(static_cast<uint64_t>(clips.size()));
    // CLIPS must not outnumber the recipes, as clip i takes its name from recipe i.
    for (size_t i = 0; i < clips.size(); ++i) {
        out.put_text(book.recipes[i].name);
        out.put(static_cast<uint64_t>(clips[i].size()));
        out.put_bytes(clips[i].data(), clips[i].size() * sizeof(int16_t));
    }
    return write_cache_file(folder / SOUND_BANK_CACHE_FILE, key, out.bytes());
}

} // namespace engine::audio_internal
