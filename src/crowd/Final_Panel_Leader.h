#pragma once
// The end screen's title from the final standings: "KAYBETTİN" when a rival that is still standing
// leads them, "KAZANDIN" when the player's row does (or the leading rival is gone).

#include "platform/core/Object.h"

#include <vector>

namespace engine {
class TextLabel;
}
class Local_Leaderboard;

class Final_Panel_Leader : public engine::ComponentBase<Final_Panel_Leader> {
  public:
    ENGINE_COMPONENT(Final_Panel_Leader)

    std::vector<engine::Ref<engine::Object>> Positions; ///< at least one, or the authored title stays
    std::vector<engine::Ref<engine::Object>> Players;   ///< authored only
    engine::Ref<engine::Object> You;                    ///< authored only
    engine::Ref<::Local_Leaderboard> local_Leaderboard;
    engine::Ref<engine::TextLabel> Title_Text;

    void awake() override;
};
