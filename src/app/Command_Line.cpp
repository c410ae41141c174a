/*
 * Turns argv into launch options in two stages. While CLI11 parses, the validators check the raw
 * text of the options that carry one, and values land either straight in the options or in locals.
 * After a successful parse those locals are converted and copied over, in an order that matters:
 * the folders before the prefs command that uses them, the run length before the screenshot checks
 * that compare against it. The helpers whose names end in "problem" return a short reason, empty
 * for a good value, and the validators wrap it in a full sentence.
 */
#include "app/Command_Line.h"

#include "app/Database_Token.h"
#include "app/Prefs_Command.h"
#include "app/Project_Settings.h"
#include "app/Screenshot_Files.h"
#include "autopilot/Autopilot_Skill.h"
#include "platform/base/DataFolder.h"
#include "platform/base/DecimalText.h"
#include "platform/base/Log.h"
#include "platform/client/AppDataFolder.h"
#include "platform/services/RestDatabase.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// CLI11's own range checks print the largest double in full and call "abc" out of range, and a plain
// double takes "nan" and "1e300": every number goes through one of these checks first, and a refusal says
// why (not a number, not whole, out of range) and what the option takes.

// Why TEXT is not a whole number from LOW to HIGH, or empty. Digits only: "-1" is not read as a huge
// seed, and "+5" is refused rather than quietly read as 5.
std::string whole_number_problem(const std::string& text, uint64_t low, uint64_t high) {
    // Tested before parsing, because std::from_chars for an unsigned type reports "-1" and "+5"
    // alike as invalid, which would come out as "not a number" and hide the real reason.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        return "digits only, no sign";
    }
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error == std::errc::invalid_argument) {
        return "not a number";
    }
    // Leftover text is judged before the range, so that the reason fits what was typed: "12.5"
    // stops at the point but reads to its end as a decimal, giving "not a whole number", while
    // "12abc" gives "not a number".
    if (stop != end) {
        double decimal = 0.0;
        const auto [decimal_stop, decimal_error] = engine::read_decimal(text.data(), end, decimal);
        return decimal_error == std::errc{} && decimal_stop == end ? "not a whole number" : "not a number";
    }
    // On overflow from_chars leaves the value at 0, which would pass when LOW is 0, as for a seed;
    // the error code has to be tested as well. Both bounds are themselves accepted.
    if (error == std::errc::result_out_of_range || value < low || value > high) {
        return "out of range";
    }
    return {};
}

/// Game seconds: finite, from 0 to a day (a longer run, or "nan", would never end).
CLI::Validator seconds_value(const char* what) {
    // The lambda keeps only the pointer WHAT, so the text must live until parsing is over; the
    // callers pass string literals. To CLI11 an empty result means the value is accepted, any
    // other text is the error it reports.
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            double value = 0.0;
            const auto [end, error] = engine::read_decimal(text.data(), text.data() + text.size(), value);
            const bool parsed = error == std::errc{} && end == text.data() + text.size();
            // The first match wins. The finite test has to stand before the range test: NaN
            // compares false with both bounds and would otherwise slip through as a valid time.
            const char* problem = !text.empty() && text.front() == '+'     ? "no sign"
                                  : !parsed                                ? "not a number"
                                  : !std::isfinite(value)                  ? "not a finite number"
                                  : value < 0.0 || value > MAX_RUN_SECONDS ? "out of range"
                                                                           : nullptr;
            if (problem != nullptr) {
                return "'" + text + "' is not " + what + ": " + problem + " (it takes game seconds from 0 to " +
                       std::to_string(static_cast<int>(MAX_RUN_SECONDS)) + ")";
            }
            return {};
        },
        "0.." + std::to_string(static_cast<int>(MAX_RUN_SECONDS)));
}

/// A whole number from LOW to HIGH; UNIT ("of rounds") names what it counts, or is empty.
CLI::Validator whole_value(const char* what, const char* unit, uint64_t low, uint64_t high) {
    return CLI::Validator(
        [what, unit, low, high](std::string& text) -> std::string {
            const std::string problem = whole_number_problem(text, low, high);
            if (!problem.empty()) {
                // UNIT is dereferenced here, so it may be empty but never null. With --rounds 0
                // the message begins "'0' is not a count of rounds: out of range (it takes a whole
                // number of rounds from 1 to".
                return "'" + text + "' is not " + what + ": " + problem + " (it takes a whole number" +
                       (*unit != '\0' ? " " + std::string(unit) : "") + " from " + std::to_string(low) + " to " +
                       std::to_string(high) + ")";
            }
            return {};
        },
        std::to_string(low) + ".." + std::to_string(high));
}

/// A file or folder name; one that starts with '-' is an option the user left its value out before.
CLI::Validator path_value(const char* what) {
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            // Emptiness is settled first, since front() on an empty string is undefined.
            if (text.empty()) {
                return std::string("needs ") + what;
            }
            if (text.front() == '-') {
                return std::string("needs ") + what + ", not '" + text + "' (write ./" + text +
                       " for a name that starts with '-')";
            }
            return {};
        },
        "");
}

/// Whole numbers from TEXT separated by SEPARATOR, exactly COUNT of them, each from LOW to HIGH; empty if not.
std::vector<int> whole_numbers(const std::string& text, char separator, size_t count, int low, int high) {
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Each turn reads one number and then, except after the last, one separator. For "0,44,0,34"
    // with a count of 4 it reads 0, 44, 0 and 34 and steps over three commas. An empty text fails
    // on the first number, so an option that was not given also yields an empty vector.
    while (numbers.size() < count) {
        int value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc{} || value < low || value > high) {
            return {};
        }
        numbers.push_back(value);
        at = next;
        if (numbers.size() < count) {
            if (at == end || *at != separator) {
                return {};
            }
            ++at;
        }
    }
    // Anything after the last number, as in "800x600x", makes the whole text invalid instead of
    // being dropped.
    return at == end ? numbers : std::vector<int>{};
}

// Why TEXT is not COUNT whole numbers from LOW to HIGH separated by SEPARATOR, or empty.
std::string whole_numbers_problem(const std::string& text, char separator, size_t count, int low, int high) {
    // Starting with one empty part keeps the count right at the edges: "800" is one part, and
    // "800x" is two, the second empty, so it is reported as a missing number and not as a wrong
    // count.
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    if (parts.size() != count) {
        return std::to_string(parts.size()) + (parts.size() == 1 ? " number" : " numbers") + ", not " +
               std::to_string(count) + " separated by '" + separator + "'";
    }
    for (const std::string& part : parts) {
        if (part.empty()) {
            return "a number is missing";
        }
        // LOW and HIGH must not be negative, since the cast would turn them into huge bounds.
        // Checking part by part lets the message name the bad one: "12.5x800" gives "'12.5': not a
        // whole number".
        const std::string problem = whole_number_problem(part, static_cast<uint64_t>(low), static_cast<uint64_t>(high));
        if (!problem.empty()) {
            return "'" + part + "': " + problem;
        }
    }
    return {};
}

/// --window-size WxH: two sides in pixels.
CLI::Validator window_size_value() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string problem = whole_numbers_problem(text, 'x', 2, MIN_WINDOW_SIDE, MAX_WINDOW_SIDE);
            if (!problem.empty()) {
                return "'" + text + "' is not a window size: " + problem +
                       " (it takes WIDTHxHEIGHT in pixels, each a whole number from " +
                       std::to_string(MIN_WINDOW_SIDE) + " to " + std::to_string(MAX_WINDOW_SIDE) + ")";
            }
            return {};
        },
        "WxH");
}

/// --safe-area L,T,R,B: pixels at each edge.
CLI::Validator safe_area_value() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const std::string problem = whole_numbers_problem(text, ',', 4, 0, MAX_WINDOW_SIDE);
            if (!problem.empty()) {
                return "'" + text + "' is not a safe area: " + problem +
                       " (it takes LEFT,TOP,RIGHT,BOTTOM in pixels, each a whole number from 0 to " +
                       std::to_string(MAX_WINDOW_SIDE) + ")";
            }
            return {};
        },
        "L,T,R,B");
}

// --screenshot FILE --at SECONDS may repeat: pair them in order.
bool pair_screenshots(Launch_Options& options, const std::vector<std::string>& files, const std::vector<double>& at) {
    // CLI11 gathers the two options into separate lists, so only the order within each list
    // counts: files a and b with times 1 and 2 pair as a at 1 and b at 2, however the options are
    // interleaved.
    if (files.size() != at.size()) {
        std::cerr << "kalabalik: every --screenshot FILE needs its --at SECONDS\n";
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        options.window.screenshots.push_back({files[i], at[i]});
    }
    return true;
}

// A screenshot that could never be taken or written is refused before the run, not after it.
bool check_screenshots(const Launch_Options& options) {
    if (options.headless && !options.window.screenshots.empty()) {
        std::cerr << "kalabalik: --headless draws nothing, so --screenshot needs --offscreen (or a window)\n";
        return false;
    }
    for (const Screenshot_Request& shot : options.window.screenshots) {
        // A screenshot exactly at the end is let through: with --seconds 10, --at 10 passes and
        // --at 10.5 is refused. This relies on the run length having been copied into the options
        // already; without --seconds there is no end to compare with.
        if (options.seconds && shot.at_seconds > *options.seconds) {
            std::cerr << "kalabalik: the screenshot " << shot.file.string() << " at " << shot.at_seconds
                      << " s would never be taken: the run ends at --seconds " << *options.seconds << "\n";
            return false;
        }
        const std::string problem = Screenshot_File_Problem(shot.file);
        if (!problem.empty()) {
            std::cerr << "kalabalik: " << problem << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

// CLI11 holds references to the variables bound below and writes to them during the parse, so they
// must outlive it. Values that need converting, or whose absence must stay visible, go to locals
// first; the rest are bound directly to the options and keep their defaults when not given.
Command_Line read_command_line(int argc, char** argv, const std::filesystem::path& asset_folder) {
    CLI::App app{"Kalabalık: a 3D crowd game"};
    // Subcommands inherit this setting when they are added, which is why the prefs command has to
    // turn it off again for itself.
    app.fallthrough();
    Launch_Options options;
    options.asset_dir = asset_folder;
    std::string data_dir;
    std::string asset_dir;
    double seconds = 0.0;
    std::vector<std::string> screenshot_files;
    std::vector<double> screenshot_times;
    std::string window_size;
    std::string safe_area;
    bool verbose = false;

    app.add_flag("--headless", options.headless, "No window: fixed step, as fast as possible");
    app.add_flag("--offscreen", options.window.offscreen, "Draw without a display (with --screenshot)");
    app.add_flag("--autoplay", options.autoplay, "The autopilot plays menus and rounds");
    app.add_option("--rounds", options.rounds, "Rounds for the autopilot to play")
        ->check(whole_value("a count of rounds", "of rounds", 1, MAX_ROUNDS));
    app.add_option("--seed", options.seed, "Seed of the random source")
        ->check(whole_value("a seed", "", 0, std::numeric_limits<uint64_t>::max()));
    app.add_option("--seconds", seconds, "Game seconds to run headless")->check(seconds_value("a run time"));
    app.add_option("--scene", options.scene, "Scene to start in")->check(path_value("a scene name"));
    app.add_option("--data-dir", data_dir, "Folder of stored settings, logs and analytics")
        ->check(path_value("a folder"));
    app.add_option("--asset-dir", asset_dir, "Folder of the authored assets")->check(path_value("a folder"));
    app.add_option("--db-url", options.db_url, "Realtime database URL (https, or http to loopback)")
        ->check(CLI::Validator(
            [](std::string& text) {
                const engine::Outcome<> checked = engine::check_database_url(text);
                return checked.ok() ? std::string() : "'" + text + "': " + checked.reason;
            },
            "URL"));
    std::string auth_file;
    std::string auth_variable;
    // The option's pointer is kept so that the variable option can exclude it: giving both is a
    // parse error, and the token reader is never handed two sources.
    auto* auth_file_option =
        app.add_option("--db-auth-file", auth_file, "File holding the database's auth token (for a hosted database)")
            ->check(path_value("a file"));
    app.add_option("--db-auth-env", auth_variable, "Environment variable holding the database's auth token")
        ->check(path_value("a variable name"))
        ->excludes(auth_file_option);
    app.add_option("--report", options.report, "Report format for finished rounds")->check(CLI::IsMember({"json"}));
    app.add_flag("--report-timeline", options.report_timeline,
                 "With --report json: each round's line also has \"crowd_sizes_over_time\"");
    std::string skill;
    // The skill stays text until after the parse; this check guarantees that the later conversion
    // has a value to dereference.
    app.add_option("--autopilot-skill", skill, "How well the autopilot plays: weak, normal, good or 0 to 1")
        ->check(CLI::Validator(
            [](std::string& text) {
                return Parse_Autopilot_Skill(text)
                           ? std::string()
                           : "'" + text + "': expected weak, normal, good or a number from 0 to 1";
            },
            "SKILL"));
    app.add_option("--screenshot", screenshot_files, "PNG file to write (pairs with --at)")
        ->check(path_value("a PNG file name"));
    app.add_option("--at", screenshot_times, "Game time of the screenshot in seconds")
        ->check(seconds_value("a screenshot time"));

    app.add_option("--window-size", window_size, "Window (or offscreen) size in pixels, WxH")
        ->check(window_size_value());
    app.add_option("--safe-area", safe_area, "Pixels at the left, top, right, bottom edges kept clear (a notch)")
        ->check(safe_area_value());
    app.add_option("--density", options.window.pixels_per_inch,
                   "The screen's pixels per inch, as a phone's (default: the display's own; offscreen: none)")
        ->check(whole_value("a screen density", "of pixels per inch", MIN_DENSITY, MAX_DENSITY));
    app.add_flag("--verbose", verbose, "Every log line on standard error too, not only warnings and errors");

    std::vector<std::string> prefs_arguments;
    CLI::App* prefs = app.add_subcommand("prefs", "Read and write the stored settings: list|get|set|delete|reset");
    // What follows "prefs" belongs to that command: extras are no error, parsing stops at the
    // first argument it does not know, and nothing falls back to the main options. An option such
    // as --data-dir therefore has to be written before the word "prefs".
    prefs->allow_extras();
    prefs->fallthrough(false);
    prefs->prefix_command();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        return {.exit_code = code == 0 ? 0 : 2};
    }
    // The log file keeps every line; a player's terminal shows only what needs them.
    engine::log_set_stderr_level(verbose ? engine::LogLevel::INFO : engine::LogLevel::WARNING);
    if (!data_dir.empty()) {
        options.data_dir = data_dir;
    }
    if (!asset_dir.empty()) {
        options.asset_dir = asset_dir;
    }
    // The text has already passed its validator, so an empty result here means the option was not
    // given, and the default size stays.
    if (const std::vector<int> size = whole_numbers(window_size, 'x', 2, MIN_WINDOW_SIDE, MAX_WINDOW_SIDE);
        !size.empty()) {
        options.window.width = size[0];
        options.window.height = size[1];
    }
    if (const std::vector<int> edges = whole_numbers(safe_area, ',', 4, 0, MAX_WINDOW_SIDE); !edges.empty()) {
        options.window.safe_area = {.left = edges[0], .top = edges[1], .right = edges[2], .bottom = edges[3]};
    }
    if (!skill.empty()) {
        options.autopilot_skill = *Parse_Autopilot_Skill(skill);
    }
    // The count tells "--seconds 0" from no --seconds at all; the number alone is 0 in both cases.
    if (app.count("--seconds") > 0) {
        options.seconds = seconds;
    }
    // Without either option the token is left as it was. A token that was asked for but cannot be
    // used ends the program, before the prefs command as well.
    if (!auth_file.empty() || !auth_variable.empty()) {
        std::string problem;
        if (!Read_Database_Token(auth_file, auth_variable, options.db_auth_token, problem)) {
            std::cerr << "kalabalik: " << problem << "\n";
            return {.exit_code = 2};
        }
    }
    // True only when the prefs command was given. It runs after the folder options were copied, so
    // it works on the folders they name, and it returns before any screenshot is checked.
    if (*prefs) {
        return {.exit_code = run_prefs_command(prefs->remaining(), options.asset_dir,
                                               engine::app_data_folder(options.data_dir), std::cout, std::cerr)};
    }
    // Pairing fills the list that the second check walks through, so the order of the two calls
    // must stay.
    if (!pair_screenshots(options, screenshot_files, screenshot_times) || !check_screenshots(options)) {
        return {.exit_code = 2};
    }
    // The exit code stays unset, which tells the caller to start the run.
    return {.options = options};
}
