#pragma once
// The touch volume of a street pickup, on a child of the pickup's root: the leader that touches it takes
// it (energy, pit x2, pit x4; halving only for the player's leader), which removes the root and shows the
// pickup's popup, sound and effect.

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <vector>

class Enemy;
class Player;

enum class Boost_Enum : int { Energy = 0, Pit_2x = 1, Pit_4x = 2, Half = 3 };

class Boost : public engine::ComponentBase<Boost> {
  public:
    ENGINE_COMPONENT(Boost)

    Boost_Enum boost_Enum = Boost_Enum::Energy;
    engine::Ref<engine::Object> boost_Popup;
    engine::Vec3 popup_Spawn_Point;
    /// Effects by kind: 0 energy, 1 pit x2, 2 pit x4.
    std::vector<engine::Ref<engine::Object>> Particles;

    /// How high over the pickup its popup and effect appear.
    static constexpr float POPUP_HEIGHT = 5.0f;

    void awake() override;
    void on_trigger_enter(engine::Collider& other) override;
    void Trigger_Players(engine::Object& other);

  private:
    void Taken_By_Rival(Enemy& rival);
    void Taken_By_Player(Player& player);
    /// Removes the pickup's root; rivals still heading for it steer by themselves again.
    void Remove_Pickup();
    void Show(const char* text);
    void Effect(size_t index);
    void Sound(bool energy);
};
