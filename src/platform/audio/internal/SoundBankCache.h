#pragma once
// The sound bank kept in the cache folder: every clip a sounds file's recipes make, so a launch after the
// first loads them instead of synthesising them.
//
// The file is keyed by the recipes as authored (the whole sounds file), the synthesiser's version and
// the layout of the payload; any change to one of them makes the bank anew. A hit is trusted only when
// it holds exactly the book's clips, by name and in order, each of the length its recipe gives; anything
// else counts as damaged. See platform/base/CacheFile.h for the file itself.

#include "platform/audio/SoundRecipe.h"
#include "platform/base/CacheFile.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace engine::audio_internal {

/// The cache file's name inside the cache folder.
inline constexpr const char* SOUND_BANK_CACHE_FILE = "sound_bank.cache";

/// The key of the bank that SOUNDS (a sounds file's top object) makes.
[[nodiscard]] uint64_t sound_bank_key(const nlohmann::json& sounds);

/// What a look in the cache found: the clips of BOOK, in its order, on a hit.
struct CachedBank {
    CacheStatus status = CacheStatus::MISSING;
    std::vector<std::vector<int16_t>> clips;
};

/// Reads the bank of BOOK under KEY from FOLDER.
[[nodiscard]] CachedBank load_cached_bank(const std::filesystem::path& folder, uint64_t key, const SoundBook& book);
/// Keeps CLIPS (BOOK's, in its order) under KEY in FOLDER; false when it cannot be written.
bool store_cached_bank(const std::filesystem::path& folder, uint64_t key, const SoundBook& book,
                       const std::vector<std::vector<int16_t>>& clips);

} // namespace engine::audio_internal
