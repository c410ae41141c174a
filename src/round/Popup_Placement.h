#pragma once
// How the round's popups enter the popup container: a copy of the popup and a copy of its background,
// both centred in the container, the background half size and drawn first (behind the popup). The
// container is meant to hold one popup at a time; callers decide whether an occupied one refuses.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

/// Copies POPUP and BACKGROUND (templates; a missing one is skipped) at AT with no rotation, then makes
/// them children of CONTAINER: popup scale 1, background scale 0.5, both at the container's centre, the
/// background at sibling index 0. Returns the popup's copy, or null when POPUP is missing.
engine::Object* Place_Popup(engine::Object& container, const engine::Object* popup, const engine::Object* background,
                            engine::Vec3 at);
