#pragma once
// The tournament store's scene component: owns the FG, shows the name panel, saves after a won round.
//
// The first FGLib ever created keeps its object across scene loads; later ones work the same way for
// as long as their scene lasts. At start, with no "username" stored it shows the name panel, then
// builds its FG with the project's database URL (OnlineServices::database_url). The name panel's confirm
// button calls `CreateUser`; the end screen of a won round calls `UpdateUser` right after it has added
// the round's point. The object must be a root for it to survive scene loads.

#include "online/FG.h"
#include "platform/core/Object.h"

#include <memory>

namespace engine {
class TextLabel;
}

class FGLib : public engine::ComponentBase<FGLib> {
  public:
    ENGINE_COMPONENT(FGLib)

    engine::Ref<engine::Object> usernamePanel;
    engine::Ref<engine::TextLabel> usernameText;
    std::shared_ptr<FG> fg; ///< made at start; copies of a template share none
    /// Class-wide: set by the first FGLib created in the run.
    static inline bool created = false;

    void awake() override;
    void start() override;
    /// The name panel's confirm: stores a new name from the typed text and writes a fresh record.
    void CreateUser();
    /// Saves the stored points to the tournament (after a won round).
    void UpdateUser();
    ENGINE_OPERATIONS(FGLib, CreateUser, UpdateUser)
};
