/*
 * Runs a rival leader: its name, its crowd of followers, its speed boost and the end of its
 * fights. The followers are the children of the Enemy_Parent container, and that child count is
 * the true crowd size. Methods that add followers also raise Crowd_Size at once, but Refresh sets
 * it again from the container on every update and passes changes on to the labels and the round's
 * data. Fight state is spread over this class, Patrol and Enemy_Fight, so code that ends a fight
 * has to clear all three flags.
 */
#include "rivals/Enemy.h"

#include "crowd/Crowd_Follower.h"
#include "crowd/Crowd_Takeover.h"
#include "crowd/NPC_Follow.h"
#include "crowd/Player.h"
#include "menus/Characters.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/ui/TextLabel.h"
#include "rivals/Enemy_Fight.h"
#include "rivals/Patrol.h"
#include "rivals/Player_Names_Class.h"
#include "round/In_Game_Data_Class.h"

#include <algorithm>

void Enemy::awake() {
    // Without a list of names the rival keeps the Name it already has, and the label shows that.
    if (player_Names_Class != nullptr && !player_Names_Class->Player_Names.empty()) {
        Name = Draw_Name(player_Names_Class->Player_Names);
    }
    if (engine::TextLabel* label = Name_Text.get()) {
        label->text = Name;
    }
    Enemy_Anim = get_component<engine::Animator>();
    for (int i = 0; i < Start_Followers; ++i) {
        Spawner();
    }
}

// Two rows reading the same name would be hard to tell apart: only a name neither the player nor another
// rival holds is drawn, unless the list has run out.
std::string Enemy::Draw_Name(const std::vector<std::string>& names) {
    // NAMES must not be empty, which awake checks, since the last line falls back on it when each
    // name is held.
    std::vector<std::string> free_names;
    free_names.reserve(names.size());
    const std::vector<Enemy*> rivals = world().find_components<Enemy>();
    const std::vector<Player*> players = world().find_components<Player>();
    for (const std::string& name : names) {
        const bool taken =
            std::any_of(rivals.begin(), rivals.end(),
                        [&](const Enemy* rival) { return rival != this && rival->Name == name; }) ||
            std::any_of(players.begin(), players.end(), [&](const Player* player) { return player->Name == name; });
        if (!taken) {
            free_names.push_back(name);
        }
    }
    return world().random().pick(free_names.empty() ? names : free_names);
}

int Enemy::Follower_Count() const {
    const engine::Object* container = Enemy_Parent.get();
    return container != nullptr ? static_cast<int>(container->child_count()) : 0;
}

void Enemy::Add_Follower() {
    engine::Object* container = Enemy_Parent.get();
    if (container == nullptr) {
        return;
    }
    if (engine::Object* follower =
            Create_Crowd_Follower(Characters.get(), Enemy_Type_Index, object().position(), object(), *container)) {
        follower->set_tag("Enemy_Stray");
    }
}

void Enemy::Spawner() {
    Add_Follower();
    Crowd_Size += 1;
}

void Enemy::update() {
    Refresh();
}

void Enemy::Refresh() {
    Crowd_Size = Follower_Count();
    if (Crowd_Size != Temp_Size) {
        // The label counts the leader too, while the round's data below does not: 12 followers
        // show as 13 and are stored as 12.
        const std::string shown = std::to_string(Crowd_Size + 1);
        if (engine::TextLabel* label = Size_Text.get()) {
            label->text = shown;
        }
        if (engine::TextLabel* label = Size_Text_2.get()) {
            label->text = shown;
        }
        // An index outside the table, negative ones included, leaves the round's data untouched.
        if (In_Game_Data_Class != nullptr && Player_Index >= 0 &&
            Player_Index < static_cast<int>(In_Game_Data_Class->Crowd_Sizes.size())) {
            In_Game_Data_Class->Crowd_Sizes[static_cast<size_t>(Player_Index)] = Crowd_Size;
        }
        Temp_Size = Crowd_Size;
    }
    // A fight against the player's crowd sets only the patrol's flag, so that flag counts too: otherwise an
    // emptied rival would stand for the rest of the round steering at opponents that are gone.
    auto* patrol = get_component<Patrol>();
    // Clearing the flags makes this branch run once per lost fight, so the idle animation is not
    // restarted on each update.
    if (Crowd_Size == 0 && (Fight_State || (patrol != nullptr && patrol->Fight_State))) {
        Fight_State = false;
        if (patrol != nullptr) {
            patrol->Fight_State = false;
        }
        // The fight itself ends too, or the leader would keep swinging at a crowd it no longer faces.
        if (auto* fight = get_component<Enemy_Fight>()) {
            fight->Fight_State = false;
        }
        Stop_Fight();
    }
}

void Enemy::late_update() {
    // Keeps the turn about the vertical axis and drops any tilt, so the leader stays upright after
    // the frame's other movement.
    const engine::Vec3 angles = object().local_rotation().to_euler();
    object().set_local_rotation(engine::Quat::euler({0.0f, angles.y, 0.0f}));
}

void Enemy::Stop_Fight() {
    if (engine::Animator* animator = Enemy_Anim.get()) {
        // A "Fight" trigger still waiting could otherwise pull the animator out of "Idle" again.
        animator->reset_trigger("Fight");
        animator->play("Idle");
    }
}

// Ends the fight whatever the crowd's size, and unlike Refresh also drops the leader's path so
// that it stops walking.
void Enemy::Stand_Down() {
    Fight_State = false;
    if (auto* patrol = get_component<Patrol>()) {
        patrol->Fight_State = false;
        if (engine::NavAgent* agent = patrol->agent.get()) {
            agent->reset_path();
        }
    }
    if (auto* fight = get_component<Enemy_Fight>()) {
        fight->Fight_State = false;
    }
    Stop_Fight();
}

void Enemy::Plus10() {
    // The ten are counted here in one go, so the loop calls Add_Follower; Spawner would count each
    // of them a second time.
    Crowd_Size += 10;
    for (int i = 0; i < 10; ++i) {
        Add_Follower();
    }
}

void Enemy::Take_Over(engine::Object& beaten) {
    if (engine::Object* container = Enemy_Parent.get()) {
        // The crowd grows by the number Take_Over_Crowd returns; without a container nothing is
        // taken over.
        Crowd_Size += Take_Over_Crowd(beaten, Characters.get(), Enemy_Type_Index, object(), *container, "Enemy_Stray");
    }
}

void Enemy::Gorvu_x2() {
    const int followers = Follower_Count();
    if (followers >= 2) {
        for (int i = 0; i < followers / 2; ++i) {
            Spawner();
        }
    }
}

void Enemy::Gorvu_x4() {
    // Read once before the loop, because each Spawner call can raise the count. Three new
    // followers for each present one make four times the crowd: 10 gain 30 and become 40.
    const int followers = Follower_Count();
    for (int i = 0; i < 3 * followers; ++i) {
        Spawner();
    }
}

void Enemy::Energy_Boost() {
    for (auto& trail : Trails) {
        if (engine::Object* shown = trail.get()) {
            shown->set_active(true);
        }
    }
    Set_Speeds(BOOSTED_SPEED, BOOSTED_SPEED);
    // The method is called by its name, so renaming Energy_Stop means changing this string as
    // well.
    invoke("Energy_Stop", 2.0);
}

void Enemy::Energy_Stop() {
    for (auto& trail : Trails) {
        if (engine::Object* shown = trail.get()) {
            shown->set_active(false);
        }
    }
    // Returns to the rival's own set speeds, not to whatever the agents had before the boost.
    Set_Speeds(Leader_Speed, Follower_Speed);
}

void Enemy::Set_Speeds(float leader_speed, float follower_speed) {
    // Reaches the followers that are in the container at the time of the call; one that joins
    // later keeps the speed it came with until the next call.
    if (engine::Object* container = Enemy_Parent.get()) {
        for (engine::Object* follower : container->children()) {
            if (auto* agent = follower->get_component<engine::NavAgent>()) {
                agent->speed = follower_speed;
            }
        }
    }
    // The leader's agent is reached through Patrol, so a rival without one changes its followers'
    // speed alone.
    if (auto* patrol = get_component<Patrol>()) {
        if (engine::NavAgent* agent = patrol->agent.get()) {
            agent->speed = leader_speed;
        }
    }
}
