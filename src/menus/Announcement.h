#pragma once
// The one-time announcement: on the first main-menu visit of an installation it shows its popup and
// sets the stored flag "Announcement_State"; once the flag is set it shows nothing, also after restarts.

#include "platform/core/Object.h"

class Announcement : public engine::ComponentBase<Announcement> {
  public:
    ENGINE_COMPONENT(Announcement)

    engine::Ref<engine::Object> announcementPanel;

    void start() override;
};
