// What the wardrobe keeps across launches: the stored text round-trips, and stored text that no longer
// fits the authored wardrobes keeps the authored values of what does not fit, with one warning.
#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/render/Material.h"
#include "platform/settings/Settings.h"
#include "shop/Wardrobe_Keeper.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>

namespace {

// Plays one run of the game with its own records and materials, so between two of these only the
// settings store carries anything over. bound() uses assets and materials, hence wardrobes is
// declared after them.
struct Launch {
    engine::Assets assets{KALABALIK_ASSET_DIR};
    engine::MaterialLibrary materials;
    Character_Classes& wardrobes = bound();

    Character_Classes& bound() {
        Character_Classes& records = assets.record<Character_Classes>();
        for (Character_Class& wardrobe : records.Characters) {
            for (int t = 0; t < CLOTHES_TYPE_COUNT; ++t) {
                const auto type = static_cast<Clothes_Type>(t);
                // No colour is given, so the material starts white, which is how the tests
                // recognise a colour that was not restored.
                wardrobe.Material(type) = materials.create(wardrobe.Name + "/" + std::string(Clothes_Type_Name(type)));
            }
        }
        return records;
    }
};

} // namespace

TEST(WardrobeKeeper, StatesAndColoursComeBackAsTheyWereStoredOncePerRun) {
    const auto store = engine::Settings::in_memory();
    {
        Launch first;
        first.wardrobes.Characters[2].Hats_State[1] = "Selectable";
        // Four states, one for each T-shirt of this wardrobe; another count would not fit on
        // restoring.
        first.wardrobes.Characters[9].Tshirts_State = {"Selectable", "Selected", "Buy", "Locked"};
        // The colour being worn is kept in the material, not in the wardrobe's lists. Whole byte
        // values make the comparison after the round trip exact.
        first.wardrobes.Characters[2].Hat_Material->color = engine::Color::from_bytes(1, 2, 3);
        Store_Wardrobe(*store, first.wardrobes);
    }
    Launch second;
    Restore_Wardrobe(*store, second.wardrobes);
    EXPECT_EQ(second.wardrobes.Characters[2].Hats_State[1], "Selectable");
    EXPECT_EQ(second.wardrobes.Characters[9].Tshirts_State[1], "Selected");
    EXPECT_EQ(second.wardrobes.Characters[2].Hat_Material->color, engine::Color::from_bytes(1, 2, 3));
    EXPECT_EQ(second.wardrobes.Characters[3].Hat_Material->color, engine::Color::white());
    second.wardrobes.Characters[2].Hats_State[1] = "Selected"; // changed during the run
    // The store still says Selectable here. If a second call applied it again, the change to
    // Selected would be lost.
    Restore_Wardrobe(*store, second.wardrobes);
    EXPECT_EQ(second.wardrobes.Characters[2].Hats_State[1], "Selected") << "a later scene keeps the run's change";
}

TEST(WardrobeKeeper, StoredTextThatNoLongerFitsKeepsTheAuthoredValuesWithOneWarning) {
    Launch authored;
    // Text of an untouched launch, used as the base for the damage: commas separate entries,
    // semicolons separate wardrobes.
    const std::string states = Join_Wardrobe_States(authored.wardrobes);
    const std::string colours = Join_Wardrobe_Colors(authored.wardrobes);
    struct Case {
        const char* what;
        state::String_Key key;
        std::string text;
    };
    // The first case swaps the first entry for an unknown one, the second cuts from the last
    // semicolon on, and the third puts one entry too many in front.
    const Case cases[] = {
        {"a state nobody knows", state::Keys::Wardrobe_States, "Sold" + states.substr(states.find(','))},
        {"a wardrobe fewer", state::Keys::Wardrobe_States, states.substr(0, states.rfind(';'))},
        {"a variant more", state::Keys::Wardrobe_States, "Buy," + states},
        {"a colour that is not hex", state::Keys::Wardrobe_Colors, "blue" + colours.substr(colours.find(','))},
        {"empty", state::Keys::Wardrobe_Colors, ""},
    };
    for (const Case& test_case : cases) {
        const auto store = engine::Settings::in_memory();
        state::Set(*store, test_case.key, test_case.text);
        // A new launch per case, since restoring takes effect once per run.
        Launch launch;
        engine::LogCapture log;
        Restore_Wardrobe(*store, launch.wardrobes);
        EXPECT_EQ(log.count(engine::LogLevel::WARNING, std::string(test_case.key.name)), 1) << test_case.what;
        EXPECT_EQ(launch.wardrobes.Characters[0].Tshirts_State, authored.wardrobes.Characters[0].Tshirts_State)
            << test_case.what;
        EXPECT_EQ(launch.wardrobes.Characters[0].Tshirt_Material->color, engine::Color::white()) << test_case.what;
    }
}
