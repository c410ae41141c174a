/*
 * Checks that waking the coin bar deletes the count of crowds out stored by the last round, and
 * that its label follows the stored coins.
 */
#include "Round_Fixture.h"

#include "platform/ui/TextLabel.h"
#include "round/Game_Data.h"
#include "state/Stored_Keys.h"

namespace {

TEST_F(RoundFixture, TheCoinBarShowsTheStoredCoinsAndANewRoundCountsNoCrowdsOut) {
    state::Set(world.settings(), state::Keys::Death_State, 3); // left from the last round
    state::Set(world.settings(), state::Keys::Coin, 1250);
    engine::Object& bar = world.create_object("Game_Data");
    bar.set_active(false);
    auto& label = world.create_object("Coin_Text").add_component<engine::TextLabel>();
    bar.add_component<Game_Data>().coin_Label = label;
    bar.set_active(true);
    EXPECT_FALSE(state::Has(world.settings(), state::Keys::Death_State));
    step();
    EXPECT_EQ(label.text, "1250");
    // Changed while the bar is live, so the label must read the store again on a later frame.
    state::Set(world.settings(), state::Keys::Coin, 1350);
    step();
    EXPECT_EQ(label.text, "1350");
}

} // namespace
