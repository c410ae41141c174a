/*
 * Passes a component's enabling, timed calls and routines on to the world of the object it is
 * attached to. Apart from set_enabled, everything here reaches that world through the object, so
 * the component must be attached first.
 */
#include "platform/core/Component.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace engine {

World& Component::world() const {
    return m_object->world();
}

void Component::set_enabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // Without an object there is no world to tell, so only the flag is kept.
    if (m_object == nullptr || m_removed) {
        return;
    }
    if (enabled) {
        world().activate_component(*this);
    } else {
        world().deactivate_component(*this);
    }
}

void Component::invoke(std::string_view operation, double delay) {
    // A negative delay counts as zero: at time 5, -2 gives 5 and 2 gives 7.
    world().scheduler().invoke(*this, operation, world().time().time + (delay > 0.0 ? delay : 0.0));
}

void Component::cancel_invoke(std::string_view operation) {
    world().scheduler().cancel_invoke(*this, operation);
}

bool Component::is_invoking(std::string_view operation) const {
    return world().scheduler().is_invoking(*this, operation);
}

RoutineId Component::start_routine(Routine routine) {
    return world().scheduler().start(*this, std::move(routine), world().time());
}

void Component::stop_routine(RoutineId id) {
    world().scheduler().stop(id);
}

void Component::stop_all_routines() {
    world().scheduler().stop_all(*this);
}

} // namespace engine
