#pragma once
// The touch volume of a street pickup, on a child of the pickup's root: the leader that touches it takes
// it (energy, pit x2, pit x4; halving only for the player's leader), which removes the root and shows the
// pickup's popup, sound and effect. The popup rises from over the taker's crowd count, and only where it
// stays clear of the joystick (the screen's lower third).

#include "platform/base/Math.h"
#include "platform/core/Object.h"

#include <vector>

class Enemy;
class Player;
namespace engine {
class Camera;
class TextLabel;
} // namespace engine

enum class Boost_Enum : int { Energy = 0, Pit_2x = 1, Pit_4x = 2, Half = 3 };

class Boost : public engine::ComponentBase<Boost> {
  public:
    ENGINE_COMPONENT(Boost)

    Boost_Enum boost_Enum = Boost_Enum::Energy;
    engine::Ref<engine::Object> boost_Popup;
    engine::Vec3 popup_Spawn_Point;
    /// Effects by kind: 0 energy, 1 pit x2, 2 pit x4.
    std::vector<engine::Ref<engine::Object>> Particles;

    /// How high over the pickup its effect appears.
    static constexpr float POPUP_HEIGHT = 5.0f;
    /// How high over a leader without a crowd count its popup appears.
    static constexpr float POPUP_OVER_LEADER = 5.0f;
    /// World units between the taker's crowd count and the popup's lower edge.
    static constexpr float POPUP_GAP = 0.3f;
    /// A camera looking down (up to 60°) shows a height at half its size or more: the lift is doubled.
    static constexpr float DOWNWARD_VIEW = 2.0f;
    /// The screen's lower part where the joystick is: no popup starts there.
    static constexpr float JOYSTICK_SCREEN_SHARE = 1.0f / 3.0f;

    void awake() override;
    void on_trigger_enter(engine::Collider& other) override;
    void Trigger_Players(engine::Object& other);

    /// Where the popup for a pickup taken by TAKER (a leader) starts: centred over SIZE_LABEL (its crowd count;
    /// null for none) so that the two do not touch. POPUP_SIZE is the popup text's height.
    static engine::Vec3 Popup_Point(const engine::Object& taker, const engine::TextLabel* size_label, float popup_size);
    /// Whether a popup starting at AT is in view and above the joystick's part of the screen.
    static bool Clear_Of_Joystick(const engine::Camera& camera, engine::Vec3 at);

  private:
    void Taken_By_Rival(Enemy& rival);
    void Taken_By_Player(Player& player);
    /// Removes the pickup's root; rivals still heading for it steer by themselves again.
    void Remove_Pickup();
    void Show(const char* text, const engine::Object& taker, const engine::TextLabel* size_label);
    void Effect(size_t index);
    void Sound(bool energy);
};
