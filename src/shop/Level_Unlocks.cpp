/*
 * Passes the reached level to both Unlock_To calls and announces what the returned counts say was
 * opened.
 */
#include "shop/Level_Unlocks.h"

#include "menus/Menu_Notice.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"

void Level_Unlocks::late_update() {
    if (ranks == nullptr) {
        return;
    }
    const int level = ranks->Reached_Level();
    const int characters = shop != nullptr ? shop->Unlock_To(level) : 0;
    const int garments = wardrobes != nullptr ? wardrobes->Unlock_To(level) : 0;
    // Both unlocks have already run, so if one character and three garments open together, all go
    // on sale but only the character is announced.
    if (characters > 0) {
        engine::log_info("seviye " + std::to_string(level) + ": " + std::to_string(characters) + " karakter açıldı");
        Show_Notice(world(), Notice::New_Character);
    } else if (garments > 0) {
        engine::log_info("seviye " + std::to_string(level) + ": " + std::to_string(garments) + " kıyafet açıldı");
        Show_Notice(world(), Notice::New_Garment);
    }
}
