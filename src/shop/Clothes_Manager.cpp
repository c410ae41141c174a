/*
 * Drives one clothing tile by polling: start binds the icon image and the click listeners, then
 * late_update reads the variant's state from the wardrobe itself and shows the matching button. A
 * press only changes the wardrobe's state list, the coins or the garment material, and the next
 * late_update turns that into what the tile shows. The wardrobe records are shared, so a state
 * changed elsewhere reaches the tile the same way. Prices are different: they come from the copy
 * in Temp_Prices, which Get_Value refreshes when the character changes.
 */
#include "shop/Clothes_Manager.h"

#include "menus/Menu_Notice.h"
#include "menus/Shop_System.h"
#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "shop/Accesories_System.h"
#include "shop/Garment_Icon.h"
#include "state/Saturating.h"

namespace {

// Yields null when the node, its first child or the label is absent, so Show_Child can switch a
// button that carries no text.
engine::TextLabel* label_under(engine::Object* node) {
    engine::Object* holder = node != nullptr ? node->child(0) : nullptr;
    return holder != nullptr ? holder->get_component<engine::TextLabel>() : nullptr;
}

} // namespace

// The index goes in as the value handed to Selected_Character and comes back overwritten, even
// when the result is null because it lies outside root->Characters. Callers that must keep their
// old index on failure pass a copy, as Get_Value and Follow_Selection do.
Character_Class* Clothes_Manager::Selected_Wardrobe(int& index) const {
    const auto* root = object().get_component_in_parent<Accesories_System>();
    if (root == nullptr || shop_System_Class == nullptr) {
        return nullptr;
    }
    index = shop_System_Class->Selected_Character(index);
    return index >= 0 && static_cast<size_t>(index) < root->Characters.size()
               ? root->Characters[static_cast<size_t>(index)]
               : nullptr;
}

void Clothes_Manager::start() {
    if (CT == Clothes_Type::Tshirts) {
        if (Character_Class* wardrobe = Selected_Wardrobe(selected_Index)) {
            character_Class = wardrobe;
        }
    }
    // The image must be bound before Get_Value runs, since Get_Value draws the icon through
    // this_Image and skips the drawing while that is null.
    if (engine::Object* holder = object().child(5); holder != nullptr && holder->child(0) != nullptr) {
        if (auto* image = holder->child(0)->get_component<engine::Image>()) {
            image->color = engine::Color::white();
            image->picture.clear();
            this_Image = *image;
        }
    }
    Get_Value();
    if (character_Class != nullptr) {
        Add_Array(character_Class->States(CT));
    }
    Listener_Add();
}

// When no wardrobe is found the one already held is kept, so prices and icon are refreshed from
// it; only with none at all does this return early.
void Clothes_Manager::Get_Value() {
    int index = selected_Index;
    if (Character_Class* wardrobe = Selected_Wardrobe(index)) {
        character_Class = wardrobe;
    }
    if (character_Class == nullptr) {
        return;
    }
    const std::vector<int>& prices = character_Class->Prices(CT);
    Temp_Prices.assign(prices.begin(), prices.end());
    const size_t i = object().sibling_index();
    const std::vector<std::string>& icons = character_Class->Icons(CT);
    if (engine::Image* image = this_Image.get(); image != nullptr && i < icons.size()) {
        Show_Garment_Icon(*image, icons[i], To_Color(character_Class->Color_Of(CT, i)));
    }
}

// This only appends, so Follow_Selection clears Shop_State first; otherwise the new character's
// states would follow the old ones.
void Clothes_Manager::Add_Array(const std::vector<std::string>& states) {
    Shop_State.insert(Shop_State.end(), states.begin(), states.end());
}

void Clothes_Manager::Listener_Add() {
    // The listeners capture a Ref instead of the bare pointer and test it at the click, so a click
    // that finds no tile behind the Ref does nothing.
    engine::Ref<Clothes_Manager> self(*this);
    for (size_t child = 1; child <= 4; ++child) {
        engine::Object* node = object().child(child);
        auto* button = node != nullptr ? node->get_component<engine::Button>() : nullptr;
        if (button != nullptr) {
            button->add_listener([self] {
                if (Clothes_Manager* manager = self.get()) {
                    manager->Click_It();
                }
            });
        }
    }
}

void Clothes_Manager::Reset_Buttons() {
    for (size_t child = 1; child <= 4; ++child) {
        if (engine::Object* node = object().child(child)) {
            node->set_active(false);
        }
    }
}

// Reset_Buttons then the one child, without hiding it first when it already shows: the refresh runs
// every frame, and a button hidden and shown again would lose its pressed look while a finger holds it.
void Clothes_Manager::Show_Child(size_t child, const std::string* label_text) {
    // Exactly one of children 1 to 4 ends up active; child 0 and the icon holder, child 5, are
    // outside the loop and keep their state.
    for (size_t other = 1; other <= 4; ++other) {
        if (engine::Object* node = object().child(other)) {
            node->set_active(other == child);
        }
    }
    engine::Object* node = object().child(child);
    if (engine::TextLabel* label = label_under(node); label != nullptr && label_text != nullptr) {
        label->text = *label_text;
    }
}

// Another character chosen in the carousel: the tile shows that character's variant from now on.
void Clothes_Manager::Follow_Selection() {
    // The index is worked out in a copy and stored only once a different wardrobe is found, so a
    // failed lookup leaves both the tile and selected_Index as they were.
    int index = selected_Index;
    Character_Class* wardrobe = Selected_Wardrobe(index);
    if (wardrobe == nullptr || wardrobe == character_Class) {
        return;
    }
    selected_Index = index;
    Get_Value();
    Shop_State.clear();
    Add_Array(character_Class->States(CT));
}

void Clothes_Manager::late_update() {
    Follow_Selection();
    if (character_Class == nullptr) {
        return;
    }
    // The sibling position picks the variant. With states Selected, Buy, Locked, the tile at
    // position 1 shows child 4 with its price, and the tile at position 2 shows child 3 with its
    // level. A tile beyond the end of the list is left untouched.
    const size_t i = object().sibling_index();
    const std::vector<std::string>& states = character_Class->States(CT);
    if (i >= states.size()) {
        return;
    }
    const std::string price = i < Temp_Prices.size() ? std::to_string(Temp_Prices[i]) : std::string();
    if (states[i] == "Selected") {
        Show_Child(2, nullptr);
    } else if (states[i] == "Selectable") {
        Show_Child(1, nullptr);
    } else if (states[i] == "Buy") {
        Show_Child(4, &price);
    } else if (states[i] == "Locked") {
        const std::string level = "SEVİYE <BR>" + std::to_string(character_Class->Level_Of(CT, i));
        Show_Child(3, &level);
    }
}

// One handler serves four buttons, so the event system's current selection tells which was
// pressed, by its name. A press on an object with another name is only logged.
void Clothes_Manager::Click_It() {
    auto* events = world().find_system<engine::EventSystem>();
    const engine::Object* pressed = events != nullptr ? events->current_selected.get() : nullptr;
    if (pressed == nullptr) {
        return;
    }
    engine::log_info(std::to_string(pressed->sibling_index()));
    const size_t i = object().sibling_index();
    if (pressed->name == "Select_Button") {
        Select_Variant(i);
    } else if (pressed->name == "Buy_Button") {
        Buy_Variant(i);
    } else if (pressed->name == "Locked_Button" && character_Class != nullptr) {
        const int level = character_Class->Level_Of(CT, i);
        engine::log_info(Locked_Message("kıyafet", level));
        Show_Notice(world(), Notice::Locked_Level, level);
    }
}

// Putting a variant on takes the category's other one off, in every category: a character wears one hat,
// one jacket. (Only T-shirts worked so; the other four could show several variants worn and the
// character in the colour of none of them.)
void Clothes_Manager::Select_Variant(size_t i) {
    if (character_Class == nullptr) {
        return;
    }
    std::vector<std::string>& states = character_Class->States(CT);
    Show_Child(2, nullptr);
    // The bound keeps the loop inside the states list even when there are fewer states than
    // colours. For example, Selected, Buy, Selectable with i = 2 becomes Selectable, Buy,
    // Selected: variants for sale or locked keep their state.
    const size_t count = std::min(states.size(), character_Class->Color_Count(CT));
    for (size_t other = 0; other < count; ++other) {
        if (states[other] == "Selected") {
            states[other] = "Selectable";
        }
    }
    if (i < states.size()) {
        states[i] = "Selected";
    }
    engine::log_info("Selected");
    const std::shared_ptr<engine::Material>& material = character_Class->Material(CT);
    // The material is shared by the character's models, so this one write recolours them all. An
    // unbound material or a variant without a colour skips it, though the variant is still marked
    // as worn.
    if (material != nullptr && i < character_Class->Color_Count(CT)) {
        material->color = To_Color(character_Class->Color_Of(CT, i));
    }
}

void Clothes_Manager::Buy_Variant(size_t i) {
    if (monetary_System_Class == nullptr || character_Class == nullptr || i >= Temp_Prices.size()) {
        return;
    }
    // Coins equal to the price are enough: at a price of 50, 49 coins are refused and 50 go
    // through. The refusal returns before either the coins or the state are touched.
    if (monetary_System_Class->Money < Temp_Prices[i]) {
        engine::log_info("Yeterli miktarda paranız bulunmamaktadır!");
        Show_Notice(world(), Notice::Not_Enough_Coins);
        return;
    }
    monetary_System_Class->Money = state::Spend(monetary_System_Class->Money, Temp_Prices[i]);
    std::vector<std::string>& states = character_Class->States(CT);
    if (i < states.size()) {
        // A bought variant is owned but not yet worn; putting it on takes a separate press,
        // handled by Select_Variant.
        states[i] = "Selectable";
    }
    engine::log_info("satın alındı");
}
