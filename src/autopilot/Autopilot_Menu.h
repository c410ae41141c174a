#pragma once
// What the autopilot does in the menus, as a player would: the announcement closed when it shows; on
// some visits a look at the characters (a few slides of the carousel, then buying the one in the middle
// when the coins allow and selecting it, or selecting it when it is owned); on some visits a turn of the prize wheel;
// on some visits the wardrobe (a category tab, a variant bought when the coins allow, its colour put on
// by its swatch in the colour panel, then marked worn by its tile; a T-shirt's tile does both);
// then into a round by the play button, or now and then by the waiting screen. Each visit's plan is drawn
// when the menu opens; each step waits for its button to show on screen and a moment more.

#include "platform/base/Math.h"
#include "platform/base/Random.h"

#include <optional>
#include <vector>

namespace engine {
class World;
class Object;
} // namespace engine

/// A button is pressed this long after it shows, as a player's eye and thumb take.
inline constexpr double AUTOPILOT_REACTION_SECONDS = 0.8;

class Autopilot_Menu {
  public:
    /// Draws a new visit's plan from RANDOM.
    void plan_visit(engine::Random& random);
    /// Where the plan taps this frame (screen pixels), or none (waiting for a button, a slide, or the
    /// wheel). A tap holds the pointer down for a frame, which is what starts the wheel.
    std::optional<engine::Vec2> next_tap(engine::World& world);
    /// Something else took the player's attention (a popup): the current step waits afresh.
    void interrupt();

  private:
    enum class Step {
        OPEN_CHARACTERS,
        NEXT_CHARACTER,
        PREVIOUS_CHARACTER,
        BUY_OR_SELECT,
        SELECT,
        BACK_TO_MAIN,
        OPEN_WHEEL,
        SPIN_WHEEL,
        CLOSE_WHEEL,
        PLAY,
        WAITING_SCREEN,
        OPEN_WARDROBE,
        WARDROBE_TAB,
        BUY_VARIANT,
        WEAR_VARIANT,
        COLOUR_CATEGORY,
        COLOUR_SWATCH
    };

    /// The button STEP presses, shown and on screen; null while it is not.
    engine::Object* button_for(engine::World& world, Step step) const;
    [[nodiscard]] bool wheel_spun(engine::World& world) const;
    /// The close button of a menu popup that is open, or null.
    engine::Object* open_popup_close(engine::World& world) const;
    /// The wardrobe steps' buttons (the tile and swatch of the variant chosen, once one is).
    engine::Object* wardrobe_button_for(engine::World& world, Step step) const;

    std::vector<Step> m_steps;
    size_t m_next = 0;
    double m_waiting_since = -1.0; ///< when the current step's button first showed
    double m_step_began = -1.0;    ///< when the current step started waiting at all
    size_t m_wardrobe_tab = 0;     ///< the wardrobe tab this visit opens
    mutable int m_variant = -1;    ///< the variant bought or to put on, once the tiles show one
};
