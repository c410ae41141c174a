#include "autopilot/Autopilot.h"

#include "crowd/Player.h"
#include "crowd/Player_Fight.h"
#include "crowd/Stray.h"
#include "menus/Scene_Manager.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "rivals/Boost.h"
#include "rivals/Enemy.h"
#include "scenes/Element_Paths.h"
#include "scenes/shared/Scene_Data.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr float ENGAGE_DISTANCE = 1.5f; // this near a weaker rival's follower, stand and let the crowds meet
constexpr double STUCK_SECONDS = 0.6;   // no progress for this long: take a detour
constexpr double DETOUR_SECONDS = 1.2;
constexpr float LOOK_AHEAD = 4.0f;  // how far ahead a heading must be open
constexpr int DOUBLED_CLAIM_IN = 4; // one end screen in this many is claimed doubled

// The panels' buttons, in the order a player meets them; the first shown is the one to press.
// An advert is skipped (a reward that came in the middle of a round's line would make it vary).
constexpr const char* ONE_TIME_BUTTONS[] = {ADVERT_CLOSE, TUTORIAL_MAIN_CLOSE, TUTORIAL_POPUP_CLOSE,
                                            MENU_ANNOUNCEMENT_CLOSE};
// The tournament name panel, when it shows: the autopilot types its name key by key, confirms, closes.
constexpr const char* AUTOPILOT_NAME[] = {"O", "T", "O", "P", "İ", "L", "O", "T"};
constexpr size_t AUTOPILOT_NAME_KEYS = std::size(AUTOPILOT_NAME);

engine::Vec2 flat(engine::Vec3 v) {
    return {v.x, v.z};
}

// The panels' buttons hang under the canvas and under the name panel. A frame's lookups follow each other
// with nothing renamed, shown or hidden in between, so both are looked for in one walk of the scene (the
// first active object of each name, as `World::find` finds it) and each button under them by its path.
struct Panel_Roots {
    engine::Object* canvas = nullptr;
    engine::Object* name_panel = nullptr;
};

constexpr std::string_view CANVAS = CANVAS_PATH;

void Find_Panel_Roots(const std::vector<engine::Object*>& nodes, Panel_Roots& found) {
    for (engine::Object* node : nodes) {
        if (found.canvas != nullptr && found.name_panel != nullptr) {
            return;
        }
        if (!node->active_in_hierarchy()) {
            continue;
        }
        if (found.canvas == nullptr && node->name == CANVAS) {
            found.canvas = node;
        }
        if (found.name_panel == nullptr && node->name == NAME_PANEL) {
            found.name_panel = node;
        }
        Find_Panel_Roots(node->children(), found);
    }
}

/// What `World::find` gives for "ROOT's name/REST" when ROOT is the first object of that name.
engine::Object* Find_Under(engine::Object* root, std::string_view rest) {
    engine::Object* found = root != nullptr ? root->find_child(rest) : nullptr;
    return found != nullptr && found->active_in_hierarchy() ? found : nullptr;
}

/// A button's path under the canvas ("Canvas/..."), found under ROOTS' canvas.
engine::Object* Find_On_Canvas(const Panel_Roots& roots, std::string_view path) {
    return Find_Under(roots.canvas, path.substr(CANVAS.size() + 1));
}

/// The round's stick's radius in reference px: half its ring, as the round's data sizes it.
float Stick_Radius(engine::World& world) {
    return world.assets().record<Game_Scene_Data>().joystick_background_size * 0.5f;
}

engine::Vec2 normalised(engine::Vec2 v) {
    const float length = v.length();
    return length > 1e-6f ? v * (1.0f / length) : engine::Vec2{};
}

} // namespace

void Autopilot::feed(engine::World& world) {
    if (press_panel_button(world)) {
        return;
    }
    engine::Object* leader = world.find_with_tag("Player");
    if (leader == nullptr || leader->get_component<Player>() == nullptr) {
        drag_stick(world, std::nullopt);
        return;
    }
    drag_stick(world, react(world, *leader));
}

std::optional<engine::Vec2> Autopilot::react(engine::World& world, engine::Object& leader) {
    const double now = world.time().time;
    if (m_skill.reaction_seconds > 0.0 && now < m_next_look) {
        return m_held;
    }
    m_next_look = now + m_skill.reaction_seconds;
    m_held = aim(choose_direction(world, leader), now);
    return m_held;
}

std::optional<engine::Vec2> Autopilot::aim(std::optional<engine::Vec2> direction, double now) {
    if (!direction || m_skill.aim_error_degrees <= 0.0f) {
        return direction;
    }
    if (now >= m_next_aim) {
        const float largest = m_skill.aim_error_degrees * engine::PI / 180.0f;
        m_aim_error = m_aim_random.range(-largest, largest);
        m_next_aim = now + AIM_HOLD_SECONDS;
    }
    const float c = std::cos(m_aim_error);
    const float s = std::sin(m_aim_error);
    return engine::Vec2{direction->x * c - direction->y * s, direction->x * s + direction->y * c};
}

bool Autopilot::press_panel_button(engine::World& world) {
    if (world.scene_loads() != m_scene_loads) {
        m_scene_loads = world.scene_loads();
        m_doubles_claim = m_random.range(0, DOUBLED_CLAIM_IN) == 0;
        m_menu.plan_visit(m_random);
        m_waiting_button = nullptr;
        m_next_look = -1.0; // a new scene: look afresh
    }
    Panel_Roots roots;
    Find_Panel_Roots(world.roots(), roots);
    engine::Object* const name_button = name_panel_button(roots.name_panel);
    engine::Object* shown = name_button;
    for (const char* path : ONE_TIME_BUTTONS) {
        shown = shown != nullptr ? shown : Find_On_Canvas(roots, path);
    }
    if (shown == nullptr) {
        shown = Find_On_Canvas(roots, m_doubles_claim ? END_DOUBLED_CLAIM_BUTTON : END_CLAIM_BUTTON);
    }
    if (shown == nullptr) {
        shown = Find_On_Canvas(roots, END_CONTINUE_BUTTON);
    }
    m_events.clear();
    if (shown == nullptr) {
        m_waiting_button = nullptr;
        if (world.scene_name() != MAIN_MENU_SCENE_NAME) {
            return false;
        }
        if (const std::optional<engine::Vec2> at = m_menu.next_tap(world)) {
            m_finger.tap(*at, m_events);
        }
        push_events(world);
        return true;
    }
    m_menu.interrupt();
    const double now = world.time().time;
    if (shown != m_waiting_button) {
        m_waiting_button = shown;
        m_button_seen_at = now;
    }
    if (now - m_button_seen_at >= AUTOPILOT_REACTION_SECONDS) {
        auto* rect = shown->get_component<engine::RectTransform>();
        m_finger.tap(rect->screen_rect().centre(), m_events);
        m_button_seen_at = now + AUTOPILOT_REACTION_SECONDS; // pressed: wait again before another try
        if (shown == name_button) {
            ++m_name_step;
        }
    } else {
        m_finger.hold_stick(world.system<engine::RenderSystem>().screen, Stick_Radius(world), std::nullopt, m_events);
    }
    push_events(world);
    return true;
}

void Autopilot::push_events(engine::World& world) {
    engine::Input& input = world.system<engine::Input>();
    for (const engine::InputEvent& event : m_events) {
        input.push(event);
    }
}

engine::Object* Autopilot::name_panel_button(engine::Object* panel) const {
    if (panel == nullptr) {
        return nullptr;
    }
    if (m_name_step < AUTOPILOT_NAME_KEYS) {
        return Find_Under(panel,
                          std::string(NAME_PANEL_KEYS) + "/" + NAME_PANEL_KEY_PREFIX + AUTOPILOT_NAME[m_name_step]);
    }
    return Find_Under(panel, m_name_step == AUTOPILOT_NAME_KEYS ? NAME_PANEL_CONFIRM : NAME_PANEL_CLOSE);
}

std::optional<engine::Vec2> Autopilot::choose_direction(engine::World& world, engine::Object& leader) {
    // Standing still is a choice of its own: in a fight it keeps the fight going, next to a weaker rival
    // it lets the crowds run into each other (a stick held at the first touch would break the fight off).
    bool stand = false;
    std::optional<engine::Vec2> wanted = fight_direction(leader, stand);
    if (!wanted && !stand) {
        wanted = flee_direction(world, leader);
    }
    if (!wanted && !stand) {
        wanted = attack_direction(world, leader, stand);
    }
    if (stand) {
        return std::nullopt;
    }
    if (!wanted && m_skill.pickup_range > 0.0f) {
        wanted = pickup_direction(world, leader);
    }
    if (!wanted) {
        wanted = stray_direction(world, leader);
    }
    if (!wanted) {
        return std::nullopt;
    }
    return unstick(clear_way(world, leader, *wanted), leader.position(), world.time().time);
}

// Like a player looking ahead: of sixteen headings, the one closest to WANTED with open street in front.
engine::Vec2 Autopilot::clear_way(engine::World& world, engine::Object& leader, engine::Vec2 wanted) {
    const engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    const engine::Vec3 eye = leader.position() + engine::Vec3{0, 1.0f, 0};
    engine::Vec2 best = wanted;
    float best_score = -1e9f;
    constexpr size_t HEADINGS = 16;
    std::array<engine::Vec2, HEADINGS> headings;
    std::array<engine::Ray, HEADINGS> rays;
    for (size_t i = 0; i < HEADINGS; ++i) {
        const float angle = static_cast<float>(i) * engine::PI / 8.0f;
        headings[i] = {std::cos(angle), std::sin(angle)};
        rays[i] = {eye, {headings[i].x, 0, headings[i].y}, LOOK_AHEAD};
    }
    physics.raycast_each(rays, engine::ALL_LAYERS, false, m_hits); // a look changes nothing between the rays
    for (size_t i = 0; i < HEADINGS; ++i) {
        const engine::Vec2 heading = headings[i];
        const std::vector<engine::RaycastHit>& hits = m_hits[i];
        const float open = hits.empty() ? LOOK_AHEAD : hits.front().distance;
        const float score =
            heading.x * wanted.x + heading.y * wanted.y + (open >= LOOK_AHEAD ? 0.6f : open / LOOK_AHEAD - 1.0f);
        if (score > best_score) {
            best_score = score;
            best = heading;
        }
    }
    return best;
}

namespace {

int Followers(const engine::Object* container) {
    return container != nullptr ? static_cast<int>(container->child_count()) : 0;
}

} // namespace

// The crowds' sizes decide it: the larger crowd's surplus gangs up on the smaller one, so a crowd that
// has fallen behind loses. An emptied rival is finished off by touching its leader.
std::optional<engine::Vec2> Autopilot::fight_direction(engine::Object& leader, bool& stand) const {
    const Player_Fight* fight = leader.get_component<Player_Fight>();
    if (fight == nullptr || !fight->Fight_State) {
        return std::nullopt;
    }
    const int ours = Followers(leader.get_component<Player>()->Player_Parent.get());
    const int theirs = Followers(fight->parent_Enemy.get());
    const engine::Object* rival = fight->Enemy.get();
    if (theirs == 0) {
        if (rival == nullptr || ours == 0) {
            return std::nullopt; // nothing left to fight: carry on
        }
        return normalised(flat(rival->position() - leader.position()));
    }
    if (ours >= theirs) {
        stand = true;
        return std::nullopt;
    }
    const engine::Vec3 danger = rival != nullptr ? rival->position() : fight->parent_Enemy->child(0)->position();
    const engine::Vec2 away = normalised(flat(leader.position() - danger));
    return away.length() > 0.0f ? away : engine::Vec2{1, 0};
}

std::optional<engine::Vec2> Autopilot::attack_direction(engine::World& world, engine::Object& leader,
                                                        bool& stand) const {
    const int ours = leader.get_component<Player>()->Crowd_Size;
    if (ours == 0) {
        return std::nullopt; // an empty crowd's leader dies at a rival's touch
    }
    float best = m_skill.attack_range;
    const Enemy* target = nullptr;
    engine::Vec2 offset;
    for (engine::Object* rival : world.find_all_with_tag("Enemy")) {
        const Enemy* enemy = rival->get_component<Enemy>();
        if (enemy == nullptr || rival->removal_pending() ||
            static_cast<float>(enemy->Crowd_Size) * m_skill.attack_margin + m_skill.attack_lead >
                static_cast<float>(ours)) {
            continue;
        }
        const engine::Vec2 to_rival = flat(rival->position() - leader.position());
        if (to_rival.length() < best) {
            best = to_rival.length();
            target = enemy;
            offset = to_rival;
        }
    }
    if (target == nullptr) {
        return std::nullopt;
    }
    // An emptied rival dies at the leader's touch. One with a crowd is met crowd to crowd: the leader
    // walks into the rival's nearest follower and stands there, and its own followers, closing up on it,
    // touch the rival's.
    float nearest = std::numeric_limits<float>::max();
    if (const engine::Object* container = target->Enemy_Parent.get()) {
        for (const engine::Object* follower : container->children()) {
            const engine::Vec2 to_follower = flat(follower->position() - leader.position());
            if (to_follower.length() < nearest) {
                nearest = to_follower.length();
                offset = to_follower;
            }
        }
    }
    if (nearest < ENGAGE_DISTANCE) {
        stand = true;
        return std::nullopt;
    }
    return normalised(offset);
}

std::optional<engine::Vec2> Autopilot::flee_direction(engine::World& world, engine::Object& leader) const {
    const int own_size = leader.get_component<Player>()->Crowd_Size;
    engine::Vec2 away;
    bool threatened = false;
    for (engine::Object* rival : world.find_all_with_tag("Enemy")) {
        const Enemy* enemy = rival->get_component<Enemy>();
        const engine::Vec2 offset = flat(leader.position() - rival->position());
        if (enemy != nullptr && enemy->Crowd_Size > own_size && offset.length() < m_skill.danger_range) {
            away = away + normalised(offset) * (m_skill.danger_range - offset.length());
            threatened = true;
        }
    }
    if (!threatened) {
        return std::nullopt;
    }
    return normalised(away);
}

std::optional<engine::Vec2> Autopilot::stray_direction(engine::World& world, engine::Object& leader) const {
    float best = std::numeric_limits<float>::max();
    std::optional<engine::Vec2> direction;
    for (const Stray* stray : world.find_components<Stray>()) {
        if (stray->object().removal_pending()) {
            continue;
        }
        const engine::Vec2 offset = flat(stray->object().position() - leader.position());
        if (offset.length() < best) {
            best = offset.length();
            direction = normalised(offset);
        }
    }
    return direction;
}

std::optional<engine::Vec2> Autopilot::pickup_direction(engine::World& world, engine::Object& leader) const {
    float best = m_skill.pickup_range;
    std::optional<engine::Vec2> direction;
    for (const Boost* pickup : world.find_components<Boost>()) {
        const bool grows = pickup->boost_Enum == Boost_Enum::Pit_2x || pickup->boost_Enum == Boost_Enum::Pit_4x;
        if (!grows || pickup->object().removal_pending()) {
            continue;
        }
        const engine::Vec2 offset = flat(pickup->object().position() - leader.position());
        if (offset.length() < best) {
            best = offset.length();
            direction = normalised(offset);
        }
    }
    return direction;
}

// Walls and buildings stop a straight line: when the leader makes no headway, slide along a side street.
engine::Vec2 Autopilot::unstick(engine::Vec2 wanted, engine::Vec3 position, double now) {
    if (now < m_detour_until) {
        return m_detour;
    }
    if (distance(position, m_last_position) > 0.5f) {
        m_last_position = position;
        m_last_progress_time = now;
    } else if (now - m_last_progress_time > STUCK_SECONDS) {
        const float side = m_random.range(0, 2) == 0 ? 1.0f : -1.0f;
        m_detour = normalised(engine::Vec2{-wanted.y * side, wanted.x * side} + wanted * -0.3f);
        m_detour_until = now + DETOUR_SECONDS;
        m_last_progress_time = now;
        return m_detour;
    }
    return wanted;
}

void Autopilot::drag_stick(engine::World& world, std::optional<engine::Vec2> direction) {
    m_events.clear();
    m_finger.hold_stick(world.system<engine::RenderSystem>().screen, Stick_Radius(world), direction, m_events);
    push_events(world);
}
