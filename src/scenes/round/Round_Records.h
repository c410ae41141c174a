#pragma once
// The authored records the round scene is built from, read (and checked) in one call, so a launch
// refuses a bad file before anything runs and a benchmark reads exactly what the round reads.

namespace engine {
class Assets;
}

/// Reads every record the round scene uses, and checks that the animations carry the events the round
/// moves on; an engine::AssetError names the file and the field.
void Read_Round_Records(engine::Assets& assets);
