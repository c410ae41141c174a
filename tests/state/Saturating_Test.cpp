// Sums of amounts and counters: held at the integer's limits at either end, exact in between; amounts
// read from the store never below 0.
#include "state/Saturating.h"
#include "state/Stored_Keys.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

namespace Keys = state::Keys;

constexpr int MAX = std::numeric_limits<int>::max();
constexpr int MIN = std::numeric_limits<int>::min();

// The first test adds a and b, the second multiplies them, and the third spends b, the price, out
// of a, the balance.
struct Two_Ints_Case {
    const char* name;
    int a;
    int b;
    int expected;
};

// The rows sit at each limit, one short of it and one past it. MAX and MIN cannot overflow
// together, so their sum is exact: MIN is -MAX - 1, which leaves -1.
TEST(Saturating, A_Sum_Stops_At_The_Limit_It_Would_Pass_And_Is_Exact_Otherwise) {
    const Two_Ints_Case cases[] = {
        {"max + positive", MAX, 273, MAX},
        {"max + max", MAX, MAX, MAX},
        {"max - 1 + 1 reaches max", MAX - 1, 1, MAX},
        {"max - 1 + 2", MAX - 1, 2, MAX},
        {"min + negative", MIN, -3, MIN},
        {"min + min", MIN, MIN, MIN},
        {"min + 1 - 1 reaches min", MIN + 1, -1, MIN},
        {"max + min", MAX, MIN, -1},
        {"max + negative comes down", MAX, -100, MAX - 100},
        {"normal", 1000, 437, 1437},
        {"normal with a negative", 40, -45, -5},
        {"zero", 0, 0, 0},
    };
    for (const Two_Ints_Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(state::Saturating_Add(test_case.a, test_case.b), test_case.expected);
        // The swapped call catches an overflow check that looks at the sign of one operand only.
        EXPECT_EQ(state::Saturating_Add(test_case.b, test_case.a), test_case.expected) << "either order";
    }
}

// With a 32-bit int, MAX / 2 is 1073741823 and doubles to 2147483646, still exact. One more
// doubles to 2147483648, one past MAX, and so is held. MIN times -1 gives that same 2147483648.
TEST(Saturating, A_Product_Stops_At_The_Limit_Its_Sign_Points_To) {
    const Two_Ints_Case cases[] = {
        {"doubled claim", 437, 2, 874},
        {"half of max doubled", MAX / 2, 2, MAX - 1},
        {"past half of max doubled", MAX / 2 + 1, 2, MAX},
        {"max doubled", MAX, 2, MAX},
        {"min doubled", MIN, 2, MIN},
        {"min times -1", MIN, -1, MAX},
        {"max times -2", MAX, -2, MIN},
        {"zero", MAX, 0, 0},
    };
    for (const Two_Ints_Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(state::Saturating_Multiply(test_case.a, test_case.b), test_case.expected);
    }
}

// A result below 0 becomes 0, so 250 - 250 and 100 - 250 give the same answer: the return value
// alone does not tell a caller that the price was covered. A negative price adds to the balance
// and stops at MAX.
TEST(Saturating, Spending_Never_Goes_Below_Zero_Nor_Wraps) {
    const Two_Ints_Case cases[] = {
        {"the whole balance", 250, 250, 0},
        {"part of it", 250, 100, 150},
        {"more than the balance", 100, 250, 0},
        {"from a debt", -40, 10, 0},
        {"the largest price from nothing", 0, MAX, 0},
        {"a negative price at the top", MAX, -1, MAX},
        {"the lowest price", 5, MIN, MAX},
        {"nothing", 0, 0, 0},
    };
    for (const Two_Ints_Case& test_case : cases) {
        SCOPED_TRACE(test_case.name);
        EXPECT_EQ(state::Spend(test_case.a, test_case.b), test_case.expected);
    }
}

// Evaluated by the compiler too: a sum that overflowed would not be a constant expression.
static_assert(state::Saturating_Add(MAX, 1) == MAX);
static_assert(state::Saturating_Add(MIN, -1) == MIN);
static_assert(state::Saturating_Multiply(MAX, 2) == MAX);
static_assert(state::Spend(0, MAX) == 0);

// The stored value is written as it is, so it may be one that Get_Amount would not return.
struct Stored_Amount_Case {
    const char* name;
    int stored;
    int added;
    int read_before; // as Get_Amount reads the stored value
    int after;
};

// A sum starts from the amount as read, not as stored: -500 reads as 0, so adding 273 gives 273
// and not -227. A negative addition has the same floor: 10 - 30 ends at 0.
TEST(Stored_Amounts, Are_Read_Never_Below_Zero_And_Added_To_Up_To_The_Limit) {
    const Stored_Amount_Case cases[] = {
        {"a claim at the top", MAX, 273, MAX, MAX},
        {"a claim reaching the top", MAX - 273, 273, MAX - 273, MAX},
        {"a claim just past it", MAX - 272, 273, MAX - 272, MAX},
        {"a debt from a tampered store", -500, 273, 0, 273},
        {"the lowest debt", MIN, 1, 0, 1},
        {"a normal claim", 1000, 273, 1000, 1273},
        {"a negative amount stops at 0", 10, -30, 10, 0},
    };
    for (const state::Int_Key key : {Keys::Coin, Keys::Wallet_Money, Keys::Wallet_Gem, Keys::Current_Point}) {
        for (const Stored_Amount_Case& test_case : cases) {
            SCOPED_TRACE(std::string(key.name) + ": " + test_case.name);
            // A new store for each case keeps one case's sum out of the next.
            const auto settings = engine::Settings::in_memory();
            state::Set(*settings, key, test_case.stored);
            EXPECT_EQ(state::Get_Amount(*settings, key), test_case.read_before);
            EXPECT_EQ(state::Add_Amount(*settings, key, test_case.added), test_case.after);
            // Plain Get is used here because Get_Amount would hide a negative value left in the
            // store.
            EXPECT_EQ(state::Get(*settings, key), test_case.after) << "the sum is what is stored";
        }
    }
}

TEST(Stored_Amounts, An_Absent_Amount_Reads_Zero_And_A_Sum_Creates_It) {
    const auto settings = engine::Settings::in_memory();
    EXPECT_EQ(state::Get_Amount(*settings, Keys::Coin), 0);
    EXPECT_EQ(state::Add_Amount(*settings, Keys::Coin, 100), 100);
    EXPECT_TRUE(state::Has(*settings, Keys::Coin));
}

} // namespace
