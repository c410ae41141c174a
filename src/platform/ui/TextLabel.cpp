/*
 * Cuts label text into lines in one pass over its bytes, and enters the label with the render
 * system while it is enabled. Both calls to that system hand over the same slot member.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

constexpr std::string_view LINE_BREAK_TAG = "<br>";

/// True when TEXT at AT starts with "<br>" in any case (the tag is ASCII, so bytes compare safely in UTF-8).
bool break_tag_at(std::string_view text, size_t at) {
    // The caller keeps AT inside the text, so this unsigned subtraction cannot wrap. A tag cut
    // short by the end, such as "<br", stays ordinary text.
    if (text.size() - at < LINE_BREAK_TAG.size()) {
        return false;
    }
    for (size_t i = 0; i < LINE_BREAK_TAG.size(); ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != LINE_BREAK_TAG[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> TextLabel::split_text_lines(std::string_view text) {
    // Starting with one line and adding one per break keeps empty lines: "a<br>\nb" gives "a", ""
    // and "b".
    std::vector<std::string> lines(1);
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            lines.emplace_back();
            ++at;
        } else if (break_tag_at(text, at)) {
            lines.emplace_back();
            at += LINE_BREAK_TAG.size();
        } else {
            lines.back().push_back(text[at]);
            ++at;
        }
    }
    return lines;
}

void TextLabel::on_enable() {
    world().system<RenderSystem>().enlist_label(*this, m_render_slot);
}

void TextLabel::on_disable() {
    world().system<RenderSystem>().withdraw_label(*this, m_render_slot);
}

bool TextLabel::in_interface() const {
    return object().get_component_in_parent<Canvas>() != nullptr;
}

} // namespace engine
