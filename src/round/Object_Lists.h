#pragma once
// Showing and hiding the objects a round component was given: references that may have gone (a
// removed object is skipped).

#include "platform/core/Object.h"

#include <vector>

/// Activates or deactivates OBJECT when it still exists.
void Set_Active(engine::Ref<engine::Object>& object, bool active);
/// The same for every entry of OBJECTS, in order.
void Set_All_Active(std::vector<engine::Ref<engine::Object>>& objects, bool active);
