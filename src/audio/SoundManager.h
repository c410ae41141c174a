#pragma once
// The scene's sound manager: the catalogue of sound entries by type and a pool of sound players.
//
// Requesters name a sound type (`PlaySound`, or `PlaySoundPositioned` with a fixed position or a node to
// follow) and may pass a callback for when it has finished; they reach the manager through
// `SoundManager::Try_Instance()` (null when the scene has none) and never hold a player. A request picks
// one entry of the type at random, takes the free player returned last, plays the entry's clip with a
// volume and pitch drawn from the entry's ranges, and gives back that player's emitter (null when the
// request failed: nothing plays and the callback is never called). The player goes back to the pool
// once the clip's length divided by the pitch (plus RELEASE_MARGIN) has passed in real time and its
// emitter has stopped; then the callback gets the type. Each player's emitter sits on its own child node
// "SoundPlayer<n>" of the manager's node, so stopping every child's emitter silences everything; such
// players return at their scheduled check. The authored values are set before the component first
// wakes (see Sound_Manager_Builder.h); initialisation runs when it wakes, or at the first request.
// A type whose entries set mostAtOnce plays no more than that many at once: a request beyond it fails
// quietly (nothing plays, nothing is drawn, no warning), counted in game time so a round plays the same
// however fast it runs. Warnings are written only when the logging type gives a logger
// (SoundManagerDebugLogger.h).

#include "audio/GameSound.h"
#include "audio/IWaiterControl.h"
#include "audio/SceneSingleton.h"
#include "audio/SoundManagerDebugLogger.h"
#include "audio/SoundPlayer.h"
#include "platform/base/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class Object;
} // namespace engine

class SoundManager : public SceneSingleton<SoundManager>, public IWaiterControl {
  public:
    ENGINE_COMPONENT(SoundManager)

    // The player's types, under the names requesters and the catalogue use.
    using SoundEntity = ::SoundEntity;
    using PlayMode = ::PlayMode;
    using PlayFinishedCallback = ::PlayFinishedCallback;
    using SoundPlayer = ::SoundPlayer;

    enum class LoggingType : int32_t { None = 0, LogOnlyInEditor = 1, LogAlways = 2 };

    /// Seconds added to the computed playback length before the first release check.
    static constexpr double RELEASE_MARGIN = SoundPlayer::RELEASE_MARGIN;
    /// Game seconds between later release checks.
    static constexpr double RETRYRELEASE_WAIT = SoundPlayer::RETRYRELEASE_WAIT;
    static constexpr std::string_view SOUND_PLAYER_NAME = "SoundPlayer";

    SoundManager() = default;
    /// A copy (of a template) carries the authored values only and starts uninitialised, without players.
    SoundManager(const SoundManager& other);
    ~SoundManager();

    // Authored values (set before the component wakes).
    int _initialPoolSize = 10;
    bool _canGrowPool = true;
    LoggingType _loggingType = LoggingType::LogOnlyInEditor;
    bool _checkUnassignedSounds = true;
    std::vector<SoundEntity> _soundList;

    /// Registration, then initialisation (a duplicate that removed itself does not initialise).
    void awake() override;

    engine::RoutineId StartWaiter(engine::Routine routine) override;
    void StopWaiter(engine::RoutineId handle) override;

    engine::AudioSource* PlaySound(GameSound soundType, PlayFinishedCallback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySound(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                   PlayFinishedCallback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, engine::Vec3 position,
                                             PlayFinishedCallback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, engine::Object& targetNode,
                                             PlayFinishedCallback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                             engine::Vec3 position,
                                             PlayFinishedCallback playFinishedCallback = nullptr);
    engine::AudioSource* PlaySoundPositioned(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                             engine::Object& targetNode,
                                             PlayFinishedCallback playFinishedCallback = nullptr);
    /// The one request that the six above forward to; null when it failed.
    engine::AudioSource* Play_Internal(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                       PlayMode playMode, engine::Object* targetNode, engine::Vec3 targetPosition,
                                       PlayFinishedCallback playFinishedCallback);

    [[nodiscard]] bool Is_Initialized() const { return _initialized; }
    /// Players waiting on the stack.
    [[nodiscard]] size_t Free_Player_Count() const { return _soundPlayerPool ? _soundPlayerPool->size() : 0; }
    /// Every player made so far, free or busy.
    [[nodiscard]] size_t Player_Count() const { return _ownedPlayers.size(); }

  private:
    std::map<GameSound, std::vector<SoundEntity>> _soundMap;
    /// The free players, top at the back; absent until the pool is created.
    std::optional<std::vector<SoundPlayer*>> _soundPlayerPool;
    bool _initialized = false;
    engine::Vec3 _zeroVector{0.0f, 0.0f, 0.0f};
    int _soundPlayerNameIndex = 0;
    std::shared_ptr<const SoundManagerDebugLogger> _log;
    /// Every player made, free or busy; they live as long as the manager.
    std::vector<std::unique_ptr<SoundPlayer>> _ownedPlayers;
    /// For the types with a limit: the game time at which each of their sounds playing now ends.
    std::map<GameSound, std::vector<double>> _playingUntil;

    void Initialize();
    void SetupLogging();
    void PopulateSoundMap();
    void LogUnassignedSoundTypes() const;
    void GrowPool(int num);
    void CreatePool(int num);
    SoundPlayer& CreateSoundPlayer();
    void OnPlaybackFinished(SoundPlayer& player);
    /// The type's entries, or null when the request must fail.
    const std::vector<SoundEntity>* SoundPlayPreChecks(GameSound soundType);
    const SoundEntity& GetRandomSound(const std::vector<SoundEntity>& list);
    /// The type has its limit of sounds playing now (its entries' mostAtOnce; never without one).
    bool At_Most_Playing(GameSound soundType);
    /// Counts a sound of the type as playing for its entries' longest length.
    void Count_Playing(GameSound soundType, const std::vector<SoundEntity>& list);
};
