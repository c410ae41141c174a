#include "app/Round_Log.h"

#include "crowd/Player.h"
#include "menus/Monetary_System_Class.h"
#include "online/FGLib.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "round/Final_Panel.h"
#include "round/Game_Preparation.h"
#include "round/In_Game_Data_Class.h"
#include "round/Panel_Manager.h"
#include "round/Timer.h"
#include "scenes/round/Round_Interface_Data.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <nlohmann/json.hpp>

namespace {

bool alive(const engine::Ref<engine::Object>& leader) {
    const engine::Object* object = leader.get();
    return object != nullptr && !object->removal_pending();
}

} // namespace

namespace {

// A claim stays on offer until it is taken or declined: the end screen is not done while it is.
bool claim_on_offer(const Final_Panel& screen) {
    for (const engine::Object* claim : {screen.Button_Claim.get(), screen.Button_x2.get()}) {
        if (claim != nullptr && claim->active_in_hierarchy()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Round_Log::watch(engine::World& world) {
    bool finished = false;
    if (world.scene_loads() != m_scene_loads) {
        // Left from an end screen whose claim was still on offer: declined, and the round is done now.
        if (m_round && m_round->ended && !m_round->finished) {
            finish(world);
            finished = true;
        }
        m_scene_loads = world.scene_loads();
        m_round.reset();
        if (world.find_component<Panel_Manager>() != nullptr) {
            begin(world);
        }
    }
    if (!m_round || m_round->finished) {
        return finished;
    }
    if (!m_round->ended) {
        if (m_keep_timeline) {
            sample_timeline(world);
        }
        const Panel_Manager* panels = world.find_component<Panel_Manager>();
        if (panels != nullptr && panels->Final_Shown()) {
            note_end(world);
        }
    }
    const Final_Panel* screen = m_round->ended ? world.find_component<Final_Panel>() : nullptr;
    const engine::Object* next = screen != nullptr ? screen->Continue_Button.get() : nullptr;
    if (next != nullptr && next->active_in_hierarchy() && !claim_on_offer(*screen)) {
        finish(world);
        return true;
    }
    return finished;
}

std::vector<std::string> Round_Log::take_lines() {
    return std::exchange(m_lines, {});
}

std::optional<bool> Round_Log::leader_alive() const {
    if (!m_round) {
        return m_last_alive; // between rounds: how the last one left its leader
    }
    // Once the round has ended, the value frozen by note_end answers, whatever happens to the
    // leader object afterwards.
    return m_round->ended ? m_round->alive : alive(m_round->leader);
}

void Round_Log::begin(engine::World& world) {
    Open_Round round;
    round.scene_load = world.scene_loads();
    round.coin_before = state::Get_Amount(world.settings(), state::Keys::Coin); // as the claim reads it
    if (const Player* player = world.find_component<Player>()) {
        round.leader = player->object();
    }
    if (const Game_Preparation* preparation = world.find_component<Game_Preparation>()) {
        round.character = preparation->Character_Index;
    }
    m_round = round;
    ++m_rounds_begun;
}

void Round_Log::note_end(engine::World& world) {
    Open_Round& round = *m_round;
    const In_Game_Data_Class& record = world.assets().record<In_Game_Data_Class>();
    round.ended = true;
    round.result = record.Game_State;
    if (const Final_Panel* screen = world.find_component<Final_Panel>()) {
        round.time_left = screen->_Time;
    }
    round.crowd_sizes.assign(record.Crowd_Sizes.begin(), record.Crowd_Sizes.end());
    round.kills = state::Get(world.settings(), state::Keys::Kill_Point);
    round.alive = alive(round.leader);
}

// The clock's seconds run from the round's authored length down; each whole second that has run gets
// the sizes as they stand (a frame covers less than a second, so none is skipped at the fixed step).
void Round_Log::sample_timeline(engine::World& world) {
    const Timer* clock = world.find_component<Timer>();
    if (clock == nullptr || !clock->timerIsRunning) {
        return;
    }
    const double length = world.assets().record<Round_Interface_Data>().round_seconds;
    const double run = length - static_cast<double>(clock->timeRemaining);
    const In_Game_Data_Class& record = world.assets().record<In_Game_Data_Class>();
    std::vector<std::vector<int>>& timeline = m_round->timeline;
    while (static_cast<double>(timeline.size()) <= run) {
        timeline.emplace_back(record.Crowd_Sizes.begin(), record.Crowd_Sizes.end());
    }
}

namespace {

// The tournament store's last existence check (0 pending, 1 failed, 2 no record, 3 saved); null when
// the scene has no tournament store.
nlohmann::ordered_json db_status(const engine::World& world) {
    const FGLib* store = world.find_component<FGLib>();
    if (store == nullptr || !store->fg) {
        return nullptr;
    }
    return store->fg->status();
}

} // namespace

void Round_Log::finish(engine::World& world) {
    Open_Round& round = *m_round;
    round.finished = true;
    ++m_rounds_finished;
    m_last_finished_scene = round.scene_load;
    m_last_alive = round.alive;
    const engine::Settings& settings = world.settings();
    const int coin = state::Get_Amount(settings, state::Keys::Coin);
    nlohmann::ordered_json line = {
        // in the order a reader scans a round
        {"round", m_rounds_finished},
        {"character", round.character},
        {"result", round.result},
        {"time_left", round.time_left},
        {"crowd_sizes", round.crowd_sizes},
        {"kills", round.kills},
        {"alive", round.alive},
        {"claimed", state::Saturating_Add(coin, -round.coin_before)},
        {"coin", coin},
        {"points", state::Get(settings, state::Keys::Current_Point)},
        // The shop's purse: a doubled claim pays into it alone.
        {"money", world.assets().record<Monetary_System_Class>().Money},
        {"db_status", db_status(world)},
    };
    if (m_keep_timeline) {
        line["crowd_sizes_over_time"] = round.timeline;
    }
    // This frame's commit has run: what it could not write, the next launch will not see.
    if (settings.unsaved_changes() > 0) {
        line["unsaved"] = true;
    }
    m_lines.push_back(line.dump());
}
