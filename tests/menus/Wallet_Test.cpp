// The wallet display and the progress a player paid for: balances and shop states kept across launches.
#include "Menu_Fixture.h"
#include "menus/Monetary_System.h"
#include "menus/Progress_Keeper.h"
#include "platform/base/Log.h"
#include "platform/base/TemporaryFolder.h"
#include "state/Stored_Keys.h"

#include <filesystem>
#include <limits>

// Checks that a balance shown, spent or restored is the one the records hold. The first test lets
// the display read a wallet on the stack, the second turns shop states to text and back, and the
// rest run a keeper on a real settings file. There, each Launch is one run of the game: its keeper
// takes the stored values into the records in its first frame and stores the records again as
// frames pass. Where a test needs an earlier run, an inner scope ends the first Launch before the
// second opens the same file.
TEST_F(MenuFixture, TheWalletDisplayShowsTheBalancesEveryFrameAndTheButtonsAddTheirAmounts) {
    Monetary_System_Class wallet{.Money = 40, .Gem = 2};
    auto& display = element("Wallet").add_component<Monetary_System>();
    display._monetary_System_Class = &wallet;
    display.Money_Text = label("Money_Text");
    display.Gem_Text = label("Gem_Text");
    display.Money_Val = 25;
    display.Gem_Val = 3;
    step();
    EXPECT_EQ(display.Money_Text->text, "40");
    EXPECT_EQ(display.Gem_Text->text, "2");
    // The buttons change the wallet at once, while the labels follow at the next step: 40 + 25 - 5
    // gives 60 coins and 2 + 3 gives 5 gems.
    display.Money_Up();
    display.Gem_Up();
    wallet.Money -= 5; // a purchase elsewhere shows too
    step();
    EXPECT_EQ(display.Money_Text->text, "60");
    EXPECT_EQ(display.Gem_Text->text, "5");
    // One below the largest int, so adding the button's 25 would overflow. No step runs before the
    // check, so the cap has to be in Money_Up itself.
    wallet.Money = std::numeric_limits<int>::max() - 1;
    display.Money_Up();
    EXPECT_EQ(wallet.Money, std::numeric_limits<int>::max()) << "a full wallet stays full, it does not wrap";
}

TEST(Progress, ShopStatesAreStoredAsTenKnownStatesOrNotAtAll) {
    Shop_System_Class shop;
    shop.Shop_State = {"Selected", "Buy", "Buy", "Selectable", "Locked", "Locked", "Locked", "Locked", "Locked", "Buy"};
    const std::string joined = Join_Shop_States(shop);
    EXPECT_EQ(joined, "Selected,Buy,Buy,Selectable,Locked,Locked,Locked,Locked,Locked,Buy");
    // The result is tested before the next line dereferences it.
    ASSERT_TRUE(Split_Shop_States(joined));
    EXPECT_EQ(*Split_Shop_States(joined), shop.Shop_State);
    // Among the refused texts are lists of one, nine and eleven entries, an unknown word in fourth
    // place, ten good entries with a comma after them, and ten entries of which the second is
    // empty.
    for (const std::string bad : {"", "Selected", "Selected,Buy,Buy,Selectable,Locked,Locked,Locked,Locked,Locked",
                                  "Selected,Buy,Buy,Selectable,Locked,Locked,Locked,Locked,Locked,Buy,Buy",
                                  "Selected,Buy,Buy,Sold,Locked,Locked,Locked,Locked,Locked,Buy",
                                  "Selected,Buy,Buy,Selectable,Locked,Locked,Locked,Locked,Locked,Buy,",
                                  "Selected,,Buy,Selectable,Locked,Locked,Locked,Locked,Locked,Buy"}) {
        EXPECT_FALSE(Split_Shop_States(bad)) << bad;
    }
}

namespace {

// One launch of the game on a settings file: fresh records from the authored assets, a keeper in its scene.
struct Launch {
    // The records are handed over before any frame runs, because the keeper fills them from the
    // store in its first one.
    explicit Launch(const std::filesystem::path& file) : store(engine::Settings::open(file)) {
        auto& keeper = world.create_object("Progress").add_component<Progress_Keeper>();
        keeper.monetary_System_Class = &wallet();
        keeper.shop_System_Class = &shop();
    }
    Monetary_System_Class& wallet() { return assets.record<Monetary_System_Class>(); }
    Shop_System_Class& shop() { return assets.record<Shop_System_Class>(); }
    void frame() { world.step(1.0f / 60.0f); }

    engine::Assets assets{KALABALIK_ASSET_DIR};
    std::unique_ptr<engine::Settings> store;
    // Built from the store and the assets, so it has to be declared after both. It is then also
    // destroyed first, while the records its keeper points to still exist.
    engine::World world{{.settings = store.get(), .assets = &assets}};
};

class ProgressTest : public ::testing::Test {
  protected:
    engine::TemporaryFolder folder{"kalabalik_progress"};
    // Made from the folder, so the folder must be declared first.
    std::filesystem::path file = folder / "settings.db";
};

} // namespace

TEST_F(ProgressTest, ABoughtCharacterAndTheCoinsSpentOnItSurviveARestart) {
    int authored_money = 0;
    {
        Launch first(file);
        authored_money = first.wallet().Money;
        first.frame();
        first.wallet().Money = 900; // claims of earlier rounds
        first.frame();
        first.wallet().Money -= first.shop().Price[1];
        first.shop().Shop_State[1] = "Selectable";
        first.frame();
        // The keeper stores the wallet under a key of its own. Setting the balance to 900 is no
        // reward earned, so the total under Coin stays at 0.
        EXPECT_EQ(state::Get(*first.store, state::Keys::Coin), 0) << "the running total is not the wallet";
    }
    Launch second(file);
    second.frame();
    // Guards the next check: if the authored balance happened to equal 900 less the price, that
    // check would pass with nothing restored.
    EXPECT_NE(authored_money, 900 - second.shop().Price[1]);
    EXPECT_EQ(second.wallet().Money, 900 - second.shop().Price[1]);
    EXPECT_EQ(second.shop().Shop_State[1], "Selectable");
    // The purchase made character 1 selectable and left character 0 selected.
    EXPECT_EQ(second.shop().Selected_Character(-1), 0);
}

TEST_F(ProgressTest, AStoreWithoutProgressKeepsTheAuthoredValuesAndABrokenOneIsIgnored) {
    {
        Launch first(file);
        // Wrong in two ways: two entries instead of ten, and an unknown state. No frame runs in
        // this launch, so its keeper has no chance to store good states over the text.
        first.store->set_string("Character_Shop_States", "Selected,Sold");
        first.store->commit();
    }
    // Starts before the second launch, so a warning from the keeper's first read is caught.
    engine::LogCapture log;
    Launch second(file);
    // A copy, not a reference, taken before the frame. A reference would compare the record with
    // itself after the keeper had run.
    const Shop_System_Class authored = second.shop();
    second.frame();
    EXPECT_EQ(second.shop().Shop_State, authored.Shop_State);
    EXPECT_EQ(log.count(engine::LogLevel::WARNING, "Character_Shop_States"), 1);
    EXPECT_EQ(state::Get(*second.store, state::Keys::Character_Shop_States), Join_Shop_States(authored))
        << "the next store puts the authored states back in place of the broken text";
}

TEST_F(ProgressTest, TheStoredValuesAreTakenOverOncePerRunSoALaterSceneKeepsTheRunsChanges) {
    {
        Launch first(file);
        first.wallet().Money = 300;
        first.frame();
    }
    Launch run(file);
    run.frame();
    EXPECT_EQ(run.wallet().Money, 300);
    run.wallet().Money = 120; // spent during the run
    // The store still holds 300 when this keeper gets its first frame, so a second read could
    // bring back the coins already spent.
    auto& next_scene = run.world.create_object("Progress_2").add_component<Progress_Keeper>();
    next_scene.monetary_System_Class = &run.wallet();
    run.frame();
    EXPECT_EQ(run.wallet().Money, 120) << "a second keeper does not read the store over the run's balance";
    EXPECT_EQ(state::Get(*run.store, state::Keys::Wallet_Money), 120);
}

TEST_F(ProgressTest, ANegativeStoredBalanceIsTakenAsAnEmptyWallet) {
    {
        Launch first(file);
        state::Set(*first.store, state::Keys::Wallet_Money, -250); // a tampered or old store
        // The lowest int has no positive counterpart, so a repair that flipped the sign would
        // overflow here.
        state::Set(*first.store, state::Keys::Wallet_Gem, std::numeric_limits<int>::min());
        ASSERT_TRUE(first.store->commit());
    }
    Launch second(file);
    second.frame();
    EXPECT_EQ(second.wallet().Money, 0);
    EXPECT_EQ(second.wallet().Gem, 0);
    EXPECT_EQ(state::Get(*second.store, state::Keys::Wallet_Money), 0) << "the next store puts the empty wallet back";
    EXPECT_EQ(state::Get(*second.store, state::Keys::Wallet_Gem), 0);
}
