#pragma once
// The wallet: the coins the shops spend and the gems shown beside them. One shared record for the run,
// starting from assets/wallet.json; Progress_Keeper.h keeps the balances across launches. Its coins are
// the one balance the player sees (menu and round) and spends, and every reward is paid into them
// (state::Pay_Into_Wallet); the stored "Coin" is only a tally of what end screens paid out.

#include "platform/core/AssetsFwd.h"

struct Monetary_System_Class {
    static constexpr const char* ASSET_FILE = "wallet.json";

    int Money = 0;
    int Gem = 0;
    bool Restored = false; ///< the stored balances have been taken over this run (Progress_Keeper.h)

    static Monetary_System_Class load(const engine::AssetFields& fields);
};
