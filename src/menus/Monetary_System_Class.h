#pragma once
// The wallet: the coins the shops spend and the gems shown beside them. One shared record for the run,
// starting from assets/wallet.json; Progress_Keeper.h keeps the balances across launches. It is not the
// stored "Coin", which is a separate running total.

#include "platform/core/AssetsFwd.h"

struct Monetary_System_Class {
    static constexpr const char* ASSET_FILE = "wallet.json";

    int Money = 0;
    int Gem = 0;
    bool Restored = false; ///< the stored balances have been taken over this run (Progress_Keeper.h)

    static Monetary_System_Class load(const engine::AssetFields& fields);
};
