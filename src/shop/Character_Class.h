#pragma once
// One character's wardrobe: five clothing categories, each a list of variants that differ by colour,
// variant i having icon i, price i, state i, colour i and level i (the level a "Locked" variant opens
// at, when it goes on sale at its price). Ten of them, one per character index, form the
// run's shared record `Character_Classes`, read from assets/wardrobe.json with the accessory list.
//
// The garment materials are the shared materials the character's models are dressed with (the menu's
// model, the round's leader and follower template): colouring one shows on every copy at once, without
// a material per follower. They are bound per world by Bind_Wardrobe_Materials (scenes), not authored.
// Wardrobe_Keeper.h keeps the states and the worn colours across launches.

#include "platform/core/AssetsFwd.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// The five clothing categories, in this order.
enum class Clothes_Type { Tshirts = 0, Hats = 1, Trousers = 2, Shoes = 3, Jackets = 4 };
constexpr int CLOTHES_TYPE_COUNT = 5;
/// An 8-bit colour: red, green, blue, alpha, each 0 to 255.
using Color32 = std::array<uint8_t, 4>;

/// "Tshirts", "Hats", "Trousers", "Shoes", "Jackets".
std::string_view Clothes_Type_Name(Clothes_Type type);
/// The category named NAME; false when NAME names none.
bool Find_Clothes_Type(std::string_view name, Clothes_Type& type);

struct Character_Class {
    std::string Name;
    std::vector<std::string> Tshirts_Icon, Hats_Icon, Trousers_Icon, Shoes_Icon, Jackets_Icon;
    std::vector<int> Tshirts_Price, Hats_Price, Trousers_Price, Shoes_Price, Jackets_Price;
    std::vector<std::string> Tshirts_State, Hats_State, Trousers_State, Shoes_State, Jackets_State;
    std::vector<int> Tshirts_Level, Hats_Level, Trousers_Level, Shoes_Level, Jackets_Level;
    std::vector<Color32> Tshirts_Colors;
    std::vector<engine::Color> Hats_Colors, Trousers_Colors, Shoes_Colors, Jackets_Colors;
    std::shared_ptr<engine::Material> Tshirt_Material, Hat_Material, Trousers_Material, Shoes_Material, Jacket_Material;

    /// The category's lists, by type.
    [[nodiscard]] std::vector<std::string>& Icons(Clothes_Type type);
    [[nodiscard]] std::vector<int>& Prices(Clothes_Type type);
    [[nodiscard]] std::vector<std::string>& States(Clothes_Type type);
    [[nodiscard]] const std::vector<std::string>& States(Clothes_Type type) const;
    [[nodiscard]] std::vector<int>& Levels(Clothes_Type type);
    [[nodiscard]] const std::vector<int>& Levels(Clothes_Type type) const;
    /// The level variant I of the category opens at (0 out of range: nothing to wait for).
    [[nodiscard]] int Level_Of(Clothes_Type type, size_t i) const;
    [[nodiscard]] std::shared_ptr<engine::Material>& Material(Clothes_Type type);
    [[nodiscard]] const std::shared_ptr<engine::Material>& Material(Clothes_Type type) const;
    /// How many colours the category has.
    [[nodiscard]] size_t Color_Count(Clothes_Type type) const;
    /// Colour I of the category as 8-bit (floating-point colours rounded and clamped); white out of range.
    [[nodiscard]] Color32 Color_Of(Clothes_Type type, size_t i) const;

    /// One wardrobe from FIELDS; throws AssetError naming the field when a category is missing, its
    /// lists differ in length, a state is unknown or a colour is not hex. A category without "Level"
    /// reads its locked variants' prices as their levels (as wardrobes were first authored).
    static Character_Class load(const engine::AssetFields& fields);
};

/// The run's ten wardrobes, in character order.
struct Character_Classes {
    static constexpr const char* ASSET_FILE = "wardrobe.json";

    std::vector<Character_Class> Characters;
    bool Restored = false; ///< the stored states and colours have been taken over this run (Wardrobe_Keeper.h)

    /// The wardrobe of character INDEX, or null out of range.
    [[nodiscard]] Character_Class* Of(int index);
    /// Puts every "Locked" variant whose level LEVEL reaches on sale ("Buy"); how many it opened.
    int Unlock_To(int level);

    static Character_Classes load(const engine::AssetFields& fields);
};

/// The 8-bit colour as a material colour.
engine::Color To_Color(const Color32& colour);
/// The garment icons the tiles can draw ("tshirt", "hat", "trousers", "shoes", "jacket").
bool Is_Garment_Icon(std::string_view icon);
