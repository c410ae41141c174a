/*
 * Answers the prefs commands by checking the arguments in full, finding the settings file through
 * the project's assets, and only then opening the store to read or change it. Results go to one
 * stream and diagnostics to the other, and the outcome comes back as an exit code that separates
 * bad usage, an absent key, a store failure and an output failure. A single request, filled during
 * the checks, carries the command, key and typed value to the later steps. Reads work on a store
 * that cannot be written; changes need a writable one and count only once committed.
 */
#include "app/Prefs_Command.h"

#include "app/Project_Settings.h"
#include "platform/base/DecimalText.h"
#include "platform/core/Assets.h"
#include "platform/settings/Settings.h"
#include "state/Stored_Keys.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

using engine::SettingsMode;
using engine::SettingType;
using engine::SettingValue;

constexpr const char* USAGE = "usage: prefs list | get KEY | set KEY int|float|string VALUE | delete KEY | reset";

// These names serve both ways: they are printed by list and in messages, and parse_type matches
// its input against them. Changing one changes what set accepts.
const char* type_name(SettingType type) {
    switch (type) {
    case SettingType::INTEGER:
        return "int";
    case SettingType::FLOAT:
        return "float";
    case SettingType::STRING:
        return "string";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

// Tries each type's printed name, so the match is exact and case-sensitive: "int" is found, "Int"
// gives nothing.
std::optional<SettingType> parse_type(const std::string& text) {
    for (const SettingType type : {SettingType::INTEGER, SettingType::FLOAT, SettingType::STRING}) {
        if (text == type_name(type)) {
            return type;
        }
    }
    return std::nullopt;
}

// The whole of TEXT as a value of TYPE, or nothing.
std::optional<SettingValue> parse_value(SettingType type, const std::string& text) {
    const char* end = text.data() + text.size();
    if (type == SettingType::INTEGER) {
        int32_t value = 0;
        // Success needs both no error and a stop at the end. "12x" parses as 12 but stops before
        // the x, and 2147483648 is out of range for int32_t, so both give nothing.
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        return error == std::errc() && stop == end && !text.empty() ? std::optional<SettingValue>(value) : std::nullopt;
    }
    if (type == SettingType::FLOAT) {
        float value = 0.0f;
        const auto [stop, error] = engine::read_decimal(text.data(), end, value);
        // The finite check turns away infinity and NaN even if the reader accepts them as numbers.
        return error == std::errc() && stop == end && !text.empty() && std::isfinite(value)
                   ? std::optional<SettingValue>(value)
                   : std::nullopt;
    }
    // Text is taken as it stands, empty included, so a string value cannot fail here.
    return SettingValue(text);
}

// The shortest text that reads back as the same value.
std::string format_value(const SettingValue& value) {
    if (const int32_t* integer = std::get_if<int32_t>(&value)) {
        return std::to_string(*integer);
    }
    if (const float* real = std::get_if<float>(&value)) {
        return engine::write_decimal(*real);
    }
    return std::get<std::string>(value);
}

// Keeps one entry on one line with two tabs in list output. The backslash is doubled so that a
// real tab, printed as \t, differs from a backslash followed by a t, printed as \\t.
std::string escaped(const std::string& text) {
    std::string result;
    for (const char letter : text) {
        switch (letter) {
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\\':
            result += "\\\\";
            break;
        default:
            result += letter;
        }
    }
    return result;
}

// The value a read of an absent KEY yields in the game, or nothing when the game has no such key.
std::optional<SettingValue> absent_value(const std::string& key) {
    // The key table supplies only the type; the value is that type's zero or the empty string.
    const state::Key_Info* info = state::Find_Key(key);
    if (info == nullptr) {
        return std::nullopt;
    }
    switch (info->type) {
    case SettingType::INTEGER:
        return SettingValue(int32_t{0});
    case SettingType::FLOAT:
        return SettingValue(0.0f);
    case SettingType::STRING:
        return SettingValue(std::string());
    }
    return std::nullopt;
}

// One command, checked completely before the store is opened.
struct Request {
    std::string command;
    std::string key;
    SettingValue value = int32_t{0};
};

// Returns the exit code so that a caller can report and leave in one statement.
int bad_usage(std::ostream& err, const std::string& message) {
    err << "prefs: " << message << '\n';
    return PREFS_BAD_USAGE;
}

// The problem with ARGUMENTS for COMMAND, or empty when their count fits.
std::string arity_problem(const std::vector<std::string>& arguments) {
    // The list must not be empty; run_prefs_command handles that case before calling.
    const std::string& command = arguments[0];
    // The counts include the command word itself: "set KEY float 0.5" is 4. Zero marks an unknown
    // command.
    const size_t expected = command == "list" || command == "reset"   ? 1
                            : command == "get" || command == "delete" ? 2
                            : command == "set"                        ? 4
                                                                      : 0;
    if (expected == 0) {
        return "unknown command \"" + command + "\"; " + USAGE;
    }
    if (arguments.size() != expected) {
        return std::string(arguments.size() < expected ? "missing arguments for " : "too many arguments for ") +
               command + "; " + USAGE;
    }
    // The count has matched by now, so a command expecting two or more words does have
    // arguments[1].
    if (expected >= 2 && arguments[1].empty()) {
        return "the key is empty";
    }
    return {};
}

// Fills REQUEST from `set KEY TYPE VALUE`; returns the problem, or empty.
std::string parse_set(const std::vector<std::string>& arguments, Request& request) {
    const std::optional<SettingType> type = parse_type(arguments[2]);
    if (!type) {
        return "unknown type \"" + arguments[2] + "\"; the types are int, float and string";
    }
    const std::optional<SettingValue> value = parse_value(*type, arguments[3]);
    if (!value) {
        // Only int and float get here, since any text is a valid string, so two hints are enough.
        return "\"" + arguments[3] + "\" is not a valid " + type_name(*type) +
               (*type == SettingType::INTEGER ? " (a whole number from -2147483648 to 2147483647)"
                                              : " (a finite number)");
    }
    // A key the game does not know may be set with any of the types; a known one must keep its
    // own.
    const state::Key_Info* known = state::Find_Key(request.key);
    if (known != nullptr && known->type != *type) {
        // The game would read such a value as absent.
        return request.key + " is stored as " + type_name(known->type) + " in the game";
    }
    request.value = *value;
    return {};
}

void list_entries(const engine::Settings& settings, std::ostream& out) {
    for (const auto& [key, value] : settings.entries()) {
        // The cast relies on SettingValue holding its alternatives in the order of SettingType's
        // enumerators. Reordering either one would print wrong type names.
        out << escaped(key) << '\t' << type_name(static_cast<SettingType>(value.index())) << '\t'
            << escaped(format_value(value)) << '\n';
    }
}

// The stored value, else the absent value of a key the game knows; false (nothing printed) for neither.
bool print_value(const engine::Settings& settings, const std::string& key, std::ostream& out) {
    const auto found = settings.entries().find(key);
    // A stored value wins over the game's default, whatever its type.
    const std::optional<SettingValue> value = found != settings.entries().end() ? found->second : absent_value(key);
    if (!value) {
        return false;
    }
    out << format_value(*value) << '\n';
    return true;
}

// Standard output going nowhere (a full device, a closed pipe) must not pass for an answer.
int output_written(std::ostream& out, std::ostream& err) {
    // Buffered output may fail only when flushed, so the stream is tested afterwards. The message
    // takes its reason from errno, so nothing should come between.
    out.flush();
    if (!out) {
        err << "prefs: cannot write the output: " << std::strerror(errno) << '\n';
        return PREFS_OUTPUT_FAILED;
    }
    return PREFS_DONE;
}

// Changes the open store only; run_on commits afterwards. Anything but reset and delete is treated
// as a set, so list and get must be handled before this. The alternative held by the value picks
// the setter.
void change(engine::Settings& settings, const Request& request) {
    if (request.command == "reset") {
        settings.delete_all();
    } else if (request.command == "delete") {
        settings.delete_key(request.key);
    } else if (const int32_t* integer = std::get_if<int32_t>(&request.value)) {
        settings.set_int(request.key, *integer);
    } else if (const float* real = std::get_if<float>(&request.value)) {
        settings.set_float(request.key, *real);
    } else {
        settings.set_string(request.key, std::get<std::string>(request.value));
    }
}

// Runs REQUEST on an open store; the exit code as if the store had been healthy.
int run_on(engine::Settings& settings, const Request& request, std::ostream& out, std::ostream& err) {
    if (request.command == "list") {
        list_entries(settings, out);
        return output_written(out, err);
    }
    if (request.command == "get") {
        if (!print_value(settings, request.key, out)) {
            // The key is escaped here too, so a newline in it cannot split the message.
            err << "prefs: no key named '" << escaped(request.key) << "'\n";
            return PREFS_NO_SUCH_KEY;
        }
        return output_written(out, err);
    }
    // Tested after list and get have returned, so those still work on a store that is not
    // writable.
    if (settings.mode() != SettingsMode::WRITABLE) {
        err << "prefs: cannot write " << settings.file().string() << "; nothing changed\n";
        return PREFS_STORE_FAILED;
    }
    change(settings, request);
    if (!settings.commit()) {
        err << "prefs: could not write " << settings.file().string() << "; nothing changed\n";
        return PREFS_STORE_FAILED;
    }
    return PREFS_DONE;
}

// Opening can itself move a damaged file aside, so even a read may report that and end with its
// own exit code.
int execute(const Request& request, const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    const auto settings = engine::Settings::open(file);
    const std::filesystem::path& moved = settings->moved_aside();
    if (settings->mode() == SettingsMode::MEMORY) {
        // Nothing read or written would be real (the store's warning says why).
        err << "prefs: cannot use " << file.string()
            << (moved.empty() ? std::string() : "; it was damaged and moved aside to " + moved.string()) << '\n';
        return PREFS_STORE_FAILED;
    }
    if (!moved.empty()) {
        err << "prefs: " << file.string() << " was damaged: moved it aside to " << moved.string()
            << " and started with empty settings\n";
    }
    const int code = run_on(*settings, request, out, err);
    // Only success is replaced. After a damaged file, get on a known int key prints 0 and returns
    // PREFS_DONE_ON_FRESH_STORE, telling the caller the 0 came from empty settings; a failure
    // keeps its own code.
    return code == PREFS_DONE && !moved.empty() ? PREFS_DONE_ON_FRESH_STORE : code;
}

// The game's settings file in DATA_FOLDER, as project.json names it; empty after reporting a bad asset.
std::filesystem::path settings_file(const std::filesystem::path& asset_folder, const std::filesystem::path& data_folder,
                                    std::ostream& err) {
    try {
        engine::Assets assets(asset_folder);
        // Loading the record can throw AssetError, which becomes one line and an empty path; other
        // exceptions pass through.
        return data_folder / assets.record<Project_Settings>().settings_file;
    } catch (const engine::AssetError& error) {
        err << "prefs: " << error.what() << '\n';
        return {};
    }
}

} // namespace

// The order matters: arguments are checked before the assets are read and the store opened, so a
// mistyped command leaves the settings file untouched.
int run_prefs_command(const std::vector<std::string>& arguments, const std::filesystem::path& asset_folder,
                      const std::filesystem::path& data_folder, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        return bad_usage(err, USAGE);
    }
    if (const std::string problem = arity_problem(arguments); !problem.empty()) {
        return bad_usage(err, problem);
    }
    Request request{.command = arguments[0], .key = arguments.size() > 1 ? arguments[1] : std::string(), .value = {}};
    if (request.command == "set") {
        if (const std::string problem = parse_set(arguments, request); !problem.empty()) {
            return bad_usage(err, problem);
        }
    }
    const std::filesystem::path file = settings_file(asset_folder, data_folder, err);
    if (file.empty()) {
        // A bad asset shares the exit code of bad usage; its message has already been written.
        return PREFS_BAD_USAGE;
    }
    return execute(request, file, out, err);
}
