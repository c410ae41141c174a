#include "autopilot/Autopilot_Menu.h"

#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "menus/Spin_Wheel.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "scenes/Element_Paths.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr double SLIDE_SECONDS = 1.2;    // the panels slide for a second
constexpr double GIVE_UP_SECONDS = 2.5;  // a step whose button does not show by then is skipped
constexpr double WHEEL_SECONDS = 10.0;   // a spin lasts five seconds at most
constexpr int LOOK_AT_CHARACTERS_IN = 3; // one visit in this many looks at the characters
constexpr int TURN_WHEEL_IN = 4;         // one visit in this many turns the wheel
constexpr int WAITING_SCREEN_IN = 3;     // one round in this many is entered by the waiting screen
constexpr int OPEN_WARDROBE_IN = 3;      // one visit in this many opens the wardrobe

constexpr int MAX_TILES = 8;
// The menu's popups other than the waiting screen, each closed by its dialog's close button.
constexpr const char* POPUP_CLOSE_BUTTONS[] = {MENU_SETTINGS_CLOSE, MENU_WHEEL_CLOSE, MENU_ANNOUNCEMENT_CLOSE};

// The object at PATH when it is shown and its centre lies on the screen (a slid-away panel's does not).
engine::Object* on_screen(engine::World& world, const char* path) {
    engine::Object* found = world.find(path);
    auto* rect = found != nullptr ? found->get_component<engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return nullptr;
    }
    const engine::Screen& screen = world.system<engine::RenderSystem>().screen;
    const engine::Rect visible{{0, 0}, {static_cast<float>(screen.width), static_cast<float>(screen.height)}};
    return visible.contains(rect->screen_rect().centre()) ? found : nullptr;
}

// The character in the carousel's middle slot, or -1.
int centred_character(const Shop_System_Class& shop) {
    for (int c = 0; c < CHARACTER_COUNT; ++c) {
        if (shop.Character_Index[static_cast<size_t>(c)] == 0) {
            return c;
        }
    }
    return -1;
}

} // namespace

void Autopilot_Menu::plan_visit(engine::Random& random) {
    m_steps.clear();
    m_next = 0;
    m_waiting_since = -1.0;
    m_step_began = -1.0;
    if (random.range(0, LOOK_AT_CHARACTERS_IN) == 0) {
        m_steps.push_back(Step::OPEN_CHARACTERS);
        // Mostly towards the characters for sale; now and then the other way, to the locked ones.
        const Step slide = random.range(0, 4) == 0 ? Step::PREVIOUS_CHARACTER : Step::NEXT_CHARACTER;
        for (int slides = random.range(1, 4); slides > 0; --slides) {
            m_steps.push_back(slide);
        }
        // A character just bought is put to use at once, as a player would.
        m_steps.insert(m_steps.end(), {Step::BUY_OR_SELECT, Step::SELECT, Step::BACK_TO_MAIN});
    }
    if (random.range(0, TURN_WHEEL_IN) == 0) {
        m_steps.insert(m_steps.end(), {Step::OPEN_WHEEL, Step::SPIN_WHEEL, Step::CLOSE_WHEEL});
    }
    const Step enter = random.range(0, WAITING_SCREEN_IN) == 0 ? Step::WAITING_SCREEN : Step::PLAY;
    m_variant = -1;
    if (random.range(0, OPEN_WARDROBE_IN) == 0) {
        m_wardrobe_tab = static_cast<size_t>(random.range(0, static_cast<int>(std::size(WARDROBE_TABS))));
        m_steps.insert(m_steps.end(), {Step::OPEN_WARDROBE, Step::WARDROBE_TAB, Step::BUY_VARIANT});
        // A T-shirt's tile puts its colour on. The other garments take theirs from the swatch while the
        // variant is owned and not yet marked worn, so the swatch comes before the tile's button.
        if (WARDROBE_TABS[m_wardrobe_tab].type != Clothes_Type::Tshirts) {
            m_steps.insert(m_steps.end(), {Step::COLOUR_CATEGORY, Step::COLOUR_SWATCH});
        }
        m_steps.push_back(Step::WEAR_VARIANT);
        m_steps.push_back(Step::BACK_TO_MAIN);
    }
    m_steps.push_back(enter);
}

engine::Object* Autopilot_Menu::button_for(engine::World& world, Step step) const {
    switch (step) {
    case Step::OPEN_CHARACTERS:
        return on_screen(world, MENU_CHARACTER_BUTTON);
    case Step::NEXT_CHARACTER:
        return on_screen(world, MENU_NEXT_CHARACTER);
    case Step::PREVIOUS_CHARACTER:
        return on_screen(world, MENU_PREVIOUS_CHARACTER);
    case Step::BUY_OR_SELECT: {
        if (engine::Object* select = on_screen(world, MENU_CHARACTER_SELECT)) {
            return select;
        }
        const auto& shop = world.assets().record<Shop_System_Class>();
        const int centred = centred_character(shop);
        const bool affordable = centred >= 0 && world.assets().record<Monetary_System_Class>().Money >=
                                                    shop.Price[static_cast<size_t>(centred)];
        return affordable ? on_screen(world, MENU_CHARACTER_BUY) : nullptr;
    }
    case Step::SELECT:
        return on_screen(world, MENU_CHARACTER_SELECT);
    case Step::BACK_TO_MAIN:
        return on_screen(world, MENU_MAIN_BUTTON);
    case Step::OPEN_WHEEL:
        return on_screen(world, MENU_WHEEL_BUTTON);
    case Step::SPIN_WHEEL:
        return on_screen(world, MENU_WHEEL);
    case Step::CLOSE_WHEEL:
        return wheel_spun(world) ? on_screen(world, MENU_WHEEL_CLOSE) : nullptr;
    case Step::PLAY:
        return on_screen(world, MENU_PLAY_BUTTON);
    case Step::WAITING_SCREEN:
        return on_screen(world, MENU_WAITING_BUTTON);
    default:
        return wardrobe_button_for(world, step);
    }
}

engine::Object* Autopilot_Menu::wardrobe_button_for(engine::World& world, Step step) const {
    const std::string tiles =
        Wardrobe_Part(WARDROBE_PAGE_PREFIX, WARDROBE_TABS[m_wardrobe_tab].name) + "/" + WARDROBE_TILE_PREFIX;
    const int money = world.assets().record<Monetary_System_Class>().Money;
    switch (step) {
    case Step::OPEN_WARDROBE:
        return on_screen(world, MENU_WARDROBE_BUTTON);
    case Step::WARDROBE_TAB:
        return on_screen(world, Wardrobe_Part(WARDROBE_TAB_PREFIX, WARDROBE_TABS[m_wardrobe_tab].name).c_str());
    case Step::BUY_VARIANT:
        // The first variant on sale whose price the coins cover, read off its button as a player would.
        for (int i = 0; i < MAX_TILES; ++i) {
            engine::Object* buy = on_screen(world, (tiles + std::to_string(i) + "/" + BUY_BUTTON).c_str());
            const engine::Object* price = buy != nullptr ? buy->find_child("Text") : nullptr;
            const auto* label = price != nullptr ? price->get_component<engine::TextLabel>() : nullptr;
            int price_value = 0;
            const bool priced =
                label != nullptr &&
                std::from_chars(label->text.data(), label->text.data() + label->text.size(), price_value).ec ==
                    std::errc();
            if (priced && price_value <= money) {
                m_variant = i;
                return buy;
            }
        }
        return nullptr;
    case Step::WEAR_VARIANT:
        // The variant just bought, or with nothing bought the first owned one not worn.
        for (int i = 0; i < MAX_TILES; ++i) {
            if (m_variant >= 0 && i != m_variant) {
                continue;
            }
            if (engine::Object* wear = on_screen(world, (tiles + std::to_string(i) + "/" + SELECT_BUTTON).c_str())) {
                m_variant = i;
                return wear;
            }
        }
        return nullptr;
    case Step::COLOUR_CATEGORY: {
        const std::string category =
            Wardrobe_Part(WARDROBE_CATEGORY_PREFIX, Clothes_Type_Name(WARDROBE_TABS[m_wardrobe_tab].type));
        return m_variant < 0 ? nullptr : on_screen(world, category.c_str());
    }
    case Step::COLOUR_SWATCH:
        return m_variant < 0
                   ? nullptr
                   : on_screen(world, Wardrobe_Part(WARDROBE_SWATCH_PREFIX, std::to_string(m_variant)).c_str());
    default:
        return nullptr;
    }
}

bool Autopilot_Menu::wheel_spun(engine::World& world) const {
    const engine::Object* wheel = world.find(MENU_WHEEL);
    const auto* spin = wheel != nullptr ? wheel->get_component<Spin_Wheel>() : nullptr;
    return spin == nullptr || spin->isIdle;
}

void Autopilot_Menu::interrupt() {
    m_waiting_since = -1.0;
    m_step_began = -1.0;
}

engine::Object* Autopilot_Menu::open_popup_close(engine::World& world) const {
    for (const char* path : POPUP_CLOSE_BUTTONS) {
        if (engine::Object* close = on_screen(world, path)) {
            return close;
        }
    }
    return nullptr;
}

std::optional<engine::Vec2> Autopilot_Menu::next_tap(engine::World& world) {
    if (m_next >= m_steps.size()) {
        m_steps.push_back(Step::PLAY); // still in the menu: the round is what it is here for
    }
    const double now = world.time().time;
    if (m_step_began < 0.0) {
        m_step_began = now;
    }
    const Step step = m_steps[m_next];
    const bool wheel_step = step == Step::SPIN_WHEEL || step == Step::CLOSE_WHEEL;
    // A popup in the way is closed first, as a player would, unless the step is about it.
    engine::Object* in_the_way = wheel_step ? nullptr : open_popup_close(world);
    engine::Object* button = in_the_way != nullptr ? in_the_way : button_for(world, step);
    if (button == nullptr) {
        m_waiting_since = -1.0;
        if (now - m_step_began > (wheel_step ? WHEEL_SECONDS : GIVE_UP_SECONDS)) { // nothing to buy: on with the plan
            ++m_next;
            m_step_began = -1.0;
        }
        return std::nullopt;
    }
    if (m_waiting_since < 0.0) {
        m_waiting_since = now;
    }
    const bool slide_step = step == Step::OPEN_CHARACTERS || step == Step::OPEN_WARDROBE ||
                            step == Step::NEXT_CHARACTER || step == Step::PREVIOUS_CHARACTER ||
                            step == Step::BACK_TO_MAIN;
    const double wait = m_next > 0 && slide_step ? SLIDE_SECONDS : AUTOPILOT_REACTION_SECONDS;
    if (now - m_waiting_since < wait) {
        return std::nullopt;
    }
    if (button == in_the_way) {
        m_waiting_since = -1.0;
        return button->get_component<engine::RectTransform>()->screen_rect().centre();
    }
    ++m_next;
    m_waiting_since = -1.0;
    m_step_began = -1.0;
    return button->get_component<engine::RectTransform>()->screen_rect().centre();
}
