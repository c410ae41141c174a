// kalabalik: the game, its headless runner and the stored-settings tool.

#include "app/Command_Line.h"
#include "app/Game_Session.h"

#ifndef KALABALIK_ASSET_DIR
// Used when the build defines no folder; being relative, it is looked up from the working
// directory.
#define KALABALIK_ASSET_DIR "assets"
#endif

int main(int argc, char** argv) {
    const Command_Line command = read_command_line(argc, argv, KALABALIK_ASSET_DIR);
    if (command.exit_code) {
        return *command.exit_code;
    }
    return run_game_session(command.options);
}
