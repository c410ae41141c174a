/*
 * Shows one banner with the line of a notice kind and hides it after a deadline in unscaled time.
 * Show sets text, banner and deadline; update compares the deadline with the clock and puts it
 * back to -1, which means nothing is pending. There is no queue, since one deadline serves
 * whichever notice came last.
 */
#include "menus/Menu_Notice.h"

#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"

std::string Menu_Notice::Text_Of(Notice kind, int level) const {
    switch (kind) {
    case Notice::New_Character:
        return New_Character_Text;
    case Notice::New_Garment:
        return New_Garment_Text;
    case Notice::Not_Enough_Coins:
        return Not_Enough_Coins_Text;
    case Notice::Name_Saved:
        return Name_Saved_Text;
    case Notice::Locked_Level: {
        std::string text = Locked_Level_Text;
        const std::string mark = "{level}";
        // Only the first mark is replaced; a text without one is returned as authored.
        if (const size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), std::to_string(level));
        }
        return text;
    }
    }
    return "";
}

void Menu_Notice::Show(Notice kind, int level) {
    if (engine::TextLabel* label = Text.get()) {
        label->text = Text_Of(kind, level);
    }
    if (engine::Object* banner = Banner.get()) {
        banner->set_active(true);
    }
    // Shown at 10.0, the notice goes at the first update from 12.0 on.
    m_hide_at = world().time().unscaled_time + SHOW_SECONDS;
}

void Menu_Notice::update() {
    if (m_hide_at >= 0.0 && world().time().unscaled_time >= m_hide_at) {
        m_hide_at = -1.0;
        if (engine::Object* banner = Banner.get()) {
            banner->set_active(false);
        }
    }
}

void Show_Notice(engine::World& world, Notice kind, int level) {
    if (Menu_Notice* notice = world.find_component<Menu_Notice>()) {
        notice->Show(kind, level);
    }
}
