#pragma once
// The player's leader: the crowd's bookkeeping (container, size, label, crowd-size table slot) and the
// rewards that pickups and victories call (energy boost, pits, halving, ten followers, a beaten crowd), and the crowd
// it starts the round with.

#include "arena/Camera_Target.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class TextLabel;
}
class Characters;
struct In_Game_Data_Class;

class Player : public engine::ComponentBase<Player>, public Camera_Target {
  public:
    ENGINE_COMPONENT(Player)

    int Crowd_Size = 0;
    engine::Ref<engine::TextLabel> Size_Text;
    engine::Ref<engine::TextLabel> Size_Text_Leaderboard;
    engine::Ref<engine::Object> Player_Parent;
    engine::Ref<engine::Object> Bar;
    engine::Ref<engine::Object> Size_Text_Prb;
    engine::Ref<engine::Object> Name_Text_Prb;
    int Player_Index = 1;
    ::In_Game_Data_Class* In_Game_Data_Class = nullptr;
    std::string Name;
    int Player_Type_Index = 0;
    std::vector<engine::Ref<engine::Object>> Trails;
    engine::Ref<engine::Object> Point_Cursor;
    bool Fight_State = false;
    engine::Ref<Characters> characters;
    int Crowd_Size_Temp = 0;
    engine::Ref<engine::Object> Plus_10_Popup;
    int Start_Followers = 0;      ///< followers the leader brings into the round (authored with the scene)
    float Follower_Speed = 12.0f; ///< a follower's speed outside an energy boost (authored with the scene)

    void awake() override;
    /// The leader's starting crowd joins it (at start, once the round's preparation picked this leader).
    void start() override;
    void update() override;
    /// The crowd size the follow camera widens its view by.
    [[nodiscard]] int Followed_Crowd_Size() const override;

    void Energy_Boost();
    void Energy_Stop();
    void Gorvu_x2(int Size);
    void Gorvu_x4();
    void Half();
    void Plus10();
    /// The followers a fallen leader leaves in BEATEN join this crowd (Crowd_Takeover.h).
    void Take_Over(engine::Object& beaten);
    ENGINE_OPERATIONS(Player, Energy_Stop)

    /// Walking speed of the followers while boosted, and after a boost.
    static constexpr float BOOSTED_FOLLOWER_SPEED = 20.0f;
    static constexpr float BOOSTED_LEADER_SPEED = 15.0f;
    static constexpr float NORMAL_LEADER_SPEED = 10.0f;

  private:
    void Equip_Physics_And_Steering();
    void Attach_Labels();
    void Point_Camera();
    void Refresh();
    void Create_Follower();
    void Set_Follower_Speeds(float speed);
    void Set_Steering_Speed(float speed);
};
