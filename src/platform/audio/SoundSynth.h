#pragma once
// The synthesiser that turns a sound recipe (SoundRecipe.h) into mono 16-bit samples.
//
// Rendering is deterministic: noise comes from the recipe's seed, and no clock or global random source
// is read. The result has exactly round(length * sample_rate) samples. A looping recipe's note and
// effect tails wrap round to the start, so the clip repeats without a seam; any other recipe is cut at
// its length with a short fade. The mix is scaled by the recipe's gain and clamped to full scale: an
// authored recipe that is too loud clips, which the asset tests catch. Plain computation, no AL.

#include "platform/audio/SoundRecipe.h"

#include <cstdint>
#include <vector>

namespace engine {

/// The synthesiser's own version: bump it with any change to what `render_sound` makes, so banks kept
/// in the cache (they are keyed by it and by the recipes) are made afresh.
constexpr uint32_t SOUND_SYNTH_VERSION = 1;

/// How many samples RECIPE's clip has at SAMPLE_RATE.
size_t sound_length_samples(const SoundRecipe& recipe, int sample_rate);
/// Renders RECIPE at SAMPLE_RATE.
std::vector<int16_t> render_sound(const SoundRecipe& recipe, int sample_rate);

} // namespace engine
