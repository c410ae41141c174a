#include "rivals/Boost_Distance.h"

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "rivals/Patrol.h"

namespace {

// How near a rival's destination must lie to this volume for the rival to count as still heading here.
constexpr float HEADING_HERE = 0.5f;

} // namespace

void Boost_Distance::on_trigger_enter(engine::Collider& other) {
    engine::Object& toucher = other.object();
    if (!toucher.compare_tag("Enemy")) {
        return;
    }
    auto* patrol = toucher.get_component<Patrol>();
    if (patrol == nullptr) {
        return;
    }
    if (engine::NavAgent* agent = patrol->agent.get()) {
        agent->set_destination(object().position());
    }
    patrol->Bonus_State = true;
    m_drawn.emplace_back(*patrol);
}

void Boost_Distance::Release_Drawn() {
    const engine::Vec3 here = object().position();
    for (const engine::Ref<Patrol>& drawn : m_drawn) {
        Patrol* patrol = drawn.get();
        engine::NavAgent* agent = patrol != nullptr ? patrol->agent.get() : nullptr;
        if (agent == nullptr) {
            continue;
        }
        engine::Vec3 heading = agent->destination();
        heading.y = here.y;
        // A rival drawn here and then to another pickup keeps heading for that one.
        if (engine::distance(heading, here) <= HEADING_HERE) {
            patrol->Bonus_State = false;
        }
    }
    m_drawn.clear();
}
