/*
 * Keeps the log levels, the numbered items and the facts about each item in step by deriving them
 * from one macro list. ENGINE_LOG_ITEMS takes the name of another macro and applies it to each
 * row: here that yields the enumerators of LogItem, and in LogItem.cpp the table behind
 * log_item_info. Both expansions walk the rows in the same order, which is why an item's number
 * can serve as its index in the table. log_item takes an item, looks up its row and puts the
 * level, number and name before the caller's text.
 */
#pragma once
// The engine's own log lines, numbered: every line the engine writes about itself is one item of this list,
// and the line carries the item's number and name ("[warning] [#31 NAV_CROWD_FULL] navigation: ...").
// Tests and tools match the item, so the sentence after it can be reworded without breaking them.
//
// Each item has a fixed level and a one-line meaning; the text a call passes adds the particulars (the
// object, the file, the reason). The game's own lines are not items: they go through `log` word for word.
// Add new items at the end, so the numbers already seen in logs keep their meaning.

#include <cstdint>
#include <string_view>

namespace engine {

// The order carries meaning: write_line compares levels with >=, so the values must rise with
// gravity. With the threshold at WARNING (1), an INFO line (0) stays off standard error while
// WARNING and ERROR (2) lines go there. A new level needs its place in this order and a case of
// its own in prefix() in Log.cpp, or its lines begin with no level at all. The rows below use
// these names bare, and LogItem.cpp puts LogLevel:: before them, so renaming a level means
// changing its rows too.
enum class LogLevel { INFO, WARNING, ERROR };

// X(name, level, meaning): one row per item, in number order (from 1).
#define ENGINE_LOG_ITEMS(X)                                                                                            \
    X(CALL_THREW, ERROR, "a component callback, listener or routine threw; the frame goes on")                         \
    X(WORLD_WITHOUT_ASSETS, ERROR, "the world was made without data assets")                                           \
    X(SCENE_FIRST_FRAME, INFO, "a scene's first frame is done")                                                        \
    X(SCENE_NOT_REGISTERED, WARNING, "a scene load names no registered scene")                                         \
    X(SCENE_LOAD_MID_FRAME, WARNING, "an immediate scene load was asked for inside a frame; refused")                  \
    X(ROUTINE_HOST_INACTIVE, WARNING, "a routine was started on an inactive host; not started")                        \
    X(TIMED_CALL_NO_OPERATION, WARNING, "a timed call names an operation its component does not have")                 \
    X(OBJECT_PARENT_LOOP, WARNING, "an object was made a child of itself or of its descendant; ignored")               \
    X(TWEEN_ZERO_AXIS, WARNING, "a rotation tween about a zero axis; ignored")                                         \
    X(TWEEN_REMOVED_NODE, WARNING, "a tween on a removed node; ignored")                                               \
    X(TWEEN_BAD_VALUE, WARNING, "a tween with a bad time or value; ignored")                                           \
    X(TWEEN_BAD_LOOPS, WARNING, "a tween with an impossible loop count; plays once")                                   \
    X(EASING_UNKNOWN, WARNING, "an unknown easing name; linear is used")                                               \
    X(ANIMATOR_NO_CONTROLLER, WARNING, "an animator without a controller ignores its requests")                        \
    X(ANIMATOR_REQUEST_REFUSED, WARNING, "an animator request or event finds nothing to answer it")                    \
    X(ANIMATOR_CONTROLLER_UNKNOWN, WARNING, "no animator controller of that name")                                     \
    X(CLIENT_ALREADY_OPEN, WARNING, "the client was opened twice; ignored")                                            \
    X(CLIENT_SCREENSHOT_FAILED, ERROR, "a screenshot could not be written")                                            \
    X(CLIENT_SUSPENDED, INFO, "the client was suspended")                                                              \
    X(CLIENT_RESUMED, INFO, "the client was resumed")                                                                  \
    X(CLIENT_GL_FRAME_LATE, WARNING, "the GL did not finish a frame in time")                                          \
    X(CLIENT_PICTURE_UNKNOWN, WARNING, "an image names no picture; drawn as a plain rectangle")                        \
    X(CLIENT_GLYPH_ATLAS_FULL, WARNING, "the glyph atlas is full; new letters are drawn as '?'")                       \
    X(CLIENT_SCREEN_DENSITY, INFO, "the screen's pixels per inch")                                                     \
    X(CLIENT_NO_DATA_FOLDER, ERROR, "the platform gave no data folder")                                                \
    X(BROWSER_NO_PERSISTENT_STORAGE, WARNING, "the page has no persistent storage")                                    \
    X(SETTINGS_READ_ONLY, WARNING, "the settings file cannot be written; its values are read")                         \
    X(SETTINGS_MEMORY_ONLY, WARNING, "the settings file cannot be opened; settings live in memory")                    \
    X(SETTINGS_DAMAGED_KEPT, WARNING, "the settings file is damaged and could not be moved aside")                     \
    X(SETTINGS_DAMAGED_MOVED, WARNING, "the settings file is damaged; moved aside, started empty")                     \
    X(SETTINGS_DAMAGED_NO_FRESH, WARNING, "the damaged settings file was moved aside; no fresh one")                   \
    X(SETTINGS_WRITABLE_AGAIN, INFO, "the locked settings file is free again")                                         \
    X(SETTINGS_REOPEN_FAILED, WARNING, "the settings file cannot be reopened for writing")                             \
    X(SETTINGS_UNREADABLE_ROWS, WARNING, "the settings file holds values that read as absent")                         \
    X(SETTINGS_NON_FINITE_FLOAT, WARNING, "a float that is not finite was not stored")                                 \
    X(SETTINGS_COMMIT_FAILED, WARNING, "a commit failed; the changes stay pending")                                    \
    X(INPUT_NOT_A_KEY, WARNING, "a key event for Key::COUNT; ignored")                                                 \
    X(INPUT_QUEUE_FULL, WARNING, "the input queue is full; new events are dropped")                                    \
    X(INPUT_TOUCH_ALREADY_DOWN, WARNING, "a touch began twice; treated as a move")                                     \
    X(INPUT_TOUCH_NOT_DOWN, WARNING, "an event for a touch that is not down; ignored")                                 \
    X(INPUT_NO_AXIS, WARNING, "no axis or button of that name")                                                        \
    X(MATERIAL_DUPLICATE, WARNING, "a material of that name exists; kept it")                                          \
    X(MESH_NO_KIND, WARNING, "no mesh of that kind; gave a box")                                                       \
    X(MESH_DUPLICATE, WARNING, "a mesh of that name exists; kept it")                                                  \
    X(PHYSICS_STEP_IN_CALLBACK, WARNING, "physics was stepped from a contact callback; ignored")                       \
    X(PHYSICS_BAD_CELL_SIZE, WARNING, "a grid cell size that is not positive and finite; kept the old one")            \
    X(PHYSICS_BAD_LAYER, WARNING, "a layer outside 0 to 31; ignored")                                                  \
    X(PHYSICS_BAD_COLLIDER, WARNING, "a collider of bad size or position; left out of contacts and queries")           \
    X(PHYSICS_CONTROLLER_REFUSED, WARNING, "a character controller move while inactive or not finite")                 \
    X(AUDIO_DEVICE_IN_USE, WARNING, "a sound device was opened after the output was in use; kept it")                  \
    X(AUDIO_NO_DEVICE, INFO, "no sound device; sounds play on the null backend")                                       \
    X(AUDIO_PLAYING_THROUGH, INFO, "the sound output in use")                                                          \
    X(AUDIO_NO_DEVICE_OPENED, INFO, "no sound device was opened; sounds play on the null backend")                     \
    X(AUDIO_BANK_FROM_CACHE, INFO, "the sound bank was loaded from the cache")                                         \
    X(AUDIO_BANK_SYNTHESISED, INFO, "the sound bank was synthesised")                                                  \
    X(AUDIO_CLIP_DUPLICATE, WARNING, "a clip of that name exists; kept the first")                                     \
    X(AUDIO_CLIP_REFUSED, WARNING, "the device refused a clip; it plays silently")                                     \
    X(AUDIO_BAD_MASTER_VOLUME, WARNING, "a NaN master volume; ignored")                                                \
    X(AUDIO_NO_VOICES, WARNING, "the device has no more voices; the emitter plays silently")                           \
    X(AUDIO_NO_CLIP, WARNING, "an emitter has no clip to play")                                                        \
    X(AUDIO_UNKNOWN_CLIP, WARNING, "an emitter asked for an unknown clip")                                             \
    X(AUDIO_SOURCE_INACTIVE, WARNING, "an inactive or disabled emitter was asked to play")                             \
    X(NAV_MESH_FROM_CACHE, INFO, "the navmesh was loaded from the cache")                                              \
    X(NAV_MESH_NOT_KEPT, WARNING, "the baked navmesh cannot be kept in the cache")                                     \
    X(NAV_BAKE_FAILED, ERROR, "a navmesh bake failed; the previous navmesh stays")                                     \
    X(NAV_MESH_BAKED, INFO, "a navmesh was baked")                                                                     \
    X(NAV_NO_MESH, WARNING, "no navmesh has been baked; agents stand still")                                           \
    X(NAV_AGENT_DISABLED, WARNING, "a call on a disabled agent; ignored")                                              \
    X(NAV_AGENT_BAD_DESTINATION, WARNING, "an agent was sent to a non-finite destination")                             \
    X(NAV_CROWD_FULL, WARNING, "the crowd is at its limit; further agents stand still")                                \
    X(NAV_CROWD_NO_ROOM, ERROR, "the crowd could not grow")                                                            \
    X(JOYSTICK_NO_BACKGROUND, WARNING, "a joystick without a background reads 0")                                      \
    X(DB_NONE_CONFIGURED, INFO, "no database is configured; requests fail at once")                                    \
    X(DB_URL_REFUSED, WARNING, "the database address was refused")                                                     \
    X(ADVERT_NO_CARD, WARNING, "no advert card to show an advert on; closed unwatched")                                \
    X(ANALYTICS_CANNOT_OPEN, WARNING, "the analytics file cannot be opened")                                           \
    X(ANALYTICS_CUT_LINE_DROPPED, WARNING, "a cut line at the end of the analytics file was dropped")                  \
    X(ANALYTICS_CUT_LINE_LEFT, WARNING, "the analytics file ends on a cut line")                                       \
    X(ANALYTICS_APPEND_FAILED, WARNING, "an analytics event could not be appended")

// No row gives a number of its own, so each enumerator is one more than the one before: CALL_THREW
// is 1, WORLD_WITHOUT_ASSETS 2, SCENE_FIRST_FRAME 3. Removing, inserting or moving a row therefore
// renumbers every item after it, and the static_assert in LogItem.cpp does not notice, because the
// enum and the table shift together. Code that uses the enumerators is recompiled and goes on
// working; what goes stale is a number written down elsewhere, as in a kept log. The type is fixed
// at 16 bits, so a cast can hold a value that names no item, and log_item_info checks the range
// for that reason.
enum class LogItem : uint16_t {
    NONE = 0, ///< a line that is not an engine item (the game's own lines)
// This form of X keeps the name and drops the level and the meaning, so the first row becomes just
// "CALL_THREW,". The comma belongs to the macro because the rows follow one another with nothing
// between them. All three parameters must be declared though two go unused, since each row passes
// three arguments; the commas inside a meaning do no harm, being within a string literal. The
// macro is undefined again right after its use, so its name does not reach the files that include
// this header, while ENGINE_LOG_ITEMS stays defined for LogItem.cpp.
#define ENGINE_LOG_ITEM_ENUMERATOR(name, level, meaning) name,
    // The rows land between NONE and COUNT, so COUNT is the number of rows plus one for NONE, the
    // size the static_assert demands of the table. With only the first two rows the values would
    // be NONE 0, CALL_THREW 1, WORLD_WITHOUT_ASSETS 2 and COUNT 3, against a table of three
    // entries. An enumerator added here by hand, without a row, would raise COUNT alone and stop
    // the build. COUNT must stay last and is no item itself. A row named NONE or COUNT would
    // declare the same enumerator twice and not compile.
    ENGINE_LOG_ITEMS(ENGINE_LOG_ITEM_ENUMERATOR)
#undef ENGINE_LOG_ITEM_ENUMERATOR
        COUNT
};

/// What the list says about one item.
struct LogItemInfo {
    // LogItem.cpp fills the members by position, so their order here must match the order in
    // ENGINE_LOG_ITEM_ROW: level, name, meaning. Swapping the two string views would still
    // compile, and log lines would then show the sentence where the name belongs. The level is
    // held per item, so callers of log_item cannot choose one: changing it in the row changes it
    // for every call that logs the item.
    LogLevel level = LogLevel::INFO;
    // A view of the literal that #name makes in LogItem.cpp, so it stays valid for the whole run.
    // The struct owns no text: a row built from a temporary string would be left pointing at freed
    // memory.
    std::string_view name;    ///< the enumerator's name, as the line shows it
    // log_item does not write this; the sentence in a log line is the caller's text. It is empty
    // for NONE, and so also for a value out of range.
    std::string_view meaning; ///< one line: what happened and what the engine did about it
};

/// The row of ITEM; NONE and out-of-range values give an empty row at INFO.
[[nodiscard]] const LogItemInfo& log_item_info(LogItem item);

} // namespace engine
