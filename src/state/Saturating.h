#pragma once
// Arithmetic on the game's amounts (coins, gems, points) and counters. A sum that would pass the
// integer's range stays at its limit instead of wrapping: a wrapped sum is undefined behaviour, and the
// value it happened to give would be stored as a debt. Every sum, product or purchase of a stored or
// kept amount goes through here, so there is one rule for all of them.
//
// Amounts are never below 0: a store that holds a negative one (tampered with, or written by an old
// build) is read as 0, and a purchase takes a balance down to 0 at the lowest. The shops refuse a price
// above the balance before they spend, so that floor only guards against a bad price.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace state {

/// VALUE (a sum or product of two ints, exact in 64 bits) held to the int range.
constexpr int Clamp_To_Int(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// A + B, held at the int maximum above and the int minimum below.
constexpr int Saturating_Add(int a, int b) {
    return Clamp_To_Int(static_cast<int64_t>(a) + b);
}

/// AMOUNT taken TIMES times (a doubled claim), held at the int limits.
constexpr int Saturating_Multiply(int amount, int times) {
    return Clamp_To_Int(static_cast<int64_t>(amount) * times);
}

/// An amount as the game uses it: one below 0 counts as 0.
constexpr int Non_Negative_Amount(int amount) {
    return std::max(amount, 0);
}

/// BALANCE less PRICE, never below 0 and never wrapping.
constexpr int Spend(int balance, int price) {
    return Non_Negative_Amount(Clamp_To_Int(static_cast<int64_t>(balance) - price));
}

} // namespace state
