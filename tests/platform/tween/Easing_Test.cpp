/*
 * Checks the easing curves first by properties they share, then by single values worked out by
 * hand, and last the lookup of a curve by its name. One table of curves drives the property tests:
 * the first walks it entry by entry, the second steps through it in threes, so its order matters
 * as much as its contents. The expected values come from the curves' formulas and need no world or
 * clock.
 */
#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/tween/Easing.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::Ease;

constexpr Ease ALL[] = {
    Ease::LINEAR,        Ease::IN_SINE,    Ease::OUT_SINE,    Ease::IN_OUT_SINE,    Ease::IN_QUAD,   Ease::OUT_QUAD,
    Ease::IN_OUT_QUAD,   Ease::IN_CUBIC,   Ease::OUT_CUBIC,   Ease::IN_OUT_CUBIC,   Ease::IN_QUART,  Ease::OUT_QUART,
    Ease::IN_OUT_QUART,  Ease::IN_QUINT,   Ease::OUT_QUINT,   Ease::IN_OUT_QUINT,   Ease::IN_EXPO,   Ease::OUT_EXPO,
    Ease::IN_OUT_EXPO,   Ease::IN_CIRC,    Ease::OUT_CIRC,    Ease::IN_OUT_CIRC,    Ease::IN_BACK,   Ease::OUT_BACK,
    Ease::IN_OUT_BACK,   Ease::IN_ELASTIC, Ease::OUT_ELASTIC, Ease::IN_OUT_ELASTIC, Ease::IN_BOUNCE, Ease::OUT_BOUNCE,
    Ease::IN_OUT_BOUNCE,
};
// Stops the build when a curve is added to the enum but not here, where the loops would silently
// pass it by. It compares counts only: 1 for LINEAR and 10 families of 3 make 31.
static_assert(std::size(ALL) == static_cast<size_t>(Ease::COUNT));

TEST(Easing, EveryCurveRunsFromZeroToOneAndResolvesByItsName) {
    for (Ease ease : ALL) {
        const std::string name(engine::ease_name(ease));
        // The tolerance leaves room for an exponential curve that only approaches its end: 2^-10
        // is about 0.00098, just inside 1e-3.
        EXPECT_NEAR(engine::evaluate(ease, 0.0f), 0.0f, 1e-3f) << name;
        EXPECT_NEAR(engine::evaluate(ease, 1.0f), 1.0f, 1e-3f) << name;
        EXPECT_EQ(engine::ease_named(name), ease) << name;
        EXPECT_FLOAT_EQ(engine::evaluate(ease, 2.0f), engine::evaluate(ease, 1.0f)) << name << ": clamped";
    }
}

TEST(Easing, OutCurvesMirrorInCurvesAndInOutCurvesPassTheMiddle) {
    // Each family is listed In, Out, InOut after LINEAR.
    for (size_t family = 1; family + 2 < std::size(ALL); family += 3) {
        const Ease in = ALL[family];
        const Ease out = ALL[family + 1];
        const Ease in_out = ALL[family + 2];
        const std::string name(engine::ease_name(in));
        for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
            // For the quadratic family at t = 0.3, the In curve gives 0.7 * 0.7 = 0.49 at 0.7, so
            // Out must give 0.51.
            EXPECT_NEAR(engine::evaluate(out, t), 1.0f - engine::evaluate(in, 1.0f - t), 1e-4f) << name << " at " << t;
            EXPECT_NEAR(engine::evaluate(in_out, t), 1.0f - engine::evaluate(in_out, 1.0f - t), 1e-4f)
                << name << " in-out is symmetric at " << t;
        }
        EXPECT_NEAR(engine::evaluate(in_out, 0.5f), 0.5f, 1e-3f) << name;
    }
}

TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // Some of the sums: IN_OUT_QUART at 0.25 is 8 * 0.25^4 = 0.03125, IN_EXPO at 0.5 is 2^-5,
    // OUT_EXPO at 0.1 is 1 - 2^-1, IN_CIRC at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OUT_BOUNCE
    // first touches 1 at 1 / 2.75.
    const Case cases[] = {
        {Ease::LINEAR, 0.3f, 0.3f},
        {Ease::IN_QUAD, 0.5f, 0.25f},
        {Ease::IN_CUBIC, 0.5f, 0.125f},
        {Ease::IN_QUART, 0.5f, 0.0625f},
        {Ease::IN_QUINT, 0.5f, 0.03125f},
        {Ease::IN_OUT_QUART, 0.25f, 0.03125f},
        {Ease::OUT_SINE, 0.5f, std::sin(engine::PI / 4.0f)},
        {Ease::IN_EXPO, 0.5f, 0.03125f},
        {Ease::OUT_EXPO, 0.1f, 0.5f},
        {Ease::IN_CIRC, 0.6f, 0.2f},
        {Ease::OUT_BOUNCE, 1.0f / 2.75f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::evaluate(c.ease, c.t), c.value, 1e-4f) << engine::ease_name(c.ease) << " at " << c.t;
    }
    // Only the input is clamped; results may leave the range 0 to 1 between the ends, and code
    // that uses them must allow for that.
    EXPECT_LT(engine::evaluate(Ease::IN_BACK, 0.3f), 0.0f) << "back pulls away before it goes";
    EXPECT_GT(engine::evaluate(Ease::OUT_ELASTIC, 0.15f), 1.0f) << "elastic overshoots";
}

TEST(Easing, UnknownNameIsLinearWithOneWarning) {
    engine::LogCapture log;
    EXPECT_EQ(engine::ease_named("EaseOutWobble"), Ease::LINEAR);
    EXPECT_EQ(engine::Easing("EaseOutWobble").ease(), Ease::LINEAR);
    EXPECT_EQ(engine::ease_named("outsine"), Ease::LINEAR) << "names are exact";
    // The name was looked up twice, by the function and by the constructor, yet warns once.
    EXPECT_EQ(log.count(engine::LogItem::EASING_UNKNOWN, "EaseOutWobble"), 1);
    EXPECT_EQ(engine::Easing().ease(), Ease::OUT_EXPO) << "the default easing";
}

} // namespace
