// The key vocabulary: spelling, types and absent values of every key, flags, counters.
#include "platform/base/StdCompat.h" // std::bit_cast
#include "platform/base/TemporaryFolder.h"
#include "state/Stored_Keys.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <variant>

namespace {

using engine::SettingType;
using engine::SettingValue;
namespace Keys = state::Keys;

using Any_Key = std::variant<state::Int_Key, state::Float_Key, state::String_Key>;

// Any_Key lets one table hold keys of all three types. The alternative that absent holds also
// states the key's expected type, which the tests compare by index.
struct Absent_Case {
    Any_Key key;
    std::string_view spelling; // as the game's design spells it
    SettingValue absent;
};

// A key added to the vocabulary needs a row here, or the size check against All_Keys fails.
const Absent_Case ABSENT_CASES[] = {
    {Keys::Coin, "Coin", int32_t{0}},
    {Keys::Claim_Size, "Claim_Size", int32_t{0}},
    {Keys::Current_Point, "Current_Point", int32_t{0}},
    {Keys::Current_Rank_Index, "Current_Rank_Index", int32_t{0}},
    {Keys::Rank_Names, "Rank_Names", std::string()},
    {Keys::Announcement_State, "Announcement_State", int32_t{0}},
    {Keys::Tutorial_State, "Tutorial_State", int32_t{0}},
    {Keys::Kill_Point, "Kill_Point", int32_t{0}},
    {Keys::Death_State, "Death_State", int32_t{0}},
    {Keys::Finish_State, "Finish_State", int32_t{0}},
    {Keys::Wood_Build, "Wood_Build", int32_t{0}},
    {Keys::Brick_Build, "Brick_Build", int32_t{0}},
    {Keys::Thin_Build, "Thin_Build", int32_t{0}},
    {Keys::Music_Level, "Music_Level", 0.0f},
    {Keys::Sound_Level, "Sound_Level", 0.0f},
    {Keys::Vibration_State, "Vibration_State", int32_t{0}},
    {Keys::userkey, "userkey", std::string()},
    {Keys::username, "username", std::string()},
    {Keys::Win_State, "Win_State", int32_t{0}},
    {Keys::Level, "Level", int32_t{0}},
    {Keys::Wallet_Money, "Wallet_Money", int32_t{0}},
    {Keys::Wallet_Gem, "Wallet_Gem", int32_t{0}},
    {Keys::Character_Shop_States, "Character_Shop_States", std::string()},
    {Keys::Wardrobe_States, "Wardrobe_States", std::string()},
    {Keys::Wardrobe_Colors, "Wardrobe_Colors", std::string()},
    {Keys::Wheel_Spun_At, "Wheel_Spun_At", std::string()},
};

std::string_view Name_Of(const Any_Key& key) {
    return std::visit([](auto typed) { return typed.name; }, key);
}

// Get returns the key's own type, and wrapping it in a SettingValue keeps that type as the
// variant's index, so values of different keys can be compared in one loop.
SettingValue Read(const engine::Settings& settings, const Any_Key& key) {
    return std::visit([&](auto typed) { return SettingValue(state::Get(settings, typed)); }, key);
}

TEST(Stored_Keys, Every_Key_Reads_Its_Absent_Value_On_An_Empty_Store) {
    const auto settings = engine::Settings::in_memory();
    for (const Absent_Case& test_case : ABSENT_CASES) {
        SCOPED_TRACE(std::string(test_case.spelling));
        EXPECT_EQ(Name_Of(test_case.key), test_case.spelling);
        const SettingValue read = Read(*settings, test_case.key);
        // The type is checked first, so that a wrong type is reported as such and not as a wrong
        // value.
        ASSERT_EQ(read.index(), test_case.absent.index());
        if (const float* real = std::get_if<float>(&read)) {
            // The bits are compared because -0.0 == 0.0 is true, while the sign bit of -0.0 makes
            // its pattern differ from 0.
            EXPECT_EQ(std::bit_cast<uint32_t>(*real), 0u); // +0.0
        } else {
            EXPECT_EQ(read, test_case.absent);
        }
        // Checked after the read, so it also shows that reading an absent key does not create it.
        EXPECT_FALSE(std::visit([&](auto typed) { return state::Has(*settings, typed); }, test_case.key));
    }
}

// The tools' list is the same vocabulary, with the same types, and nothing more.
TEST(Stored_Keys, All_Keys_Lists_Every_Key_With_Its_Type) {
    // Equal sizes, a match for each spelling below and the unique names checked in the next test
    // together leave no room for an extra key in the list.
    ASSERT_EQ(state::All_Keys().size(), std::size(ABSENT_CASES));
    for (const Absent_Case& test_case : ABSENT_CASES) {
        const state::Key_Info* info = state::Find_Key(test_case.spelling);
        ASSERT_NE(info, nullptr) << test_case.spelling;
        // The cast works only while SettingType's enumerators keep the order of SettingValue's
        // alternatives; reordering either one breaks this check.
        EXPECT_EQ(static_cast<size_t>(info->type), test_case.absent.index()) << test_case.spelling;
    }
    EXPECT_EQ(state::Find_Key("coin"), nullptr) << "keys are case-sensitive";
}

TEST(Stored_Keys, No_Two_Keys_Share_A_Name) {
    std::set<std::string_view> names;
    for (const state::Key_Info& info : state::All_Keys()) {
        // insert gives false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
    }
}

// Clearing removes the key instead of writing 0. Get alone cannot tell the two apart, hence the
// checks with Has and with the raw key string.
TEST(Stored_Keys, A_Cleared_Flag_Reads_0_And_Is_Not_Stored) {
    const auto settings = engine::Settings::in_memory();
    state::Set_Flag(*settings, Keys::Finish_State);
    EXPECT_EQ(state::Get(*settings, Keys::Finish_State), 1);
    state::Clear_Flag(*settings, Keys::Finish_State);
    EXPECT_EQ(state::Get(*settings, Keys::Finish_State), 0);
    EXPECT_FALSE(state::Has(*settings, Keys::Finish_State));
    EXPECT_FALSE(settings->has_key("Finish_State"));
}

// Values are written through typed keys and read back by literal name, so a changed spelling fails
// here: it would leave values already stored out of reach. The name with non-ASCII letters must
// come back byte for byte.
TEST(Stored_Keys, Typed_Access_Reaches_The_Key_String) {
    const auto settings = engine::Settings::in_memory();
    state::Set(*settings, Keys::Music_Level, 0.8f);
    state::Set(*settings, Keys::username, "k3x9q1-Çaylak Şövalye");
    state::Set(*settings, Keys::Coin, 250);
    EXPECT_EQ(settings->get_float("Music_Level"), 0.8f);
    EXPECT_EQ(settings->get_string("username"), "k3x9q1-Çaylak Şövalye");
    // The third argument is what an absent key reads as, in place of its usual 0.
    EXPECT_EQ(state::Get(*settings, Keys::Claim_Size, 7), 7);
    state::Delete(*settings, Keys::Coin);
    EXPECT_EQ(state::Get(*settings, Keys::Coin), 0);
}

// Each block ends the life of its settings object before the file is opened again, so the next
// count can come only from what was committed.
TEST(Stored_Keys, A_Counter_Keeps_Counting_Across_A_Reopen) {
    const engine::TemporaryFolder folder("kalabalik-state");
    const std::filesystem::path file = folder / "settings.db";
    {
        const auto settings = engine::Settings::open(file);
        EXPECT_EQ(state::Increase(*settings, Keys::Wood_Build), 1);
        EXPECT_EQ(state::Increase(*settings, Keys::Wood_Build), 2);
        ASSERT_TRUE(settings->commit());
    }
    {
        const auto settings = engine::Settings::open(file);
        EXPECT_EQ(state::Increase(*settings, Keys::Wood_Build), 3);
        EXPECT_EQ(state::Get(*settings, Keys::Brick_Build), 0) << "counters are separate";
        ASSERT_TRUE(settings->commit());
    }
    // A third open shows that the second commit was written too, on top of the first.
    EXPECT_EQ(state::Get(*engine::Settings::open(file), Keys::Wood_Build), 3);
}

// One more would wrap a 32-bit counter to its minimum and turn a high count negative.
TEST(Stored_Keys, A_Counter_At_The_Integer_Maximum_Stays_There) {
    const auto settings = engine::Settings::in_memory();
    state::Set(*settings, Keys::Kill_Point, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(state::Increase(*settings, Keys::Kill_Point), std::numeric_limits<int32_t>::max());
}

} // namespace
