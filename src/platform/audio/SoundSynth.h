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

/// Renders RECIPE at SAMPLE_RATE.
std::vector<int16_t> render_sound(const SoundRecipe& recipe, int sample_rate);

} // namespace engine
