#pragma once
// The menus' pictures, drawn in code: a picture name (a rank icon "rank_2", a character's name picture
// "name_zorvat") stands for a coloured badge with a symbol or a word on it. One shared record for the
// run, authored in assets/main_menu.json under "pictures".
//
// A `Picture_Slot` is where an interface shows a picture: an image (tinted with the look's colour) and
// a label (the look's text). Showing an empty or unknown name clears the slot, so a missing rank shows
// as nothing rather than as the last rank's badge.

#include "platform/core/AssetsFwd.h"
#include "platform/core/Ref.h"
#include "platform/render/Color.h"

#include <map>
#include <string>

namespace engine {
class Image;
class TextLabel;
} // namespace engine

struct Picture_Look {
    engine::Color colour;
    std::string text; ///< the symbol or word drawn on the badge
};

struct Picture_Book {
    static constexpr const char* ASSET_FILE = "main_menu.json";

    std::map<std::string, Picture_Look, std::less<>> pictures;

    /// The look of NAME, or null.
    [[nodiscard]] const Picture_Look* find(std::string_view name) const;

    static Picture_Book load(const engine::AssetFields& fields);
};

struct Picture_Slot {
    engine::Ref<engine::Image> image;
    engine::Ref<engine::TextLabel> label;
    std::string shown; ///< the picture name shown now ("" when cleared)
};

/// Shows NAME's look from BOOK in SLOT; an empty or unknown name (or no book) clears it.
void Show_Picture(Picture_Slot& slot, const std::string& name, const Picture_Book* book);
