/*
 * Holds the clip bank and connects enabled emitters and listeners to one output backend, which is
 * chosen once and then kept. Clips enter the bank with their samples, or as names and lengths
 * whose samples are made later by a frame's slice, by a first play or by finish_sound_bank. Those
 * paths share the SpreadBank record, which is dropped as soon as its last clip is made. Emitters
 * get a voice on registration, and starting one sets both its timeline and that voice. The DRAW
 * phase then makes a slice if one is due, places the listener and updates the emitters in turn.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/internal/AudioBackend.h"
#include "platform/audio/internal/SoundBankCache.h"
#include "platform/base/Log.h"
#include "platform/base/StdCompat.h" // std::jthread
#include "platform/core/Assets.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace engine {

using audio_internal::AudioBackend;
using audio_internal::VoiceParameters;

// What a spread bank still owes: its recipes, the clips they make (the first, in book order) and how far
// the making has come.
struct AudioSystem::SpreadBank {
    SoundBook book;
    uint64_t key = 0;
    // Recipe i belongs to m_clips[first_clip + i]. This holds because spread() appends the clips
    // in one run and the bank only ever grows at its end.
    size_t first_clip = 0;     ///< the index in m_clips of the book's first recipe
    uint64_t loaded_frame = 0; ///< the world's frame count at the load
    std::vector<bool> made;    ///< per recipe
    // Equals the number of false entries in made, so whoever sets an entry must also lower this;
    // at 0 the bank counts as whole.
    size_t to_make = 0;
    size_t next = 0; ///< no recipe before it is still to be made
    bool cache_read = false;
    CacheStatus cache_status = CacheStatus::MISSING;
};

AudioSystem::AudioSystem(World& world) : m_world(world) {}

// Voices and buffers belong to the backend, which releases them; the emitters are gone by now.
AudioSystem::~AudioSystem() = default;

bool AudioSystem::open_device(const std::string& device_name) {
    // Any earlier use of the output, even one that only picked the null backend, settles the
    // choice: voices and buffers already handed out belong to that backend.
    if (m_backend != nullptr) {
        log_item(LogItem::AUDIO_DEVICE_IN_USE,
                 "audio: open_device called after the output was already in use (" + m_backend->name() + "); kept it");
        return false;
    }
    std::string reason;
    m_backend = audio_internal::make_openal_backend(device_name, reason);
    if (m_backend == nullptr) {
        // The fallback is installed here, so backend() will not log a second message about the
        // missing device, and a later open_device is refused.
        m_backend = audio_internal::make_null_backend();
        log_item(LogItem::AUDIO_NO_DEVICE,
                 "audio: no sound device (" + reason + "); sounds play silently on the null backend");
        return false;
    }
    log_item(LogItem::AUDIO_PLAYING_THROUGH, "audio: playing through " + m_backend->name());
    return true;
}

AudioBackend& AudioSystem::backend() {
    if (m_backend == nullptr) {
        m_backend = audio_internal::make_null_backend();
        log_item(LogItem::AUDIO_NO_DEVICE_OPENED,
                 "audio: no sound device opened; sounds play silently on the null backend");
    }
    return *m_backend;
}

bool AudioSystem::has_device() {
    return backend().is_device();
}

std::string AudioSystem::backend_name() {
    return backend().name();
}

size_t AudioSystem::load_sound_bank(Assets& assets, BankSynthesis when) {
    return load_sound_bank(assets.file(SOUNDS_FILE), when);
}

namespace {

constexpr unsigned MAX_SYNTHESIS_THREADS = 4;

// Recipes are independent, so a few worker threads render them side by side; each result depends on
// its recipe alone, so the clips are the same whatever the thread count.
std::vector<std::vector<int16_t>> render_all(const SoundBook& book) {
    std::vector<std::vector<int16_t>> rendered(book.recipes.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // The atomic counter hands each index to exactly one thread, and the outer vector is never
        // resized meanwhile, so the threads write to separate elements without a lock.
        for (size_t i = next++; i < rendered.size(); i = next++) {
            rendered[i] = render_sound(book.recipes[i], book.sample_rate);
        }
    };
    // The calling thread works too, hence the minus one: 8 hardware threads give 3 helpers, and an
    // unknown count (reported as 0) gives none. The loop below also starts fewer helpers than
    // there are recipes, so 2 recipes use one helper.
    const unsigned helpers = std::min(MAX_SYNTHESIS_THREADS, std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < helpers && i + 1 < rendered.size(); ++i) {
        threads.emplace_back(work);
    }
    work();
    threads.clear(); // joins the helpers before the results move out
    return rendered;
}

/// BOOK's clips from the cache folder when it holds them for these recipes, else synthesised (and kept
/// there for the next launch).
std::vector<std::vector<int16_t>> cached_or_rendered(const SoundBook& book, const AssetFields& file,
                                                     const std::filesystem::path& folder) {
    if (folder.empty()) {
        return render_all(book);
    }
    const uint64_t key = audio_internal::sound_bank_key(file.json());
    audio_internal::CachedBank cached = audio_internal::load_cached_bank(folder, key, book);
    if (cached.status == CacheStatus::HIT) {
        log_item(LogItem::AUDIO_BANK_FROM_CACHE,
                 "audio: sound bank loaded from the cache (" + std::to_string(book.recipes.size()) + " clips)");
        return std::move(cached.clips);
    }
    std::vector<std::vector<int16_t>> rendered = render_all(book);
    // A failed write only changes the log line; the rendered clips are returned either way.
    const bool stored = audio_internal::store_cached_bank(folder, key, book, rendered);
    log_item(LogItem::AUDIO_BANK_SYNTHESISED,
             "audio: sound bank synthesised (" + std::to_string(book.recipes.size()) + " clips; the cache was " +
                 std::string(cache_status_name(cached.status)) + (stored ? ", now kept)" : ", and cannot be written)"));
    return rendered;
}

} // namespace

size_t AudioSystem::load_sound_bank(const AssetFields& file, BankSynthesis when) {
    SoundBook book = load_sound_book(file); // throws before anything is added
    // spread() appends clips without the duplicate check that add_clip makes, so a single name
    // already in the bank sends the whole book down the path below.
    const bool names_free = std::none_of(book.recipes.begin(), book.recipes.end(),
                                         [&](const SoundRecipe& recipe) { return find_clip(recipe.name); });
    // One spread bank at a time: a second one is made at once, after the first is finished.
    if (when == BankSynthesis::SPREAD && names_free && m_spread == nullptr && !book.recipes.empty()) {
        const size_t count = book.recipes.size();
        spread(std::move(book), audio_internal::sound_bank_key(file.json()));
        return count;
    }
    std::vector<std::vector<int16_t>> rendered = cached_or_rendered(book, file, m_world.cache_folder());
    for (size_t i = 0; i < book.recipes.size(); ++i) {
        // add_clip appends at the end, so the index range of a spread bank still in progress does
        // not move.
        add_clip(book.recipes[i].name, std::move(rendered[i]), book.sample_rate);
    }
    return book.recipes.size();
}

AudioClipId AudioSystem::add_clip(std::string name, std::vector<int16_t> samples, int sample_rate) {
    if (const AudioClipId existing = find_clip(name)) {
        log_item(LogItem::AUDIO_CLIP_DUPLICATE,
                 "audio: a clip named '" + name + "' already exists; kept the first one");
        return existing;
    }
    // Growing the vector can move the clips, so this reference, like the pointers from clip() and
    // made_clip(), holds only until the next clip is added. Ids stay valid.
    AudioClip& clip = m_clips.emplace_back(AudioClip{.name = std::move(name),
                                                     .sample_rate = sample_rate,
                                                     .sample_count = samples.size(),
                                                     .samples = std::move(samples)});
    upload(clip);
    // Ids are the index plus one, leaving 0 for no clip: the first clip sits at index 0 and gets
    // id 1, which is the size after the append.
    return AudioClipId{static_cast<uint32_t>(m_clips.size())};
}

void AudioSystem::upload(AudioClip& clip) {
    // Buffer 0 is not an error for the caller: the clip stays in the bank and its length still
    // drives the emitters' timelines. Only a real device's refusal is logged, and only the first
    // time.
    clip.backend_buffer = backend().create_buffer(clip.samples, clip.sample_rate);
    if (clip.backend_buffer == 0 && backend().is_device() && !m_buffer_failure_logged) {
        m_buffer_failure_logged = true;
        log_item(LogItem::AUDIO_CLIP_REFUSED,
                 "audio: the device refused the clip '" + clip.name + "'; it and any later refused clip play silently");
    }
}

void AudioSystem::spread(SoundBook book, uint64_t key) {
    m_spread = std::make_unique<SpreadBank>();
    SpreadBank& bank = *m_spread;
    bank.key = key;
    // Must be read before the loop below appends, since it marks where this book's clips begin.
    bank.first_clip = m_clips.size();
    bank.loaded_frame = m_world.time().frame;
    bank.made.assign(book.recipes.size(), false);
    bank.to_make = book.recipes.size();
    for (const SoundRecipe& recipe : book.recipes) {
        m_clips.push_back(AudioClip{.name = recipe.name,
                                    .sample_rate = book.sample_rate,
                                    .sample_count = sound_length_samples(recipe, book.sample_rate)});
    }
    // Moved last because the loop above still reads the recipes; the bank needs them afterwards to
    // render the clips and to address the cache.
    bank.book = std::move(book);
}

size_t AudioSystem::clips_to_make() const {
    return m_spread != nullptr ? m_spread->to_make : 0;
}

// Needs a spread bank in progress and an INDEX inside its range. Calling it again for a made clip
// does nothing, so slices, first plays and finish_sound_bank can overlap freely. It does not close
// the bank: callers follow up with finish_if_whole.
void AudioSystem::make_clip(size_t index) {
    SpreadBank& bank = *m_spread;
    const size_t recipe = index - bank.first_clip;
    if (bank.made[recipe]) {
        return;
    }
    AudioClip& clip = m_clips[index];
    clip.samples = render_sound(bank.book.recipes[recipe], bank.book.sample_rate);
    upload(clip);
    bank.made[recipe] = true;
    --bank.to_make;
}

// A hit is taken only for the clips still to be made: those made already are the same samples.
void AudioSystem::read_spread_cache(SpreadBank& bank) {
    if (bank.cache_read) {
        return;
    }
    // Set before the folder check and the read, so a miss or an absent folder is not tried again
    // on later frames.
    bank.cache_read = true;
    if (m_world.cache_folder().empty()) {
        return;
    }
    audio_internal::CachedBank cached = audio_internal::load_cached_bank(m_world.cache_folder(), bank.key, bank.book);
    bank.cache_status = cached.status;
    if (cached.status != CacheStatus::HIT) {
        return;
    }
    for (size_t recipe = 0; recipe < bank.made.size(); ++recipe) {
        if (!bank.made[recipe]) {
            AudioClip& clip = m_clips[bank.first_clip + recipe];
            // A hit holds one entry per recipe in book order, so the recipe number indexes both
            // the cached clips and the bank's range.
            clip.samples = std::move(cached.clips[recipe]);
            upload(clip);
            bank.made[recipe] = true;
            --bank.to_make;
        }
    }
    log_info("audio: sound bank loaded from the cache (" + std::to_string(bank.made.size()) + " clips)");
}

void AudioSystem::make_slice() {
    SpreadBank& bank = *m_spread;
    read_spread_cache(bank);
    size_t budget = SPREAD_SAMPLES_PER_FRAME;
    // Clips already made cost no budget. The loop stops with next on the first clip that did not
    // fit, so the following frame resumes there.
    for (; bank.next < bank.made.size() && budget > 0; ++bank.next) {
        if (!bank.made[bank.next]) {
            const size_t length = m_clips[bank.first_clip + bank.next].sample_count;
            // With two clips of 20000 samples the first leaves 12768 of the 32768, so the second
            // waits a frame. A clip of 50000 is accepted only while the budget is untouched, and
            // then uses all of it; without that second condition it would wait forever.
            if (length > budget && budget < SPREAD_SAMPLES_PER_FRAME) {
                break; // the next frame's
            }
            make_clip(bank.first_clip + bank.next);
            budget -= std::min(budget, length);
        }
    }
}

// The bank is kept whole or not at all, from clips in book order.
void AudioSystem::finish_if_whole() {
    if (m_spread == nullptr || m_spread->to_make > 0) {
        return;
    }
    read_spread_cache(*m_spread); // a hit has nothing left to fill, but says the file need not be written
    // Taking the bank out of m_spread ends the spread: clips_to_make() reads 0, made_clip() stops
    // looking for work and another bank may be spread.
    const std::unique_ptr<SpreadBank> bank = std::move(m_spread);
    if (bank->cache_status == CacheStatus::HIT || m_world.cache_folder().empty()) {
        return;
    }
    std::vector<std::vector<int16_t>> clips(bank->book.recipes.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        // The samples are lent to the store call and moved back after it, which avoids copying the
        // whole bank. Until then these clips are empty, so nothing may read them in between.
        clips[i] = std::move(m_clips[bank->first_clip + i].samples);
    }
    const bool stored = audio_internal::store_cached_bank(m_world.cache_folder(), bank->key, bank->book, clips);
    for (size_t i = 0; i < clips.size(); ++i) {
        m_clips[bank->first_clip + i].samples = std::move(clips[i]);
    }
    m_bank_kept = stored;
    log_info("audio: sound bank synthesised (" + std::to_string(clips.size()) + " clips over the first frames; " +
             "the cache was " + std::string(cache_status_name(bank->cache_status)) +
             (stored ? ", now kept)" : ", and cannot be written)"));
}

void AudioSystem::finish_sound_bank() {
    if (m_spread == nullptr) {
        return;
    }
    // Reading the cache first lets a hit fill the remaining clips, and the loop below then finds
    // nothing to render.
    read_spread_cache(*m_spread);
    for (size_t recipe = 0; recipe < m_spread->made.size(); ++recipe) {
        // m_spread stays set throughout this loop because make_clip never releases it;
        // finish_if_whole does so afterwards.
        make_clip(m_spread->first_clip + recipe);
    }
    finish_if_whole();
}

bool AudioSystem::take_bank_kept() {
    return std::exchange(m_bank_kept, false);
}

const AudioClip* AudioSystem::made_clip(AudioClipId id) {
    // Rejects id 0 and ids past the end, so the subtraction below cannot wrap round.
    if (clip(id) == nullptr) {
        return nullptr;
    }
    const size_t index = id.index - 1;
    if (m_spread != nullptr && index >= m_spread->first_clip && index < m_spread->first_clip + m_spread->made.size()) {
        make_clip(index);
        // This clip may have been the last one owed, in which case the bank is stored and m_spread
        // is gone on return. The samples are back in m_clips by then, so the pointer returned
        // below sees them.
        finish_if_whole();
    }
    return &m_clips[index];
}

AudioClipId AudioSystem::find_clip(std::string_view name) const {
    // A linear search by name; the first match wins, and its index is raised by one to form the
    // id.
    for (size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i].name == name) {
            return AudioClipId{static_cast<uint32_t>(i + 1)};
        }
    }
    return {};
}

const AudioClip* AudioSystem::clip(AudioClipId id) const {
    return id.index >= 1 && id.index <= m_clips.size() ? &m_clips[id.index - 1] : nullptr;
}

void AudioSystem::set_master_volume(float volume) {
    if (std::isnan(volume)) {
        log_item(LogItem::AUDIO_BAD_MASTER_VOLUME, "audio: ignored a NaN master volume");
        return;
    }
    m_master_volume = clamp(volume, 0.0f, 1.0f);
    // While silenced, the new volume is only remembered and the output stays at 0 until resume()
    // sends it.
    backend().set_listener_gain(m_silenced ? 0.0f : m_master_volume);
}

void AudioSystem::silence() {
    m_silenced = true;
    backend().set_listener_gain(0.0f);
}

void AudioSystem::resume() {
    m_silenced = false;
    backend().set_listener_gain(m_master_volume);
}

float AudioSystem::output_gain() {
    return backend().listener_gain();
}

namespace {

VoiceParameters parameters_of(const AudioSource& source) {
    // A NaN volume is heard as silence. The far distance is raised to at least the near one: 5 and
    // 3 become 5 and 5.
    return VoiceParameters{.gain = std::isnan(source.volume) ? 0.0f : clamp(source.volume, 0.0f, 1.0f),
                           .pitch = AudioSource::effective_pitch(source.pitch),
                           .loop = source.loop,
                           .spatial = source.spatial,
                           .position = source.object().position(),
                           .min_distance = std::max(0.01f, source.min_distance),
                           .max_distance = std::max(source.min_distance, source.max_distance)};
}

} // namespace

void AudioSystem::register_source(AudioSource& source) {
    // Registering twice would take a second voice and lose the first, so a known emitter is left
    // as it is.
    if (std::find(m_sources.begin(), m_sources.end(), &source) != m_sources.end()) {
        return;
    }
    m_sources.push_back(&source);
    source.m_playback.system = this;
    source.m_playback.voice = backend().create_voice();
    // Voice 0 means none: the emitter stays registered and its timeline runs as usual, but start,
    // stop and update skip the output for it.
    if (source.m_playback.voice == 0 && !m_voice_shortage_logged) {
        m_voice_shortage_logged = true;
        log_item(LogItem::AUDIO_NO_VOICES, "audio: the device has no more voices; '" + source.object().name +
                                               "' and any later emitter without one play silently");
    }
}

void AudioSystem::unregister_source(AudioSource& source) {
    std::erase(m_sources, &source);
    AudioSource::Playback& playback = source.m_playback;
    playback.playing = false;
    if (playback.voice != 0) {
        backend().destroy_voice(playback.voice);
    }
    playback.voice = 0;
    // A null system is how AudioSource::play knows that the emitter is inactive.
    playback.system = nullptr;
}

void AudioSystem::start(AudioSource& source) {
    // Makes the samples now if a spread bank still owes them, so that the buffer exists before
    // play below uses it.
    const AudioClip* chosen = made_clip(source.clip);
    if (chosen == nullptr) {
        log_item(LogItem::AUDIO_NO_CLIP,
                 "audio: '" + source.object().name + "' has no clip to play" +
                     (source.clip ? " (unknown clip id " + std::to_string(source.clip.index) + ")" : ""));
        // Leaves before touching the playback, so a clip that is already running goes on.
        return;
    }
    AudioSource::Playback& playback = source.m_playback;
    // Resets the whole timeline, which makes a restart the same as a first start. The loop flag
    // and pitch are copied so that update_source can later tell when the fields differ from what
    // the timeline was built on.
    playback.playing = true;
    playback.looping = source.loop;
    playback.clip_seconds = chosen->length_seconds();
    playback.banked_position = 0.0;
    playback.banked_at = m_world.time().unscaled_time;
    playback.banked_pitch = AudioSource::effective_pitch(source.pitch);
    if (playback.voice != 0) {
        backend().play(playback.voice, chosen->backend_buffer, parameters_of(source));
    }
}

void AudioSystem::stop(AudioSource& source) {
    source.m_playback.playing = false;
    if (source.m_playback.voice != 0) {
        backend().stop(source.m_playback.voice);
    }
}

// Pitch and loop changes rebase the timeline at this frame's time, so it stays exact; a finished
// playback simply ends (the device's voice runs out by itself).
void AudioSystem::update_source(AudioSource& source, double now, bool send) {
    AudioSource::Playback& playback = source.m_playback;
    if (!playback.playing) {
        return;
    }
    const float pitch = AudioSource::effective_pitch(source.pitch);
    if (pitch != playback.banked_pitch || source.loop != playback.looping) {
        // The position must be taken first, while the old pitch and loop flag are still stored.
        // After 2 s at pitch 1, a change to 2 banks position 2, and one second later the timeline
        // reads 2 + 1 * 2 = 4. Turning a loop off banks the wrapped position, so the current pass
        // plays to its end.
        playback.banked_position = source.playback_position();
        playback.banked_at = now;
        playback.banked_pitch = pitch;
        playback.looping = source.loop;
    }
    if (!source.is_playing()) {
        playback.playing = false;
        return;
    }
    if (send && playback.voice != 0) {
        backend().update(playback.voice, parameters_of(source));
    }
}

void AudioSystem::run_phase(Phase phase) {
    if (phase != Phase::DRAW) {
        return;
    }
    // The frame after the load is drawn without any of this work: a launch's first frame waits for no sound.
    if (m_spread != nullptr && m_world.time().frame > m_spread->loaded_frame + 1) {
        make_slice();
        finish_if_whole();
    }
    AudioBackend& output = backend();
    const bool send = output.is_device();
    if (!m_listeners.empty()) {
        // The pose is stored without a device too, so listener_pose() reads the same on the null
        // backend. With no listener enabled, the last pose stays.
        m_listener_pose = m_listeners.back()->object().world_pose();
        if (send) {
            output.set_listener_pose(m_listener_pose);
        }
    }
    const double now = m_world.time().unscaled_time;
    for (AudioSource* source : m_sources) {
        update_source(*source, now, send);
    }
}

void AudioSystem::register_listener(AudioListener& listener) {
    // Removing first prevents a double entry and moves a listener registered again to the back,
    // where run_phase looks for the one that hears.
    std::erase(m_listeners, &listener);
    m_listeners.push_back(&listener);
}

void AudioSystem::unregister_listener(AudioListener& listener) {
    // If the last listener leaves, the one enabled before it takes over in the next DRAW phase.
    std::erase(m_listeners, &listener);
}

} // namespace engine
