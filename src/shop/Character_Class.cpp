/*
 * Reads the wardrobes, checks them and gives access to their lists by garment type.
 * Character_Classes::load reads one wardrobe per character; Character_Class::load takes each
 * category through read_category, which rejects bad data before anything is stored, and moves the
 * lists into the matching members. Afterwards the accessors turn a Clothes_Type into one of those
 * members, so callers need no switch of their own. Within a category, one index means the same
 * variant in every list. Unlock_To later changes the states in place, comparing the stored levels
 * with the level reached.
 */
#include "shop/Character_Class.h"

#include "menus/Shop_System_Class.h"
#include "platform/core/Assets.h"

#include <algorithm>

namespace {

// Indexed by the value of Clothes_Type, so the order must follow the enum. The pointer tables in
// the accessors below depend on the same order, and these names are also the category keys looked
// up in the asset.
constexpr std::array<std::string_view, CLOTHES_TYPE_COUNT> TYPE_NAMES{"Tshirts", "Hats", "Trousers", "Shoes",
                                                                      "Jackets"};
// Used only as a set of permitted names. An icon is not compared with its category, so "hat"
// passes under Shoes too.
constexpr std::array<std::string_view, 5> GARMENT_ICONS{"tshirt", "hat", "trousers", "shoes", "jacket"};
// Every list of a category holds from 1 to 16 entries; an empty category is refused.
constexpr engine::Entries VARIANTS{1, 16};
constexpr engine::Range PRICES{0, 1000000}; // coins, or a locked variant's level

size_t index_of(Clothes_Type type) {
    return static_cast<size_t>(type);
}

// Holds one category between reading and storing. Colours stay engine::Color here for every type;
// the T-shirts are converted to bytes only when stored.
struct Category_Read {
    std::vector<std::string> icons;
    std::vector<int> prices;
    std::vector<std::string> states;
    std::vector<engine::Color> colours;
    std::vector<int> levels;
};

constexpr engine::Range LEVELS{0, 100};

// The levels of a category: authored, or for a category written before levels were, its locked
// variants' price entries (which those wardrobes showed as the level).
std::vector<int> read_levels(const engine::AssetFields& category, const Category_Read& read) {
    if (category.has("Level")) {
        return category.integers("Level", VARIANTS, LEVELS);
    }
    // With states Buy, Locked and prices 50, 7 the levels become 0, 7: a price counts as a level
    // only where the variant is locked.
    std::vector<int> levels;
    for (size_t i = 0; i < read.states.size(); ++i) {
        // The price index is checked because this runs before the list lengths are compared. The
        // result has one entry per state.
        levels.push_back(read.states[i] == "Locked" && i < read.prices.size() ? read.prices[i] : 0);
    }
    return levels;
}

// One category object: four lists of one length, every state known, every icon drawable, every colour hex.
Category_Read read_category(const engine::AssetFields& wardrobe, Clothes_Type type) {
    const std::string name(Clothes_Type_Name(type));
    // Checked ahead of the child lookup so that the message can list the categories a wardrobe
    // needs.
    if (!wardrobe.has(name)) {
        wardrobe.fail(name, "missing category: every wardrobe has Tshirts, Hats, Trousers, Shoes and Jackets");
    }
    const engine::AssetFields category = wardrobe.child(name);
    Category_Read read{.icons = category.texts("Icon", VARIANTS),
                       .prices = category.integers("Price", VARIANTS, PRICES),
                       .states = category.texts("State", VARIANTS),
                       .colours = {}};
    // Colours are read as plain texts first, so that a bad one can be reported with its position.
    const std::vector<std::string> colour_texts = category.texts("Colors", VARIANTS);
    // Must follow the states and prices, since the fallback derives the levels from them.
    read.levels = read_levels(category, read);
    // The icon list sets the expected length; the others are measured against it. With 4 icons and
    // 3 prices, the error names Price.
    const size_t count = read.icons.size();
    const std::pair<const char*, size_t> lengths[] = {{"Price", read.prices.size()},
                                                      {"State", read.states.size()},
                                                      {"Colors", colour_texts.size()},
                                                      {"Level", read.levels.size()}};
    for (const auto& [field, length] : lengths) {
        if (length != count) {
            category.fail(field, "has " + std::to_string(length) + " entries but Icon has " + std::to_string(count) +
                                     ": one entry per variant in every list");
        }
    }
    // The lengths are equal from here on, so one index is valid in every list.
    for (size_t i = 0; i < count; ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        if (!Is_Shop_State(read.states[i])) {
            category.fail("State" + at,
                          "unknown state '" + read.states[i] + "': expected one of Locked, Buy, Selectable, Selected");
        }
        if (!Is_Garment_Icon(read.icons[i])) {
            category.fail("Icon" + at,
                          "no garment icon '" + read.icons[i] + "' (tshirt, hat, trousers, shoes, jacket)");
        }
        // The colour is dereferenced after the check, which relies on fail not returning.
        const auto colour = engine::Color::from_hex(colour_texts[i]);
        if (!colour) {
            category.fail("Colors" + at, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        read.colours.push_back(*colour);
    }
    return read;
}

} // namespace

std::string_view Clothes_Type_Name(Clothes_Type type) {
    return TYPE_NAMES[index_of(type)];
}

// The match is exact, including case. When no name matches, TYPE is left untouched, so callers
// must look at the result before using it.
bool Find_Clothes_Type(std::string_view name, Clothes_Type& type) {
    for (size_t i = 0; i < TYPE_NAMES.size(); ++i) {
        if (TYPE_NAMES[i] == name) {
            type = static_cast<Clothes_Type>(i);
            return true;
        }
    }
    return false;
}

engine::Color To_Color(const Color32& colour) {
    return engine::Color::from_bytes(colour[0], colour[1], colour[2], colour[3]);
}

bool Is_Garment_Icon(std::string_view icon) {
    return std::find(GARMENT_ICONS.begin(), GARMENT_ICONS.end(), icon) != GARMENT_ICONS.end();
}

// The table lists the members in Clothes_Type order, as do those in the accessors below. A
// reference to the member itself is returned, so load can move a list in and Unlock_To can change
// states through it.
std::vector<std::string>& Character_Class::Icons(Clothes_Type type) {
    std::vector<std::string>* lists[] = {&Tshirts_Icon, &Hats_Icon, &Trousers_Icon, &Shoes_Icon, &Jackets_Icon};
    return *lists[index_of(type)];
}

std::vector<int>& Character_Class::Prices(Clothes_Type type) {
    std::vector<int>* lists[] = {&Tshirts_Price, &Hats_Price, &Trousers_Price, &Shoes_Price, &Jackets_Price};
    return *lists[index_of(type)];
}

std::vector<std::string>& Character_Class::States(Clothes_Type type) {
    std::vector<std::string>* lists[] = {&Tshirts_State, &Hats_State, &Trousers_State, &Shoes_State, &Jackets_State};
    return *lists[index_of(type)];
}

const std::vector<std::string>& Character_Class::States(Clothes_Type type) const {
    const std::vector<std::string>* lists[] = {&Tshirts_State, &Hats_State, &Trousers_State, &Shoes_State,
                                               &Jackets_State};
    return *lists[index_of(type)];
}

std::vector<int>& Character_Class::Levels(Clothes_Type type) {
    std::vector<int>* lists[] = {&Tshirts_Level, &Hats_Level, &Trousers_Level, &Shoes_Level, &Jackets_Level};
    return *lists[index_of(type)];
}

const std::vector<int>& Character_Class::Levels(Clothes_Type type) const {
    const std::vector<int>* lists[] = {&Tshirts_Level, &Hats_Level, &Trousers_Level, &Shoes_Level, &Jackets_Level};
    return *lists[index_of(type)];
}

// A variant beyond the level list counts as level 0, so Unlock_To opens it at any level from 0 up.
int Character_Class::Level_Of(Clothes_Type type, size_t i) const {
    const std::vector<int>& levels = Levels(type);
    return i < levels.size() ? levels[i] : 0;
}

std::shared_ptr<engine::Material>& Character_Class::Material(Clothes_Type type) {
    std::shared_ptr<engine::Material>* materials[] = {&Tshirt_Material, &Hat_Material, &Trousers_Material,
                                                      &Shoes_Material, &Jacket_Material};
    return *materials[index_of(type)];
}

const std::shared_ptr<engine::Material>& Character_Class::Material(Clothes_Type type) const {
    const std::shared_ptr<engine::Material>* materials[] = {&Tshirt_Material, &Hat_Material, &Trousers_Material,
                                                            &Shoes_Material, &Jacket_Material};
    return *materials[index_of(type)];
}

// T-shirt colours are stored as Color32 and the others as engine::Color, so they cannot share a
// table. The first slot is null and the condition keeps it from being dereferenced.
size_t Character_Class::Color_Count(Clothes_Type type) const {
    const std::vector<engine::Color>* lists[] = {nullptr, &Hats_Colors, &Trousers_Colors, &Shoes_Colors,
                                                 &Jackets_Colors};
    return type == Clothes_Type::Tshirts ? Tshirts_Colors.size() : lists[index_of(type)]->size();
}

// Gives bytes for every type, whichever form is stored. An index past the end yields opaque white
// instead of an error.
Color32 Character_Class::Color_Of(Clothes_Type type, size_t i) const {
    if (i >= Color_Count(type)) {
        return {255, 255, 255, 255};
    }
    // T-shirts return here, so the null first slot of the table below is never reached.
    if (type == Clothes_Type::Tshirts) {
        return Tshirts_Colors[i];
    }
    const std::vector<engine::Color>* lists[] = {nullptr, &Hats_Colors, &Trousers_Colors, &Shoes_Colors,
                                                 &Jackets_Colors};
    return (*lists[index_of(type)])[i].to_bytes();
}

// Fills a wardrobe category by category. The first bad field stops the load, so no partly read
// wardrobe is returned.
Character_Class Character_Class::load(const engine::AssetFields& fields) {
    Character_Class wardrobe;
    wardrobe.Name = fields.text("Name");
    for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
        const auto type = static_cast<Clothes_Type>(t);
        Category_Read read = read_category(fields, type);
        // Each list is moved out of the temporary; its colours stay behind for the switch below,
        // because their destination differs in type.
        wardrobe.Icons(type) = std::move(read.icons);
        wardrobe.Prices(type) = std::move(read.prices);
        wardrobe.States(type) = std::move(read.states);
        wardrobe.Levels(type) = std::move(read.levels);
        switch (type) {
        case Clothes_Type::Tshirts:
            // T-shirts are the one category converted on the way in; the others move their list
            // over whole.
            for (const engine::Color& colour : read.colours) {
                wardrobe.Tshirts_Colors.push_back(colour.to_bytes());
            }
            break;
        case Clothes_Type::Hats:
            wardrobe.Hats_Colors = std::move(read.colours);
            break;
        case Clothes_Type::Trousers:
            wardrobe.Trousers_Colors = std::move(read.colours);
            break;
        case Clothes_Type::Shoes:
            wardrobe.Shoes_Colors = std::move(read.colours);
            break;
        case Clothes_Type::Jackets:
            wardrobe.Jackets_Colors = std::move(read.colours);
            break;
        }
    }
    return wardrobe;
}

// Returns null for a negative index or one past the end. The pointer refers into the vector, so it
// is valid only as long as Characters is not resized or reassigned.
Character_Class* Character_Classes::Of(int index) {
    return index >= 0 && static_cast<size_t>(index) < Characters.size() ? &Characters[static_cast<size_t>(index)]
                                                                        : nullptr;
}

// Opens every locked variant of every wardrobe whose level has been reached, and returns how many
// were opened. At level 5, locked variants of levels 3 and 5 become "Buy" and one of level 6 stays
// locked. A second call with the same level returns 0, since those are no longer locked.
int Character_Classes::Unlock_To(int level) {
    int opened = 0;
    for (Character_Class& wardrobe : Characters) {
        for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
            const auto type = static_cast<Clothes_Type>(t);
            std::vector<std::string>& states = wardrobe.States(type);
            for (size_t i = 0; i < states.size(); ++i) {
                // Only "Locked" is changed, so owned or purchasable variants never fall back,
                // whatever level is passed.
                if (states[i] == "Locked" && wardrobe.Level_Of(type, i) <= level) {
                    states[i] = "Buy";
                    ++opened;
                }
            }
        }
    }
    return opened;
}

Character_Classes Character_Classes::load(const engine::AssetFields& fields) {
    Character_Classes classes;
    // The lower and upper bounds are equal, so the asset must hold exactly CHARACTER_COUNT
    // wardrobes. Their order in the asset becomes the index that Of takes.
    for (const engine::AssetFields& wardrobe : fields.list("Characters", {CHARACTER_COUNT, CHARACTER_COUNT})) {
        classes.Characters.push_back(Character_Class::load(wardrobe));
    }
    return classes;
}
