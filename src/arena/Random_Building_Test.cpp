/*
 * Draws a style and a height, checks the style's stored ration and stacks copies of storey pieces
 * on the stacking points, redrawing until a building is allowed. The drawn style sits in
 * Random_Val_Build_Type, which the ration check, the piece choice and the counting all read, so it
 * must be set before either build method runs. Both build methods check the ration first, make
 * their remaining draws, spawn from the ground up and count the building last.
 */
#include "arena/Random_Building_Test.h"

#include "platform/base/Log.h"
#include "platform/core/World.h"
#include "state/Stored_Keys.h"

#include <string>

namespace {

// The creation step draws a number between VARIED and THIN, so the values must stay consecutive
// with these two at the ends.
constexpr int VARIED = 1, WOOD = 2, BRICK = 3, THIN = 4;
constexpr int RATION = 9;          // a counter above this refuses the style
// Normal and high thin buildings share one counter: at 0 to 3 both are allowed, at 4 to 9 only
// high ones, from 10 on neither.
constexpr int THIN_LOW_RATION = 3; // the thin style's normal building
constexpr int SHARED_ROOFS = 5;    // roofs 0 to 4; 5 is the thin style's
constexpr int THIN_ROOF = 5;

/// The piece variant of a rationed style.
int Variant_Of(int type) {
    // Holds only for the rationed styles; VARIED would give 2, which is one of its own three
    // variants.
    return type + 1;
} // wood 3, brick 4, thin 5

} // namespace

void Random_Building_Test::awake() {
    if (!Complete()) {
        engine::log_warning("Random_Building_Test: '" + object().name +
                            "' lacks its storey pieces or stacking points; built nothing");
        return;
    }
    // Every attempt has a one-in-four chance of the never-rationed varied style, so this ends.
    while (true) {
        Random_Val_Build_Type = world().random().range_inclusive(VARIED, THIN);
        const bool high = world().random().range_inclusive(1, 2) == 2;
        // A refusal spawns and counts nothing, so trying again leaves no trace. The height is
        // drawn anew too, since thin may be refused as normal yet allowed as high.
        if (high ? Build_It_High() : Build_It()) {
            return;
        }
    }
}

// Guards the unchecked indexing in the build methods, where variant and roof reach 5 and the point
// reaches 3. Only sizes are tested; empty references are skipped when spawning.
bool Random_Building_Test::Complete() const {
    for (const auto* pieces : {&Buildings_0, &Buildings_1, &Buildings_2, &Buildings_3}) {
        if (pieces->size() < PIECES_PER_ARRAY) {
            return false;
        }
    }
    return Points.size() >= POINT_COUNT;
}

bool Random_Building_Test::Ration_Allows(bool high) const {
    const engine::Settings& settings = world().settings();
    switch (Random_Val_Build_Type) {
    case WOOD:
        return state::Get(settings, state::Keys::Wood_Build) <= RATION;
    case BRICK:
        return state::Get(settings, state::Keys::Brick_Build) <= RATION;
    case THIN:
        return state::Get(settings, state::Keys::Thin_Build) <= (high ? RATION : THIN_LOW_RATION);
    default:
        return true;
    }
}

void Random_Building_Test::Count_Built() {
    engine::Settings& settings = world().settings();
    switch (Random_Val_Build_Type) {
    case WOOD:
        state::Increase(settings, state::Keys::Wood_Build);
        break;
    case BRICK:
        state::Increase(settings, state::Keys::Brick_Build);
        break;
    case THIN:
        state::Increase(settings, state::Keys::Thin_Build);
        break;
    default:
        break;
    }
}

const engine::Object* Random_Building_Test::Middle_Piece(int k) {
    const bool first_kind = world().random().range_inclusive(1, 2) == 1;
    return (first_kind ? Buildings_1 : Buildings_2)[static_cast<size_t>(k)].get();
}

void Random_Building_Test::Spawn(const engine::Ref<engine::Object>& piece, size_t point) {
    const engine::Object* building = piece.get();
    const engine::Object* at = Points[point].get();
    if (building != nullptr && at != nullptr) {
        Spawn_It(*building, *at);
    }
}

bool Random_Building_Test::Build_It() {
    if (!Ration_Allows(false)) {
        return false;
    }
    int variant = 0;
    if (Random_Val_Build_Type == VARIED) {
        Random_Val = world().random().range_inclusive(0, 2);
        engine::log_info("randomval:" + std::to_string(Random_Val));
        variant = Random_Val;
    } else {
        variant = Variant_Of(Random_Val_Build_Type);
    }
    const engine::Object* middle = Middle_Piece(variant);
    // The draw gives 0 to 4, as the upper bound is left out; thin takes roof 5 without a draw.
    const int roof = Random_Val_Build_Type == THIN ? THIN_ROOF : world().random().range(0, SHARED_ROOFS);
    Spawn(Buildings_0[static_cast<size_t>(variant)], 0);
    if (middle != nullptr && Points[1]) {
        Spawn_It(*middle, *Points[1]);
    }
    Spawn(Buildings_3[static_cast<size_t>(roof)], 2);
    Count_Built();
    return true;
}

bool Random_Building_Test::Build_It_High() {
    if (!Ration_Allows(true)) {
        return false;
    }
    int variant = 0;
    if (Random_Val_Build_Type == VARIED) {
        Random_Val = world().random().range_inclusive(0, 2);
        variant = Random_Val;
    } else {
        variant = Variant_Of(Random_Val_Build_Type);
    }
    // One draw orders the two middle kinds, so a high building takes one of each, both of the same
    // variant.
    const bool first_kind_lower = world().random().range_inclusive(1, 2) == 1;
    const int roof = Random_Val_Build_Type == THIN ? THIN_ROOF : world().random().range(0, SHARED_ROOFS);
    const auto k = static_cast<size_t>(variant);
    Spawn(Buildings_0[k], 0);
    Spawn(first_kind_lower ? Buildings_1[k] : Buildings_2[k], 1);
    Spawn(first_kind_lower ? Buildings_2[k] : Buildings_1[k], 2);
    Spawn(Buildings_3[static_cast<size_t>(roof)], 3);
    Count_Built();
    return true;
}

void Random_Building_Test::Spawn_It(const engine::Object& Building, const engine::Object& Pos) {
    world().instantiate(Building, Pos.position(), engine::Quat::euler({0.0f, 180.0f, 0.0f}), &object());
}
