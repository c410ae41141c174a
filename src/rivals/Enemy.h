#pragma once
// A rival leader: its crowd (container, size, labels, name) and the rewards that change it.

#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class TextLabel;
class Animator;
} // namespace engine
class Characters;
struct In_Game_Data_Class;
struct Player_Names_Class;

class Enemy : public engine::ComponentBase<Enemy> {
  public:
    ENGINE_COMPONENT(Enemy)

    int Crowd_Size = 0;
    engine::Ref<engine::TextLabel> Size_Text;
    engine::Ref<engine::TextLabel> Size_Text_2;
    engine::Ref<engine::TextLabel> Name_Text;
    engine::Ref<engine::TextLabel> Size_Text_Leaderboard;
    engine::Ref<engine::Object> Enemy_Parent;
    engine::Ref<engine::Object> Bar;
    int Player_Index = 1;
    ::In_Game_Data_Class* In_Game_Data_Class = nullptr;
    Player_Names_Class* player_Names_Class = nullptr;
    std::string Name;
    int Enemy_Type_Index = 0;
    bool Fight_State = false;
    engine::Ref<::Characters> Characters;
    engine::Ref<engine::Object> Popup_Crowd;
    engine::Ref<engine::Object> Join_Particle;
    std::vector<engine::Ref<engine::Object>> Trails;
    /// Followers the leader brings into the round when it wakes; the scene sets the authored number
    /// (five for a rival made without one).
    int Start_Followers = 5;

    void awake() override;
    void update() override;
    void late_update() override;

    void Spawner();
    void Stop_Fight();
    /// Ends this leader's fight: its fight flags cleared, its path cleared, its fight animation stopped.
    void Stand_Down();
    void Plus10();
    /// The followers a fallen leader leaves in BEATEN join this crowd (Crowd_Takeover.h).
    void Take_Over(engine::Object& beaten);
    void Gorvu_x2();
    void Gorvu_x4();
    void Energy_Boost();
    void Energy_Stop();
    ENGINE_OPERATIONS(Enemy, Energy_Stop, Stop_Fight, Stand_Down)

    static constexpr float BOOSTED_SPEED = 15.0f;
    /// Speeds outside an energy boost, which its end goes back to (authored with the scene).
    float Leader_Speed = 10.0f;
    float Follower_Speed = 12.0f;

  private:
    /// A name from NAMES that neither the player nor another active rival holds; any of NAMES once every
    /// one is taken.
    [[nodiscard]] std::string Draw_Name(const std::vector<std::string>& names);
    void Refresh();
    void Add_Follower();
    [[nodiscard]] int Follower_Count() const;
    void Set_Speeds(float leader_speed, float follower_speed);

    engine::Ref<engine::Animator> Enemy_Anim;
    // The size last written to the labels; it starts at 0, so a crowd that is empty from the start
    // writes nothing.
    int Temp_Size = 0;
};
