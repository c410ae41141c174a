/*
 * Runs the colour panel from one chosen category and one chosen wardrobe. Clothes_Check is the
 * hinge: it paints the swatches and points Shop_State and Product_Price into the wardrobe's own
 * lists, so it has to run again whenever the category or the character changes. A swatch press
 * records Current_Index, which Buy_It later uses to find the state and price. Purchases are
 * written through those pointers straight into the shared wardrobe, where the clothing tiles read
 * them too.
 */
#include "shop/Shop_Manager.h"

#include "menus/Menu_Notice.h"
#include "menus/Shop_System.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "state/Saturating.h"

namespace {

// Resting scales for swatches and category buttons; the pressed one is brought to 1.0, so it
// stands out by size as well as by its ring.
constexpr float SWATCH_SMALL = 0.64f;
constexpr float BUTTON_SMALL = 0.75f;
constexpr float TWEEN_SECONDS = 1.0f;

// The material goes on the first child's image, not on the image passed in, so the swatch's own
// colour stays readable for _Click_Color. A missing image or ring is skipped.
void give_material(const engine::Ref<engine::Image>& image, const std::shared_ptr<engine::Material>& material) {
    engine::Image* shown = image.get();
    engine::Object* ring = shown != nullptr ? shown->object().child(0) : nullptr;
    if (auto* outline = ring != nullptr ? ring->get_component<engine::Image>() : nullptr) {
        outline->material = material;
    }
}

Character_Class* selected_wardrobe(const std::vector<Character_Class*>& wardrobes, const Shop_System_Class* shop,
                                   Character_Class* fallback) {
    if (shop == nullptr) {
        return fallback;
    }
    // Passing -1 lets an absent selection fail the range check, so the caller's fallback is
    // returned, as it is for an index past the end of the list.
    const int index = shop->Selected_Character(-1);
    return index >= 0 && static_cast<size_t>(index) < wardrobes.size() ? wardrobes[static_cast<size_t>(index)]
                                                                       : fallback;
}

} // namespace

engine::Object* Shop_Manager::Pressed() const {
    auto* events = world().find_system<engine::EventSystem>();
    return events != nullptr ? events->current_selected.get() : nullptr;
}

void Shop_Manager::Tween_Scale(engine::Object& node, float factor) {
    world().system<engine::Tweens>().scale(node, engine::Vec3::one() * factor, TWEEN_SECONDS,
                                           {.ease = engine::Ease::OUT_EXPO});
}

void Shop_Manager::start() {
    // The wardrobe has to be settled first, because Clothes_Check takes colours, states and prices
    // from it.
    current_Character_Class = selected_wardrobe(character_Classes, shop_System_Class, current_Character_Class);
    Clothes_Check();
}

// The string member Clothes_Type hides the enum of the same name inside this class, which is why
// the enum is written with a leading :: here and in the other methods.
void Shop_Manager::Clothes_Check() {
    ::Clothes_Type type{};
    const bool known = Find_Clothes_Type(Clothes_Type, type) && current_Character_Class != nullptr;
    for (size_t i = 0; i < Colors.size(); ++i) {
        if (known) {
            // Color_Of answers white past the last variant, so with three colours and five
            // swatches, swatches 3 and 4 turn white. State_Of gives null for them, so pressing one
            // neither sells nor colours anything.
            _color = current_Character_Class->Color_Of(type, i);
            Shop_State = &current_Character_Class->States(type);
            Product_Price = &current_Character_Class->Prices(type);
        }
        if (engine::Image* swatch = Colors[i].get()) {
            swatch->color = To_Color(_color);
        }
    }
}

// Writes to the material the character's models share, so the garment changes on all of them at
// once. An unknown category or an unbound material leaves everything as it is.
void Shop_Manager::Color_Set(const Color32& colour) {
    ::Clothes_Type type{};
    if (current_Character_Class == nullptr || !Find_Clothes_Type(Clothes_Type, type)) {
        return;
    }
    if (const auto& material = current_Character_Class->Material(type)) {
        material->color = To_Color(colour);
    }
}

// Callers run this before they highlight the pressed swatch; in the opposite order the pressed
// swatch would lose its ring again.
void Shop_Manager::Reset_Color_Buttons_Colors() {
    for (const auto& swatch : Colors) {
        if (engine::Image* image = swatch.get()) {
            Tween_Scale(image->object(), SWATCH_SMALL);
        }
        give_material(swatch, Default_Mat);
    }
}

void Shop_Manager::Reset_Color_Buttons_Clothes() {
    for (const auto& button : Clothes) {
        if (engine::Image* image = button.get()) {
            Tween_Scale(image->object(), BUTTON_SMALL);
        }
        give_material(button, Default_Mat);
    }
}

void Shop_Manager::Button_Active(bool Active_State, int Index) {
    engine::Object* button = Buy_Button.get();
    if (button == nullptr) {
        return;
    }
    button->set_active(Active_State);
    engine::Object* price = button->child(1);
    auto* label = price != nullptr ? price->get_component<engine::TextLabel>() : nullptr;
    // The label is rewritten even when the button is being hidden. With prices 0, 50, 80 and Index
    // 2 it reads 80; an index outside the list keeps the earlier text.
    if (label != nullptr && Product_Price != nullptr && Index >= 0 &&
        static_cast<size_t>(Index) < Product_Price->size()) {
        label->text = std::to_string((*Product_Price)[static_cast<size_t>(Index)]);
    }
}

void Shop_Manager::_Click_Clothes(const std::string& _Clothes_Type) {
    engine::Object* pressed = Pressed();
    Reset_Color_Buttons_Colors();
    if (!Colors.empty() && Colors[0].get() != nullptr) {
        Tween_Scale(Colors[0].get()->object(), 1.0f);
    }
    Reset_Color_Buttons_Clothes();
    if (pressed != nullptr) {
        Tween_Scale(*pressed, 1.0f);
    }
    // The category must be stored before Clothes_Check, which reads it to choose the colours and
    // lists.
    Clothes_Type = _Clothes_Type;
    Clothes_Check();
    if (pressed != nullptr) {
        if (auto* image = pressed->get_component<engine::Image>()) {
            give_material(engine::Ref<engine::Image>(*image), Outline_Mat);
        }
    }
}

// Null covers a category not yet loaded, a negative index and one past the end, so a non-null
// result also proves that the index fits the states list.
const std::string* Shop_Manager::State_Of(int index) const {
    return Shop_State != nullptr && index >= 0 && static_cast<size_t>(index) < Shop_State->size()
               ? &(*Shop_State)[static_cast<size_t>(index)]
               : nullptr;
}

// Only a variant for sale is offered; an owned one (worn or not) takes the colour; a locked one says
// the level it opens at.
void Shop_Manager::_Click_Color() {
    engine::Object* pressed = Pressed();
    if (pressed == nullptr) {
        return;
    }
    // The swatch's position among its siblings is the variant index, and it is kept because Buy_It
    // runs on a later press, when the selected object is the buy button.
    Current_Index = static_cast<int>(pressed->sibling_index());
    const std::string* state = State_Of(Current_Index);
    const bool for_sale = state != nullptr && *state == "Buy";
    Button_Active(for_sale, Current_Index);
    if (state != nullptr && (*state == "Selectable" || *state == "Selected")) {
        if (auto* swatch = pressed->get_component<engine::Image>()) {
            // The colour is read back from the swatch, where Clothes_Check painted it, and
            // converted to the 8-bit form Color_Set takes.
            Color_Set(swatch->color.to_bytes());
        }
    } else if (state != nullptr && *state == "Locked") {
        Refuse_Locked();
    }
    // Clearing every ring comes first, then the pressed swatch gets its own, so a single swatch is
    // left highlighted.
    Reset_Color_Buttons_Colors();
    Tween_Scale(*pressed, 1.0f);
    if (auto* image = pressed->get_component<engine::Image>()) {
        give_material(engine::Ref<engine::Image>(*image), Outline_Mat_2);
    }
}

void Shop_Manager::Refuse_Locked() {
    ::Clothes_Type type{};
    if (current_Character_Class != nullptr && Find_Clothes_Type(Clothes_Type, type)) {
        // The cast holds because the caller got a "Locked" state for this index from State_Of,
        // which rules out a negative one.
        const int level = current_Character_Class->Level_Of(type, static_cast<size_t>(Current_Index));
        engine::log_info(Locked_Message("kıyafet", level));
        Show_Notice(world(), Notice::Locked_Level, level);
    }
}

void Shop_Manager::Buy_It() {
    // The state is checked again at the moment of purchase. After a successful one it is
    // "Selectable", so a second press returns here and the coins are not spent twice.
    const std::string* state = State_Of(Current_Index);
    if (monetary_System_Class == nullptr || Product_Price == nullptr || state == nullptr || *state != "Buy" ||
        static_cast<size_t>(Current_Index) >= Product_Price->size()) {
        return;
    }
    const int price = (*Product_Price)[static_cast<size_t>(Current_Index)];
    // A price of 80 is refused at 79 coins and accepted at 80; a refusal leaves the variant for
    // sale and the buy button showing.
    if (monetary_System_Class->Money < price) {
        engine::log_info("yeterli paranız bulunmamaktadır");
        Show_Notice(world(), Notice::Not_Enough_Coins);
        return;
    }
    // The new state goes into the wardrobe's own list, so the clothing tile of the same variant
    // shows it as owned at its next late_update.
    monetary_System_Class->Money = state::Spend(monetary_System_Class->Money, price);
    (*Shop_State)[static_cast<size_t>(Current_Index)] = "Selectable";
    Button_Active(false, Current_Index);
}

// Unlocking is not a full mirror of locking: it makes the buttons respond and shows the swatches
// again, but rings, button sizes and the buy button stay as locking left them until the next
// press.
void Shop_Manager::Lock(bool locked) {
    for (const auto& button : Clothes) {
        engine::Image* image = button.get();
        auto* selectable = image != nullptr ? image->object().get_component<engine::Button>() : nullptr;
        if (selectable != nullptr) {
            selectable->interactable = !locked;
        }
        if (locked && image != nullptr) {
            Tween_Scale(image->object(), BUTTON_SMALL);
            give_material(button, Default_Mat);
        }
    }
    for (const auto& swatch : Colors) {
        if (engine::Image* image = swatch.get()) {
            image->object().set_active(!locked);
            if (locked) {
                give_material(swatch, Default_Mat);
            }
        }
    }
    if (engine::Object* buy = Buy_Button.get(); locked && buy != nullptr) {
        buy->set_active(false);
    }
}

void Shop_Manager::late_update() {
    Character_Class* selected = selected_wardrobe(character_Classes, shop_System_Class, current_Character_Class);
    // The buy button is hidden along with the change because its price and Current_Index were set
    // for the previous character's variant.
    if (selected != current_Character_Class) { // another character: its own variants on the swatches
        current_Character_Class = selected;
        Clothes_Check();
        if (engine::Object* buy = Buy_Button.get()) {
            buy->set_active(false);
        }
    }
    if (shop_System_Class == nullptr) {
        return;
    }
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        const auto at = static_cast<size_t>(i);
        const bool hidden =
            shop_System_Class->Shop_State[at] == "Selected" && shop_System_Class->Character_Aka[at] == "Gizemli";
        if (hidden) {
            engine::log_info("gizemli adam");
        }
        Lock(hidden);
    }
}
