/*
 * Turns the authored picture list into a map from name to look, and paints slots from that map. A
 * slot's image and label are written independently, so a slot works with either one alone.
 */
#include "menus/Picture_Book.h"

#include "platform/core/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

const Picture_Look* Picture_Book::find(std::string_view name) const {
    const auto found = pictures.find(name);
    return found == pictures.end() ? nullptr : &found->second;
}

Picture_Book Picture_Book::load(const engine::AssetFields& fields) {
    Picture_Book book;
    const engine::AssetFields list = fields.child("pictures");
    for (const std::string& name : list.keys()) {
        const engine::AssetFields entry = list.child(name);
        const auto colour = engine::Color::from_hex(entry.text("colour"));
        if (!colour) {
            entry.fail("colour", "expected a colour like \"#RRGGBB\"");
        }
        book.pictures[name] = {.colour = *colour, .text = entry.text("text")};
    }
    return book;
}

void Show_Picture(Picture_Slot& slot, const std::string& name, const Picture_Book* book) {
    const Picture_Look* look = book != nullptr ? book->find(name) : nullptr;
    // A missing book and a name without an entry both end as a null look and take the same
    // clearing path. The slot records the empty name then, not the one asked for, so `shown`
    // matches what is on screen.
    slot.shown = look != nullptr ? name : "";
    if (engine::Image* image = slot.image.get()) {
        image->color = look != nullptr ? look->colour : engine::Color::clear();
    }
    if (engine::TextLabel* label = slot.label.get()) {
        label->text = look != nullptr ? look->text : "";
    }
}
