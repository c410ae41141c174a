#pragma once
// Builds a scene's sound manager from the authored catalogue.
//
// Call it while building a scene, once per scene that plays sounds. It makes sure the audio system's
// bank holds the clips of assets/sounds.json (loading it on first use), takes the run's catalogue
// (assets/sound_catalogue.json, read once per run: see Sound_Catalogue::Authored), creates the node
// "SoundManager" under PARENT (null: a root) with the manager and its authored values, and lets it wake
// there: it registers and builds its pool of players at once (when PARENT is active). A malformed
// catalogue or recipe throws one AssetError naming the file and the field, before any node is made.
// The world must have been made with its assets.

namespace engine {
class Object;
class World;
} // namespace engine

class SoundManager;

/// The new manager (owned by its node).
SoundManager& Build_Sound_Manager(engine::World& world, engine::Object* parent = nullptr);
