/*
 * Queues its own object's removal by name, Destroy_Time seconds after start.
 */
#include "round/Text_Destroyer.h"

#include "platform/core/World.h"

void Text_Destroyer::start() {
    invoke("Destroy_It", Destroy_Time);
}

void Text_Destroyer::Destroy_It() {
    world().remove(object());
}
