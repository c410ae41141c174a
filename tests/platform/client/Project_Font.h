#pragma once
// The font the game ships, read as the game reads it: through the assets, by the name project.json gives.

#include "platform/core/Assets.h"

#include <string>

#ifndef KALABALIK_ASSET_DIR
#error "KALABALIK_ASSET_DIR must name the project's assets folder"
#endif

/// The shipped font's bytes (read once per test program).
inline const std::string& project_font() {
    static const std::string bytes = [] {
        engine::Assets assets(KALABALIK_ASSET_DIR);
        return assets.read(assets.file("project.json").text("font"));
    }();
    return bytes;
}
