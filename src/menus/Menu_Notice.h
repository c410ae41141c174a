#pragma once
// The menu's short notices: one banner over the menu that shows a line for a moment and hides again
// by itself, so that a result the player would otherwise not see (a refused purchase, a lock, a new
// character, a saved name) reads on screen. The banner takes no presses: whatever lies under it still
// works while it shows. A notice shown while another still shows takes its place and its time.
//
// Components ask through Show_Notice with the kind of notice; the texts are authored (main_menu.json)
// and set here by the builder. A scene without a banner shows nothing (small tests).

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

#include <string>

namespace engine {
class TextLabel;
class World;
} // namespace engine

enum class Notice {
    New_Character,    ///< a locked character became for sale
    New_Garment,      ///< a locked garment became for sale
    Not_Enough_Coins, ///< a purchase the coins do not cover
    Locked_Level,     ///< a locked item pressed: the level it opens at
    Name_Saved,       ///< the tournament name was confirmed
};

class Menu_Notice : public engine::ComponentBase<Menu_Notice> {
  public:
    ENGINE_COMPONENT(Menu_Notice)

    /// Real seconds a notice stays (the settings popup stops game time; a notice still goes).
    static constexpr double SHOW_SECONDS = 2.0;

    engine::Ref<engine::Object> Banner; ///< shown while a notice is up
    engine::Ref<engine::TextLabel> Text;
    std::string New_Character_Text, New_Garment_Text, Not_Enough_Coins_Text, Name_Saved_Text;
    std::string Locked_Level_Text; ///< "{level}" stands for the level

    void update() override;

    /// Shows the notice of KIND (LEVEL fills a Locked_Level text).
    void Show(Notice kind, int level = 0);
    /// The text a notice of KIND shows.
    [[nodiscard]] std::string Text_Of(Notice kind, int level) const;

  private:
    double m_hide_at = -1.0;
};

/// Shows KIND on WORLD's banner, when it has one.
void Show_Notice(engine::World& world, Notice kind, int level = 0);
