/*
 * Checks that the coin display follows the wallet's Money from frame to frame, and that waking its
 * component removes the stored Death_State.
 */
#include "Round_Fixture.h"
#include "menus/Monetary_System_Class.h"
#include "platform/ui/TextLabel.h"
#include "round/Game_Data.h"
#include "state/Stored_Keys.h"

namespace {

TEST_F(RoundFixture, TheCoinBarShowsTheWalletAndANewRoundCountsNoCrowdsOut) {
    state::Set(world.settings(), state::Keys::Death_State, 3); // left from the last round
    state::Set(world.settings(), state::Keys::Coin, 1250);     // a tally, not what the player owns
    Monetary_System_Class wallet{.Money = 640, .Gem = 0};
    engine::Object& bar = world.create_object("Game_Data");
    // Inactive until the label and wallet are assigned, so the component wakes with both in place.
    bar.set_active(false);
    auto& label = world.create_object("Coin_Text").add_component<engine::TextLabel>();
    auto& game_data = bar.add_component<Game_Data>();
    game_data.coin_Label = label;
    game_data.monetary_System_Class = &wallet;
    bar.set_active(true);
    // Read before any step: the key has to go during activation, not in the first frame.
    EXPECT_FALSE(state::Has(world.settings(), state::Keys::Death_State));
    step();
    EXPECT_EQ(label.text, "640") << "the coins the player can spend, as the menu shows them";
    wallet.Money = 1350;
    step();
    EXPECT_EQ(label.text, "1350");
}

} // namespace
