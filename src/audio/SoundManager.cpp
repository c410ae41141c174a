/*
 * Plays a sound by its type: a request looks up the type's entries, takes an idle player from a
 * pool, picks one entry at random and starts it. Players go back to the pool through their
 * PlaybackComplete handler, while _ownedPlayers keeps them alive whether idle or playing. Setup
 * happens in awake, or on the first request if that comes earlier, and the map and the pool are
 * filled only then. A type can also cap how many of its sounds run at once, which is tracked by
 * expected end times in _playingUntil.
 */
#include "audio/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <algorithm>
#include <string>

// Copies only the authored settings and the sound list. Players are tied to the manager that made
// them, by reference and through their handler, so a copy has to build its own pool, map and
// logger.
SoundManager::SoundManager(const SoundManager& other)
    : SceneSingleton<SoundManager>(other), IWaiterControl(), _initialPoolSize(other._initialPoolSize),
      _canGrowPool(other._canGrowPool), _loggingType(other._loggingType),
      _checkUnassignedSounds(other._checkUnassignedSounds), _soundList(other._soundList) {}

SoundManager::~SoundManager() = default;

void SoundManager::awake() {
    SceneSingleton<SoundManager>::awake();
    // A duplicate that lost the registration builds no pool. A manager already set up by an early
    // request is not set up again, which would add every entry to the map twice.
    if (Is_Registered() && !_initialized) {
        Initialize();
    }
}

engine::RoutineId SoundManager::StartWaiter(engine::Routine routine) {
    return start_routine(std::move(routine));
}

void SoundManager::StopWaiter(engine::RoutineId handle) {
    stop_routine(handle);
}

// ---- initialisation

void SoundManager::Initialize() {
    // Logging comes first: filling the map reports through _log, and each player is given _log
    // when it is made.
    SetupLogging();
    PopulateSoundMap();
    GrowPool(_initialPoolSize);
    _initialized = true;
}

void SoundManager::SetupLogging() {
    // _log stays null when logging is off, so it has to be tested before each use.
    _log.reset();
    switch (_loggingType) {
    case LoggingType::None:
        return;
    case LoggingType::LogOnlyInEditor:
        if (RUNNING_IN_AUTHORING_TOOL) {
            _log = std::make_shared<SoundManagerDebugLogger>();
        }
        return;
    case LoggingType::LogAlways:
        _log = std::make_shared<SoundManagerDebugLogger>();
        return;
    }
    engine::log_error("Unknown logging type '" + std::to_string(static_cast<int32_t>(_loggingType)) +
                      "' encountered. Cannot set up logging behavior.");
}

void SoundManager::PopulateSoundMap() {
    if (_soundList.empty()) {
        if (_log) {
            _log->SoundEntries_NoneDefined();
        }
        return;
    }
    for (const SoundEntity& entry : _soundList) {
        if (entry.soundType == GameSound::None) {
            continue;
        }
        if (!entry.waveform) {
            if (_log) {
                _log->SoundEntries_FaultyEntry_NoWaveform(entry.soundType);
            }
            continue;
        }
        // Entries of one type gather here as alternatives for GetRandomSound. Skipped entries
        // never touch the map, so a type found in it has at least one entry to draw.
        _soundMap[entry.soundType].push_back(entry);
    }
    if (_checkUnassignedSounds && _log) {
        LogUnassignedSoundTypes();
    }
}

void SoundManager::LogUnassignedSoundTypes() const {
    std::string names;
    // Starts at 1 to pass over None. The caller has already tested _log, which is used below
    // without a check.
    for (int32_t value = 1; value < GAME_SOUND_COUNT; ++value) {
        const auto soundType = static_cast<GameSound>(value);
        if (!_soundMap.contains(soundType)) {
            names += (names.empty() ? "" : ", ") + std::string(Game_Sound_Name(soundType));
        }
    }
    if (!names.empty()) {
        _log->SoundEntries_SomeNotDefined(names);
    }
}

// ---- the pool

void SoundManager::GrowPool(int num) {
    if (!_soundPlayerPool) {
        CreatePool(num);
    }
    for (int i = 0; i < num; ++i) {
        _soundPlayerPool->push_back(&CreateSoundPlayer());
    }
}

void SoundManager::CreatePool(int num) {
    // Only reserves room and makes no players: a request for 10 in a pool that may grow reserves
    // 20, if the initial size is no larger. A negative count becomes 0.
    const int room = std::max({num, _initialPoolSize, 0}) * (_canGrowPool ? 2 : 1);
    _soundPlayerPool.emplace();
    _soundPlayerPool->reserve(static_cast<size_t>(room));
}

SoundManager::SoundPlayer& SoundManager::CreateSoundPlayer() {
    ++_soundPlayerNameIndex;
    engine::Object& node =
        world().create_object(std::string(SOUND_PLAYER_NAME) + std::to_string(_soundPlayerNameIndex), &object());
    engine::AudioSource& emitter = node.add_component<engine::AudioSource>();
    auto player = std::make_unique<SoundPlayer>(emitter, *this, _log);
    player->PlaybackComplete.push_back([this](SoundPlayer& finished) { OnPlaybackFinished(finished); });
    SoundPlayer& made = *player;
    // The pool stores plain pointers. Growing this vector moves the owning pointers but not the
    // players, so those addresses stay valid.
    _ownedPlayers.push_back(std::move(player));
    return made;
}

void SoundManager::OnPlaybackFinished(SoundPlayer& player) {
    // Must run once per playback, since a second call would put the same player in the pool twice
    // and hand it to two requests.
    _soundPlayerPool->push_back(&player);
}

// ---- requests

engine::AudioSource* SoundManager::PlaySound(GameSound soundType, PlayFinishedCallback playFinishedCallback) {
    // The public request methods differ only in what they fix before Play_Internal: multipliers
    // not given are 1, and the mode goes with its target, none for Simple, a point for Positioned,
    // a node for Tracking.
    return Play_Internal(soundType, 1.0f, 1.0f, PlayMode::Simple, nullptr, _zeroVector,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::PlaySound(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                             PlayFinishedCallback playFinishedCallback) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Simple, nullptr, _zeroVector,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, engine::Vec3 position,
                                                       PlayFinishedCallback playFinishedCallback) {
    return Play_Internal(soundType, 1.0f, 1.0f, PlayMode::Positioned, nullptr, position,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, engine::Object& targetNode,
                                                       PlayFinishedCallback playFinishedCallback) {
    return Play_Internal(soundType, 1.0f, 1.0f, PlayMode::Tracking, &targetNode, _zeroVector,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, float volumeMultiplier,
                                                       float pitchMultiplier, engine::Vec3 position,
                                                       PlayFinishedCallback playFinishedCallback) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Positioned, nullptr, position,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::PlaySoundPositioned(GameSound soundType, float volumeMultiplier,
                                                       float pitchMultiplier, engine::Object& targetNode,
                                                       PlayFinishedCallback playFinishedCallback) {
    return Play_Internal(soundType, volumeMultiplier, pitchMultiplier, PlayMode::Tracking, &targetNode, _zeroVector,
                         std::move(playFinishedCallback));
}

engine::AudioSource* SoundManager::Play_Internal(GameSound soundType, float volumeMultiplier, float pitchMultiplier,
                                                 PlayMode playMode, engine::Object* targetNode,
                                                 engine::Vec3 targetPosition,
                                                 PlayFinishedCallback playFinishedCallback) {
    // Asked before the pre-checks, so a request over the cap is dropped without a log entry and
    // without growing the pool. Before setup nothing has been counted, so there is nothing to
    // test. A request refused here or by the pre-checks never has its callback called.
    if (_initialized && At_Most_Playing(soundType)) {
        return nullptr;
    }
    const std::vector<SoundEntity>* list = SoundPlayPreChecks(soundType);
    if (list == nullptr) {
        return nullptr;
    }
    SoundPlayer* player = _soundPlayerPool->back();
    _soundPlayerPool->pop_back();
    const SoundEntity& entry = GetRandomSound(*list);
    try {
        engine::AudioSource* playing = player->Play(entry, volumeMultiplier, pitchMultiplier, playMode, targetNode,
                                                    targetPosition, std::move(playFinishedCallback));
        if (playing != nullptr) {
            // Counted only once it plays, so a failed start takes up no place under the cap.
            Count_Playing(soundType, *list);
        }
        return playing;
    } catch (...) {
        // A refused play mode must not cost the pool its player.
        _soundPlayerPool->push_back(player);
        throw;
    }
}

const std::vector<SoundManager::SoundEntity>* SoundManager::SoundPlayPreChecks(GameSound soundType) {
    if (!_initialized) {
        // The logger comes with initialisation; set it up first so this warning can be seen at all.
        SetupLogging();
        if (_log) {
            _log->Initialization_HadToExpedite();
        }
        Initialize();
    }
    if (soundType == GameSound::None) {
        if (_log) {
            _log->PlaybackFail_NoneSoundRequested();
        }
        return nullptr;
    }
    const auto found = _soundMap.find(soundType);
    if (found == _soundMap.end()) {
        if (_log) {
            _log->PlaybackFail_NoEntryDefined(soundType);
        }
        return nullptr;
    }
    // The pool is looked at last, so a request without entries never grows it. A non-null result
    // promises at least one idle player, which Play_Internal takes without checking.
    if (_soundPlayerPool->empty()) {
        if (!_canGrowPool) {
            if (_log) {
                _log->PlaybackFail_PoolExhausted();
            }
            return nullptr;
        }
        if (_log) {
            _log->PoolHadToGrow();
        }
        GrowPool(1);
    }
    return &found->second;
}

bool SoundManager::At_Most_Playing(GameSound soundType) {
    const auto found = _soundMap.find(soundType);
    if (found == _soundMap.end()) {
        return false;
    }
    int most = 0;
    for (const SoundEntity& entry : found->second) {
        // The highest cap among the entries holds for the whole type: caps of 0 and 3 give 3. If
        // all are 0 the type has no limit.
        most = std::max(most, entry.mostAtOnce);
    }
    if (most == 0) {
        return false;
    }
    std::vector<double>& until = _playingUntil[soundType];
    const double now = world().time().time;
    // With a cap of 2 and ends at 1.2 and 1.8, a request at 1.5 drops the first, finds one left
    // and is allowed.
    std::erase_if(until, [now](double end) { return end <= now; });
    return static_cast<int>(until.size()) >= most;
}

void SoundManager::Count_Playing(GameSound soundType, const std::vector<SoundEntity>& list) {
    const auto limited = [](const SoundEntity& entry) { return entry.mostAtOnce > 0; };
    // Types without a cap are not recorded, because At_Most_Playing returns before pruning their
    // list and it would keep growing.
    if (std::none_of(list.begin(), list.end(), limited)) {
        return;
    }
    const engine::AudioSystem& audio = world().system<engine::AudioSystem>();
    double longest = 0.0;
    for (const SoundEntity& entry : list) {
        const engine::AudioClip* clip = audio.clip(entry.waveform);
        const double length = clip != nullptr ? clip->length_seconds() : 0.0;
        // The entry drawn is not known here, so the longest one counts. A lower pitch lasts
        // longer: 2 s at an effective pitch of 0.8 takes 2.5 s. A missing clip counts as 0 s.
        longest = std::max(longest, length / engine::AudioSource::effective_pitch(entry.pitchLow));
    }
    _playingUntil[soundType].push_back(world().time().time + longest);
}

const SoundManager::SoundEntity& SoundManager::GetRandomSound(const std::vector<SoundEntity>& list) {
    return list[world().random().index(list.size())];
}
