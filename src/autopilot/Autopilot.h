#pragma once
// The autopilot: an input device that plays a round as a player would. Before every frame it looks at
// the street (where the strays are, which rivals are stronger and which weaker, how its fight goes) and
// drags the on-screen joystick with its finger (Autopilot_Finger): away from a stronger rival, towards a
// weaker one to pick a fight, towards a stray otherwise. In a fight it lets go of the stick while its
// crowd holds its own (steering would break the fight off) and steers away once the fight is lost;
// once the opposing crowd is gone it walks into the rival leader to finish it. Finger events are pushed
// into Input, the path the client's mouse and fingers take too. It only reads the world; it never
// changes game state. How well it plays is its skill (Autopilot_Skill.h): reaction, aim, caution and
// greed; the normal skill plays as the autopilot always has.
// Between and around rounds it presses the panels' buttons as a player would, a moment after each one
// shows: the announcement's close button, the tutorial's two close buttons, the end screen's claim (now
// and then the doubled one) and continue; in the menu it follows a plan drawn for each visit
// (Autopilot_Menu.h).

#include "autopilot/Autopilot_Finger.h"
#include "autopilot/Autopilot_Menu.h"
#include "autopilot/Autopilot_Skill.h"
#include "platform/base/Math.h"
#include "platform/base/Random.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class World;
class Object;
} // namespace engine

class Autopilot {
  public:
    explicit Autopilot(uint64_t seed, const Autopilot_Skill& skill = Autopilot_Skill::at(AUTOPILOT_SKILL_NORMAL))
        : m_random(seed ^ 0x5eedULL), m_skill(skill), m_aim_random(seed ^ 0xa1a1ULL) {}

    /// Pushes this frame's finger events into WORLD's input system; call once before each step.
    void feed(engine::World& world);

  private:
    /// Taps the button a player would press now, once it has been on screen for a moment; false when
    /// no panel waits for a press.
    bool press_panel_button(engine::World& world);
    void push_events(engine::World& world);
    /// The next button to press under PANEL, the tournament name panel (its name's keys, confirm, close), or
    /// null (also without a panel).
    engine::Object* name_panel_button(engine::Object* panel) const;
    /// The heading the finger holds now: chosen afresh once the reaction time has passed, then aimed.
    std::optional<engine::Vec2> react(engine::World& world, engine::Object& leader);
    /// DIRECTION turned by the aim's current error.
    std::optional<engine::Vec2> aim(std::optional<engine::Vec2> direction, double now);
    /// The world direction (x, z) to walk in, or none to let go of the stick.
    std::optional<engine::Vec2> choose_direction(engine::World& world, engine::Object& leader);
    /// In a fight: the way out of a lost one or the way to the beaten rival leader; STAND when holding.
    std::optional<engine::Vec2> fight_direction(engine::Object& leader, bool& stand) const;
    std::optional<engine::Vec2> flee_direction(engine::World& world, engine::Object& leader) const;
    /// The way to the nearest weaker rival; STAND once it is close enough for the crowds to meet.
    std::optional<engine::Vec2> attack_direction(engine::World& world, engine::Object& leader, bool& stand) const;
    std::optional<engine::Vec2> stray_direction(engine::World& world, engine::Object& leader) const;
    /// The way to the nearest pickup that grows the crowd, within the skill's pickup range.
    std::optional<engine::Vec2> pickup_direction(engine::World& world, engine::Object& leader) const;
    engine::Vec2 clear_way(engine::World& world, engine::Object& leader, engine::Vec2 wanted);
    engine::Vec2 unstick(engine::Vec2 wanted, engine::Vec3 position, double now);
    void drag_stick(engine::World& world, std::optional<engine::Vec2> direction);

    engine::Random m_random;
    Autopilot_Skill m_skill;
    engine::Random m_aim_random;        ///< the aim's errors, apart: the normal skill draws none
    std::optional<engine::Vec2> m_held; ///< the heading kept through the reaction time
    double m_next_look = -1.0;
    float m_aim_error = 0.0f; ///< radians
    double m_next_aim = -1.0;
    std::vector<std::vector<engine::RaycastHit>> m_hits; ///< scratch: the hits of a look's rays
    Autopilot_Finger m_finger;
    std::vector<engine::InputEvent> m_events;
    engine::Vec3 m_last_position;
    double m_last_progress_time = 0.0;
    double m_detour_until = -1.0;
    engine::Vec2 m_detour;
    engine::Object* m_waiting_button = nullptr; ///< the button shown, waited on before the press
    double m_button_seen_at = 0.0;
    uint64_t m_scene_loads = 0;   ///< the scene the choices below belong to
    bool m_doubles_claim = false; ///< this end screen's choice between the two claim buttons
    Autopilot_Menu m_menu;
    size_t m_name_step = 0; ///< the name panel's buttons pressed so far
};
