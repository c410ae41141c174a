/*
 * Pays out the end screen's coin reward. awake settles the amount in the settings and shows it, a
 * claim passes through Take_Claim before any coin is paid, and the next update launches the flying
 * coins, which are for show and carry no value. The stored amount is deleted when the component is
 * disabled.
 */
#include "round/Coin_Claim.h"

#include "audio/GameSound.h"
#include "audio/SoundManager.h"
#include "menus/Monetary_System_Class.h"
#include "menus/Progress_Keeper.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "round/Final_Panel.h"
#include "round/Object_Lists.h"
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <algorithm>
#include <string>

namespace {

constexpr float COIN_SCALE = 0.85f;

void play(GameSound sound) {
    if (SoundManager* sounds = SoundManager::Try_Instance()) {
        sounds->PlaySound(sound, nullptr);
    }
}

bool is_claim_amount(int amount) {
    return amount >= CLAIM_LOWEST && amount <= CLAIM_HIGHEST;
}

} // namespace

void Coin_Claim::awake() {
    engine::Settings& settings = world().settings();
    // Absent reads 0; an amount no draw could give (a tampered or old store) is not paid but drawn anew.
    if (!is_claim_amount(state::Get(settings, state::Keys::Claim_Size))) {
        // The upper bound of the draw is exclusive, so 1 is added to let CLAIM_HIGHEST itself come
        // up.
        state::Set(settings, state::Keys::Claim_Size, world().random().range(CLAIM_LOWEST, CLAIM_HIGHEST + 1));
    }
    // Read back from the store, so a kept amount and a fresh draw take the same path and the label
    // shows what will be paid.
    Claim_Coin = state::Get(settings, state::Keys::Claim_Size);
    if (engine::TextLabel* label = Coin_Text.get()) {
        label->text = std::to_string(Claim_Coin);
    }
}

void Coin_Claim::on_disable() {
    state::Delete(world().settings(), state::Keys::Claim_Size);
}

void Coin_Claim::update() {
    if (Claim_State) {
        Launch_Burst();
        Claim_State = false;
    }
}

bool Coin_Claim::Take_Claim() {
    if (m_claimed) {
        return false;
    }
    // Set before anything else happens, so a further press of either button is turned away at the
    // test above.
    m_claimed = true;
    // Both ways to claim go once one is taken (the screen pays once), and the way on comes at once.
    if (::Final_Panel* panel = final_Panel.get()) {
        Set_Active(panel->Button_Claim, false);
        Set_Active(panel->Button_x2, false);
    }
    Delay_Menu();
    return true;
}

void Coin_Claim::Claim_It() {
    if (!Take_Claim()) {
        return;
    }
    play(GameSound::Claim_Coin);
    Pay(Claim_Coin);
    // For a claim of 250, the wallet and the stored Coin each grow by 250. The doubled claim puts
    // 500 into the wallet and leaves Coin as it is.
    state::Add_Amount(world().settings(), state::Keys::Coin, Claim_Coin);
    // The burst is only requested here; update launches it and clears the flag, so one claim gives
    // one burst.
    Claim_State = true;
}

void Coin_Claim::Claim_It_X2() {
    if (!Take_Claim()) {
        return;
    }
    play(GameSound::Claim_Coin_x2);
    Pay(state::Saturating_Multiply(Claim_Coin, 2));
    Claim_State = true;
}

void Coin_Claim::Pay(int coins) {
    if (monetary_System_Class != nullptr) {
        Restore_Progress(world().settings(), monetary_System_Class, nullptr);
        state::Pay_Into_Wallet(world().settings(), monetary_System_Class->Money, coins);
    }
}

void Coin_Claim::Delay_Menu() {
    if (::Final_Panel* panel = final_Panel.get()) {
        panel->Continue_It();
    }
}

void Coin_Claim::Launch_Burst() {
    const engine::Object* coin = Coin_Template.get();
    engine::Object* holder = Final_Panel.get();
    const engine::Object* target = Target_Coin.get();
    if (coin == nullptr || holder == nullptr || target == nullptr) {
        return;
    }
    engine::World& scene = world();
    engine::Tweens& tweens = scene.system<engine::Tweens>();
    // A coin without its flight time would never land: only the timed ones fly.
    const size_t coins = std::min(static_cast<size_t>(std::max(Coin_Number, 0)), Times.empty() ? 0 : Times.size() - 1);
    for (size_t i = 1; i <= coins; ++i) {
        engine::Object& flying = scene.instantiate(*coin, object().position(), engine::Quat::identity());
        flying.set_parent(holder, true);
        flying.set_local_scale(engine::Vec3::one() * COIN_SCALE);
        // The callback holds a Ref and checks it on landing, because the coin may have been
        // removed during its flight.
        engine::Ref<engine::Object> landed(flying);
        tweens.move(flying, target->position(), Times[i],
                    {.ease = engine::Ease::IN_SINE, .on_complete = [landed, &scene] {
                         if (engine::Object* done = landed.get()) {
                             scene.remove(*done);
                         }
                     }});
    }
}
