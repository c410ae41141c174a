#pragma once
// Keeps what a player paid for across launches: the wallet (coins and gems) and the ten characters'
// shop states, under the stored keys "Wallet_Money", "Wallet_Gem" and "Character_Shop_States".
//
// The records start from their authored values at each launch. The first keeper to start in a run
// takes the stored values over them (stored states that are not ten known shop states are ignored,
// with one warning, and the authored ones kept); after all movement, every frame, it stores whatever
// changed, whoever changed it (a purchase, a claim, a button). Put one in every scene that can change
// them, and make it first, so that it starts
// before anything reads the records. "Coin" is untouched: it is a tally, not a balance.

#include "menus/Monetary_System_Class.h"
#include "menus/Shop_System_Class.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>

namespace engine {
class Settings;
}

class Progress_Keeper : public engine::ComponentBase<Progress_Keeper> {
  public:
    ENGINE_COMPONENT(Progress_Keeper)

    Monetary_System_Class* monetary_System_Class = nullptr;
    Shop_System_Class* shop_System_Class = nullptr;

    void start() override;
    void late_update() override;
};

/// The states joined by ',' as stored.
std::string Join_Shop_States(const Shop_System_Class& shop);
/// The ten states of TEXT, or none when it is not ten known shop states joined by ','.
std::optional<std::array<std::string, CHARACTER_COUNT>> Split_Shop_States(const std::string& text);
/// Takes the stored wallet and shop states over the records (once per record per run; later calls do nothing).
void Restore_Progress(engine::Settings& settings, Monetary_System_Class* wallet, Shop_System_Class* shop);
/// Stores the wallet and the shop states where they differ from what is stored.
void Store_Progress(engine::Settings& settings, const Monetary_System_Class* wallet, const Shop_System_Class* shop);
