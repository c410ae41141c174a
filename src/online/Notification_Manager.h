#pragma once
// A marker component of the menu scene: no fields, no behaviour.

#include "platform/core/Component.h"

class Notification_Manager : public engine::ComponentBase<Notification_Manager> {
  public:
    ENGINE_COMPONENT(Notification_Manager)
};
