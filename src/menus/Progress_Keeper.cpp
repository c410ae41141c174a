/*
 * Carries the wallet and the character shop states between the shared records and the stored
 * settings. At start the stored values replace the authored ones, guarded by a flag in each
 * record; from then on late_update compares record and settings every frame and writes the
 * differences. Restoring has to come before the first store, or the authored values would
 * overwrite the player's stored ones.
 */
#include "menus/Progress_Keeper.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "state/Stored_Keys.h"

namespace {

void restore_wallet(engine::Settings& settings, Monetary_System_Class& wallet) {
    if (wallet.Restored) {
        return;
    }
    // Set before the keys are looked at, so a run without stored balances also counts as restored,
    // and a later scene's keeper cannot replace what was earned since.
    wallet.Restored = true;
    if (state::Has(settings, state::Keys::Wallet_Money)) {
        wallet.Money = state::Get_Amount(settings, state::Keys::Wallet_Money);
    }
    if (state::Has(settings, state::Keys::Wallet_Gem)) {
        wallet.Gem = state::Get_Amount(settings, state::Keys::Wallet_Gem);
    }
}

void restore_shop(engine::Settings& settings, Shop_System_Class& shop) {
    if (shop.Restored) {
        return;
    }
    shop.Restored = true;
    if (!state::Has(settings, state::Keys::Character_Shop_States)) {
        return;
    }
    const std::string stored = state::Get(settings, state::Keys::Character_Shop_States);
    // The split yields all states or none, so the record is never half replaced. After a refusal
    // the next Store_Progress writes the kept states over the refused text.
    if (const auto states = Split_Shop_States(stored)) {
        shop.Shop_State = *states;
    } else {
        engine::log_warning("stored Character_Shop_States '" + stored +
                            "' is not ten shop states; the authored character states are kept");
    }
}

} // namespace

std::string Join_Shop_States(const Shop_System_Class& shop) {
    std::string text;
    for (const std::string& state_name : shop.Shop_State) {
        if (!text.empty()) {
            text += ',';
        }
        text += state_name;
    }
    return text;
}

std::optional<std::array<std::string, CHARACTER_COUNT>> Split_Shop_States(const std::string& text) {
    std::array<std::string, CHARACTER_COUNT> states;
    size_t begin = 0;
    for (int i = 0; i < CHARACTER_COUNT; ++i) {
        const size_t end = text.find(',', begin);
        const bool last = i == CHARACTER_COUNT - 1;
        // Every entry but the last must end at a comma, and the last must not. With nine entries
        // the ninth finds no comma and is refused; with eleven the tenth still finds one.
        if ((end == std::string::npos) != last) {
            return std::nullopt;
        }
        states[static_cast<size_t>(i)] = text.substr(begin, last ? std::string::npos : end - begin);
        if (!Is_Shop_State(states[static_cast<size_t>(i)])) {
            return std::nullopt;
        }
        // On the last entry end is npos and this wraps to 0, which is harmless because the loop
        // ends there.
        begin = end + 1;
    }
    return states;
}

void Restore_Progress(engine::Settings& settings, Monetary_System_Class* wallet, Shop_System_Class* shop) {
    if (wallet != nullptr) {
        restore_wallet(settings, *wallet);
    }
    if (shop != nullptr) {
        restore_shop(settings, *shop);
    }
}

void Store_Progress(engine::Settings& settings, const Monetary_System_Class* wallet, const Shop_System_Class* shop) {
    if (wallet != nullptr) {
        // The key's presence is tested first, so a missing key is written even if the balance
        // equals what Get returns for it. Matching values are not set again each frame.
        if (!state::Has(settings, state::Keys::Wallet_Money) ||
            state::Get(settings, state::Keys::Wallet_Money) != wallet->Money) {
            state::Set(settings, state::Keys::Wallet_Money, wallet->Money);
        }
        if (!state::Has(settings, state::Keys::Wallet_Gem) ||
            state::Get(settings, state::Keys::Wallet_Gem) != wallet->Gem) {
            state::Set(settings, state::Keys::Wallet_Gem, wallet->Gem);
        }
    }
    if (shop != nullptr) {
        const std::string states = Join_Shop_States(*shop);
        if (state::Get(settings, state::Keys::Character_Shop_States) != states) {
            state::Set(settings, state::Keys::Character_Shop_States, states);
        }
    }
}

void Progress_Keeper::start() {
    Restore_Progress(world().settings(), monetary_System_Class, shop_System_Class);
}

void Progress_Keeper::late_update() {
    Store_Progress(world().settings(), monetary_System_Class, shop_System_Class);
}
