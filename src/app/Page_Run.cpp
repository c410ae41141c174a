#include "app/Page_Run.h"

#include "app/Command_Line.h"
#include "app/Game_Session.h"
#include "crowd/Player.h"
#include "platform/base/Log.h"
#include "platform/browser/BrowserDataFolder.h"
#include "platform/browser/BrowserPage.h"
#include "platform/client/AppDataFolder.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <iostream>
#include <memory>
#include <string>

namespace {

/// How long an autopilot's animation frame steps the world: most of a 60 Hz frame, the rest for drawing.
constexpr double AUTOPLAY_FRAME_BUDGET_MS = 12.0;

/// Where the page's packed assets are (web: --preload-file assets@/assets).
constexpr const char* PAGE_ASSET_FOLDER = "/assets";

// The block is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, page_note_exit, (int code), { Module.kalabalikExit = code; });
// clang-format on

/// The page's one run, once it has begun.
Game_Session* g_session = nullptr;

/// Why a page cannot run OPTIONS, or "" when it can.
std::string page_problem(const Launch_Options& options) {
    if (options.window.offscreen) {
        return "a page draws on its canvas: --offscreen is for the desktop program";
    }
    return {};
}

void ended(int exit_code) {
    page_note_exit(exit_code);
    engine::log_info("page: the run ended with exit code " + std::to_string(exit_code));
    if (exit_code == 2) { // bad usage or a bad asset: nothing the player could do would start it
        engine::show_page_message("Oyun başlatılamadı (ayrıntılar tarayıcının konsolunda).\n"
                                  "The game could not start (the browser's console says why).");
    }
}

} // namespace

int run_in_page(int argc, char** argv) {
    const Command_Line command = read_command_line(argc, argv, PAGE_ASSET_FOLDER);
    if (command.exit_code) {
        ended(*command.exit_code);
        return *command.exit_code;
    }
    Launch_Options options = command.options;
    if (const std::string problem = page_problem(options); !problem.empty()) {
        std::cerr << "kalabalik: " << problem << "\n";
        ended(2);
        return 2;
    }
    if (options.autoplay) {
        options.window.fixed_steps = true;
        options.window.frame_budget_ms = AUTOPLAY_FRAME_BUDGET_MS;
        options.adverts_load_at_once = true;
    }
    const std::filesystem::path folder = engine::app_data_folder(options.data_dir);
    engine::open_browser_data_folder(folder, [options](bool) {
        static const std::unique_ptr<Game_Session> session = std::make_unique<Game_Session>(options);
        g_session = session.get();
        session->play(ended);
    });
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kalabalik_leader_position() {
    static std::string answer;
    answer = "null";
    engine::World* world = g_session != nullptr ? g_session->world() : nullptr;
    const Player* leader = world != nullptr ? world->find_component<Player>() : nullptr;
    if (leader != nullptr) {
        const engine::Vec3 at = leader->object().position();
        answer = "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) + "]";
    }
    return answer.c_str();
}
