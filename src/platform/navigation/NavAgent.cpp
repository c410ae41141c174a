/*
 * Forwards an agent component's calls to the world's navigation system, which holds the
 * destination, path and velocity, while the component keeps a slot number and a cached pointer.
 * Enabling obtains the slot and disabling gives it back; the calls in between go through
 * `registered`, which confirms that the slot still belongs to this agent. On an unregistered
 * agent, queries quietly return a neutral value, and calls that would change the walk are dropped
 * with a warning.
 */
#include "platform/navigation/NavAgent.h"

#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/navigation/Navigation.h"

namespace engine {

void NavAgent::on_enable() {
    m_navigation = &world().system<Navigation>();
    m_slot = m_navigation->add_agent(*this);
}

void NavAgent::on_disable() {
    if (Navigation* navigation = registered(false)) {
        navigation->remove_agent(m_slot, *this);
    }
    // -1 fails the range test in `Navigation::owns`, so later calls count as unregistered and a
    // second disable removes nothing.
    m_slot = -1;
}

Navigation* NavAgent::registered(bool warn) const {
    Navigation* navigation = m_navigation != nullptr ? m_navigation : world().find_system<Navigation>();
    if (navigation != nullptr && navigation->owns(m_slot, *this)) {
        return navigation;
    }
    // The flag is shared with the non-finite check in `set_destination`: whichever misuse comes
    // first is logged, and the other then stays silent for this agent.
    if (warn && !m_warned) {
        m_warned = true;
        log_item(LogItem::NAV_AGENT_DISABLED,
                 "navigation: agent on '" + object().name + "' is not enabled; the call is ignored");
    }
    return nullptr;
}

bool NavAgent::set_destination(Vec3 destination) {
    // Tested before the registration, so NaN or infinity never reaches the system.
    if (!destination.is_finite()) {
        if (!m_warned) {
            m_warned = true;
            log_item(LogItem::NAV_AGENT_BAD_DESTINATION,
                     "navigation: agent on '" + object().name + "' was sent to a non-finite destination");
        }
        return false;
    }
    Navigation* navigation = registered(true);
    return navigation != nullptr && navigation->set_destination(m_slot, destination);
}

Vec3 NavAgent::destination() const {
    Navigation* navigation = registered(false);
    // An unregistered agent is its own destination, so the distance to it comes out as zero.
    return navigation != nullptr ? navigation->destination(m_slot) : object().position();
}

Vec3 NavAgent::velocity() const {
    Navigation* navigation = registered(false);
    return navigation != nullptr ? navigation->velocity(m_slot) : Vec3{};
}

void NavAgent::set_velocity(Vec3 velocity) {
    if (Navigation* navigation = registered(true)) {
        navigation->set_velocity(m_slot, velocity);
    }
}

void NavAgent::reset_path() {
    if (Navigation* navigation = registered(true)) {
        navigation->reset_path(m_slot);
    }
}

bool NavAgent::path_pending() const {
    Navigation* navigation = registered(false);
    return navigation != nullptr && navigation->path_pending(m_slot);
}

bool NavAgent::has_path() const {
    Navigation* navigation = registered(false);
    return navigation != nullptr && navigation->has_path(m_slot);
}

float NavAgent::remaining_distance() const {
    Navigation* navigation = registered(false);
    return navigation != nullptr ? navigation->remaining_distance(m_slot) : 0.0f;
}

bool NavAgent::warp(Vec3 position) {
    Navigation* navigation = registered(true);
    return navigation != nullptr && navigation->warp(m_slot, position);
}

void NavAgent::turn_to_velocity() {
    if (Navigation* navigation = registered(false)) {
        navigation->turn_to_velocity(m_slot);
    }
}

bool NavAgent::is_on_navmesh() const {
    Navigation* navigation = registered(false);
    return navigation != nullptr && navigation->on_navmesh(m_slot);
}

} // namespace engine
