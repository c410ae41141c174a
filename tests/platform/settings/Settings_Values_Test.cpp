// Reads, writes, wrong-type reads and deletion on the in-memory side of the store.
#include "platform/base/Log.h"
#include "platform/base/StdCompat.h" // std::bit_cast
#include "platform/settings/Settings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using engine::LogCapture;
using engine::LogItem;
using engine::LogLevel;
using engine::Settings;
using engine::SettingType;
using engine::SettingValue;

// What each typed read yields for KEY, given fallbacks that no test stores.
struct Reads {
    int32_t integer;
    float real;
    std::string text;
};

// These differ from the plain defaults 0, 0.0 and "" as well, so a read that returns one has used
// the argument it was given and not the built-in default.
constexpr int32_t INT_FALLBACK = -77;
constexpr float FLOAT_FALLBACK = 2.5f;
constexpr const char* STRING_FALLBACK = "yok";

// The braces fill Reads by position, so the order of these three reads must match the order of its
// fields.
Reads read_all(const Settings& settings, std::string_view key) {
    return {settings.get_int(key, INT_FALLBACK), settings.get_float(key, FLOAT_FALLBACK),
            settings.get_string(key, STRING_FALLBACK)};
}

// Picks the setter from the alternative the variant holds. The last branch does not test for a
// string: std::get throws std::bad_variant_access if SettingValue ever gains another alternative
// that is not handled above.
void store(Settings& settings, std::string_view key, const SettingValue& value) {
    if (const int32_t* integer = std::get_if<int32_t>(&value)) {
        settings.set_int(key, *integer);
    } else if (const float* real = std::get_if<float>(&value)) {
        settings.set_float(key, *real);
    } else {
        settings.set_string(key, std::get<std::string>(value));
    }
}

TEST(SettingsValues, AbsentKeysReadTheirDefaultsOrTheGivenFallback) {
    const auto settings = Settings::in_memory();
    EXPECT_EQ(settings->get_int("Coin"), 0);
    // Comparing floats would let -0.0f pass, because it equals 0.0f; only the bits tell the two
    // apart.
    EXPECT_EQ(std::bit_cast<uint32_t>(settings->get_float("Music_Level")), 0u); // +0.0, not -0.0
    EXPECT_EQ(settings->get_string("username"), "");
    const Reads reads = read_all(*settings, "Coin");
    EXPECT_EQ(reads.integer, INT_FALLBACK);
    EXPECT_EQ(reads.real, FLOAT_FALLBACK);
    EXPECT_EQ(reads.text, STRING_FALLBACK);
    // Six reads of absent keys have run by now, and none may have created an entry or left
    // something to commit.
    EXPECT_FALSE(settings->has_key("Coin"));
    EXPECT_FALSE(settings->type_of("Coin").has_value());
    EXPECT_FALSE(settings->has_pending_changes());
}

// The type must agree with the alternative held in value, since the tests use it to decide which
// std::get to call and a mismatch throws. The name becomes the end of the test's name, so it must
// be unique and made of letters, digits and underscores.
struct TypedCase {
    const char* name;
    SettingValue value;
    SettingType type;
};

class SettingsTyped : public testing::TestWithParam<TypedCase> {};

// The read of the stored type sees the value; both other reads see their fallback.
TEST_P(SettingsTyped, OnlyTheStoredTypeReadsTheValue) {
    const TypedCase& test_case = GetParam();
    const auto settings = Settings::in_memory();
    store(*settings, "Key", test_case.value);
    EXPECT_TRUE(settings->has_key("Key"));
    EXPECT_EQ(settings->type_of("Key"), test_case.type);
    EXPECT_TRUE(settings->has_pending_changes());
    const Reads reads = read_all(*settings, "Key");
    const Reads fallbacks{INT_FALLBACK, FLOAT_FALLBACK, STRING_FALLBACK};
    // Only the chosen side of the conditional is evaluated, so std::get runs just for the matching
    // type. For the case 0.75f the reads must be -77, 0.75 and "yok": the float is neither
    // truncated to 0 for the integer read nor formatted for the text read.
    EXPECT_EQ(reads.integer,
              test_case.type == SettingType::INTEGER ? std::get<int32_t>(test_case.value) : fallbacks.integer);
    EXPECT_EQ(reads.real, test_case.type == SettingType::FLOAT ? std::get<float>(test_case.value) : fallbacks.real);
    EXPECT_EQ(reads.text,
              test_case.type == SettingType::STRING ? std::get<std::string>(test_case.value) : fallbacks.text);
}

TEST_P(SettingsTyped, DeletedKeyReadsTheFallbackAndIsGone) {
    const TypedCase& test_case = GetParam();
    const auto settings = Settings::in_memory();
    store(*settings, "Key", test_case.value);
    // The second key shows that delete_key takes out the named key alone, and then gives
    // delete_all something to clear.
    store(*settings, "Other", test_case.value);
    settings->delete_key("Key");
    EXPECT_FALSE(settings->has_key("Key"));
    EXPECT_EQ(settings->get_int("Key", INT_FALLBACK), INT_FALLBACK);
    EXPECT_EQ(settings->get_float("Key", FLOAT_FALLBACK), FLOAT_FALLBACK);
    EXPECT_EQ(settings->get_string("Key", STRING_FALLBACK), STRING_FALLBACK);
    EXPECT_TRUE(settings->has_key("Other"));
    settings->delete_all();
    EXPECT_FALSE(settings->has_key("Other"));
    EXPECT_TRUE(settings->entries().empty());
}

// A key rewritten with another type takes the new type; the old one no longer reads.
TEST_P(SettingsTyped, RewritingWithAnotherTypeReplacesTheType) {
    const TypedCase& test_case = GetParam();
    const auto settings = Settings::in_memory();
    // Starting from a string makes the integer and float cases change the type, while the two text
    // cases keep it and replace only the value.
    settings->set_string("Key", "önce");
    store(*settings, "Key", test_case.value);
    EXPECT_EQ(settings->type_of("Key"), test_case.type);
    // Comparing variants checks the alternative as well as the value, so an integer 0 would not
    // pass for an empty string.
    EXPECT_EQ(settings->entries().at("Key"), test_case.value);
}

// Zero and the empty string equal what get_int and get_string return by default. They are here to
// prove that such a stored value still counts as present and is not replaced by the fallback.
INSTANTIATE_TEST_SUITE_P(EveryType, SettingsTyped,
                         testing::Values(TypedCase{"integer", int32_t{-12345}, SettingType::INTEGER},
                                         TypedCase{"zero_integer", int32_t{0}, SettingType::INTEGER},
                                         TypedCase{"real", 0.75f, SettingType::FLOAT},
                                         TypedCase{"text", std::string("Çaylak Şövalye"), SettingType::STRING},
                                         TypedCase{"empty_text", std::string(), SettingType::STRING}),
                         [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST(SettingsValues, RewritingTheStoredValueIsNoChange) {
    const auto settings = Settings::in_memory();
    settings->set_float("Music_Level", 0.0f);
    settings->set_int("Coin", 5);
    // The commit clears the pending state left by the first two writes, so the checks below see
    // only the effect of the repeated write.
    ASSERT_TRUE(settings->commit());
    settings->set_int("Coin", 5);
    EXPECT_FALSE(settings->has_pending_changes());
    EXPECT_EQ(settings->unsaved_changes(), 0u) << "a store in memory by design loses nothing";
    settings->set_float("Music_Level", -0.0f); // another bit pattern: a real change
    EXPECT_TRUE(settings->has_pending_changes());
    // The sign is checked because an ordinary comparison with -0.0f would also accept the old
    // +0.0f.
    EXPECT_TRUE(std::signbit(settings->get_float("Music_Level")));
}

// Loading refuses these too, so a stored one would only be lost at the next launch.
TEST(SettingsValues, FloatsThatAreNotFiniteAreRefusedWithOneWarningAndTheOldValueStays) {
    for (const float refused : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()}) {
        const auto settings = Settings::in_memory();
        settings->set_float("Sound_Level", 0.5f);
        // Without this commit the 0.5f itself would still be pending, and the last check could not
        // show that the refused writes added nothing.
        ASSERT_TRUE(settings->commit());
        LogCapture capture;
        settings->set_float("Sound_Level", refused);
        // The first key had a value that must survive; this one was never stored, so its refusal
        // must not leave an entry behind.
        settings->set_float("Music_Level", refused);
        EXPECT_EQ(capture.count(LogItem::SETTINGS_NON_FINITE_FLOAT, "Sound_Level"), 1) << refused;
        EXPECT_EQ(settings->get_float("Sound_Level"), 0.5f) << refused;
        EXPECT_FALSE(settings->has_key("Music_Level")) << refused;
        EXPECT_FALSE(settings->has_pending_changes()) << refused;
    }
}

} // namespace
