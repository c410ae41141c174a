/*
 * Maps a progress value to an eased one along a chosen curve, and converts between curves and
 * their names. `evaluate` clamps the progress to 0..1 and picks one of the small curve functions,
 * which rely on that range; many "out" curves are the "in" curve turned around as 1 - f(1 - t),
 * and the "in-out" ones join two half-size pieces at t = 0.5. `ease_name` indexes the name table,
 * while `ease_named` searches a hash table built from it at compile time and falls back to Linear,
 * logging each unknown name once.
 */
#include "platform/tween/Easing.h"

#include "platform/base/Log.h"
#include "platform/base/Math.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace engine {

namespace {

// Sets how far the back curves leave the range: `back_in` dips to about -0.1 near t = 0.42.
constexpr float BACK_OVERSHOOT = 1.70158f;
// The in-out curve halves its output, so it needs a larger factor to keep a dip of about 0.1.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
// A factor in radians, not a length of time: `elastic_in` multiplies it by 10t, so one full wave
// takes 3 / 10 = 0.3 of the progress. The in-out factor is used with 20t and gives 4.5 / 20 =
// 0.225.
constexpr float ELASTIC_PERIOD = 2.0f * PI / 3.0f;
constexpr float ELASTIC_PERIOD_IN_OUT = 2.0f * PI / 4.5f;

float power_in(float t, int power) {
    float result = 1.0f;
    for (int i = 0; i < power; ++i) {
        result *= t;
    }
    return result;
}
float power_out(float t, int power) {
    return 1.0f - power_in(1.0f - t, power);
}
float power_in_out(float t, int power) {
    return t < 0.5f ? power_in(2.0f * t, power) / 2.0f : 1.0f - power_in(2.0f - 2.0f * t, power) / 2.0f;
}

// The formula alone would start at 2^-10, about 0.001, so the start is pinned to exactly 0;
// `expo_out` pins its end to 1 for the same reason.
float expo_in(float t) {
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}
float expo_out(float t) {
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float expo_in_out(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
}

// Needs t within -1..1, or the root is taken of a negative number. At t = 0.6 the result is 1 -
// 0.8 = 0.2.
float circ_in(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
float circ_out(float t) {
    return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
}
float circ_in_out(float t) {
    return t < 0.5f ? circ_in(2.0f * t) / 2.0f : (1.0f + circ_out(2.0f * t - 1.0f)) / 2.0f;
}

float back_in(float t) {
    return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
}
float back_out(float t) {
    return 1.0f - back_in(1.0f - t);
}
float back_in_out(float t) {
    const float c = BACK_OVERSHOOT_IN_OUT;
    const float u = 2.0f * t;
    return t < 0.5f ? u * u * ((c + 1.0f) * u - c) / 2.0f
                    : ((u - 2.0f) * (u - 2.0f) * ((c + 1.0f) * (u - 2.0f) + c) + 2.0f) / 2.0f;
}

// A sine wave whose height doubles with every 0.1 of progress. The ends are pinned because the
// wave is not exactly 0 at the start.
float elastic_in(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ELASTIC_PERIOD);
}
float elastic_out(float t) {
    return 1.0f - elastic_in(1.0f - t);
}
float elastic_in_out(float t) {
    if (t <= 0.0f || t >= 1.0f) {
        return t <= 0.0f ? 0.0f : 1.0f;
    }
    // Both halves share this wave. At t = 0.5 it is -1, so each half gives 0.5 and they join
    // without a jump.
    const float wave = std::sin((20.0f * t - 11.125f) * ELASTIC_PERIOD_IN_OUT);
    return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * wave) / 2.0f
                    : std::pow(2.0f, -20.0f * t + 10.0f) * wave / 2.0f + 1.0f;
}

// Four parabolas, each reaching 1 where the next begins. Shifting t centres each later one on its
// low point, at 0.75, 0.9375 and 0.984375. For example, t = 0.5 falls in the second: its distance
// from 1.5 / 2.75 is about -0.045, which gives 0.0156 + 0.75 = 0.7656.
float bounce_out(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float bounce_in(float t) {
    return 1.0f - bounce_out(1.0f - t);
}
float bounce_in_out(float t) {
    return t < 0.5f ? (1.0f - bounce_out(1.0f - 2.0f * t)) / 2.0f : (1.0f + bounce_out(2.0f * t - 1.0f)) / 2.0f;
}

float sine_in(float t) {
    return 1.0f - std::cos(t * PI / 2.0f);
}
float sine_out(float t) {
    return std::sin(t * PI / 2.0f);
}
float sine_in_out(float t) {
    return -(std::cos(PI * t) - 1.0f) / 2.0f;
}

// Indexed by the value of `Ease`, so the order must match the enumeration; the hash table stores
// these same indices.
constexpr std::array<std::string_view, static_cast<size_t>(Ease::COUNT)> NAMES = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

// Length and three letters tell the names apart well enough; a probe settles the rest.
constexpr uint32_t hash_name(std::string_view name) {
    // "InQuad" hashes its length 6 and the letters 'd', 'u' and 'Q' (last, middle, third). A name
    // shorter than three letters uses its first letter as the third, and an empty one returns
    // early because it has no last letter. Unsigned overflow simply wraps.
    const size_t length = name.size();
    if (length == 0) {
        return 0;
    }
    const auto letter = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(name[i])); };
    return static_cast<uint32_t>(length) * 2654435761u ^ letter(length - 1) * 40503u ^ letter(length / 2) * 977u ^
           letter(length > 2 ? 2 : 0);
}

// Case counts: "inquad" does not match "InQuad".
constexpr bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Open addressing over 64 buckets: a name costs one hash and usually one comparison.
constexpr size_t BUCKETS = 64;
// Must never equal a name's index, and the indices must fit in a byte.
constexpr uint8_t EMPTY_BUCKET = 0xff;

constexpr std::array<uint8_t, BUCKETS> build_buckets() {
    std::array<uint8_t, BUCKETS> buckets{};
    for (auto& bucket : buckets) {
        bucket = EMPTY_BUCKET;
    }
    for (size_t i = 0; i < NAMES.size(); ++i) {
        size_t slot = hash_name(NAMES[i]) % BUCKETS;
        // A taken bucket sends the name to the next one, wrapping at the end. This ends only while
        // there are fewer names than buckets, and `ease_named` must step in the same way to find
        // the name again.
        while (buckets[slot] != EMPTY_BUCKET) {
            slot = (slot + 1) % BUCKETS;
        }
        buckets[slot] = static_cast<uint8_t>(i);
    }
    return buckets;
}
constexpr std::array<uint8_t, BUCKETS> NAME_BUCKETS = build_buckets();

void warn_unknown(std::string_view name) {
    // The transparent comparison lets `find` take the view directly, so a name already reported
    // builds no string.
    static std::set<std::string, std::less<>> warned;
    if (warned.find(name) == warned.end()) {
        warned.emplace(name);
        log_item(LogItem::EASING_UNKNOWN, "unknown easing '" + std::string(name) + "', using Linear");
    }
}

} // namespace

// Only the input is clamped: the back and elastic curves still return values outside 0..1 on the
// way.
float evaluate(Ease ease, float t) {
    t = clamp(t, 0.0f, 1.0f);
    // Without a default case, compilers can warn when a new curve is added to the enumeration but
    // not here.
    switch (ease) {
    case Ease::IN_SINE:
        return sine_in(t);
    case Ease::OUT_SINE:
        return sine_out(t);
    case Ease::IN_OUT_SINE:
        return sine_in_out(t);
    case Ease::IN_QUAD:
        return power_in(t, 2);
    case Ease::OUT_QUAD:
        return power_out(t, 2);
    case Ease::IN_OUT_QUAD:
        return power_in_out(t, 2);
    case Ease::IN_CUBIC:
        return power_in(t, 3);
    case Ease::OUT_CUBIC:
        return power_out(t, 3);
    case Ease::IN_OUT_CUBIC:
        return power_in_out(t, 3);
    case Ease::IN_QUART:
        return power_in(t, 4);
    case Ease::OUT_QUART:
        return power_out(t, 4);
    case Ease::IN_OUT_QUART:
        return power_in_out(t, 4);
    case Ease::IN_QUINT:
        return power_in(t, 5);
    case Ease::OUT_QUINT:
        return power_out(t, 5);
    case Ease::IN_OUT_QUINT:
        return power_in_out(t, 5);
    case Ease::IN_EXPO:
        return expo_in(t);
    case Ease::OUT_EXPO:
        return expo_out(t);
    case Ease::IN_OUT_EXPO:
        return expo_in_out(t);
    case Ease::IN_CIRC:
        return circ_in(t);
    case Ease::OUT_CIRC:
        return circ_out(t);
    case Ease::IN_OUT_CIRC:
        return circ_in_out(t);
    case Ease::IN_BACK:
        return back_in(t);
    case Ease::OUT_BACK:
        return back_out(t);
    case Ease::IN_OUT_BACK:
        return back_in_out(t);
    case Ease::IN_ELASTIC:
        return elastic_in(t);
    case Ease::OUT_ELASTIC:
        return elastic_out(t);
    case Ease::IN_OUT_ELASTIC:
        return elastic_in_out(t);
    case Ease::IN_BOUNCE:
        return bounce_in(t);
    case Ease::OUT_BOUNCE:
        return bounce_out(t);
    case Ease::IN_OUT_BOUNCE:
        return bounce_in_out(t);
    case Ease::LINEAR:
    case Ease::COUNT:
        break;
    }
    return t;
}

std::string_view ease_name(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    // A value outside the table gets the name at index 0, "Linear".
    return index < NAMES.size() ? NAMES[index] : NAMES[0];
}

Ease ease_named(std::string_view name) {
    for (size_t slot = hash_name(name) % BUCKETS, probes = 0; probes < BUCKETS; slot = (slot + 1) % BUCKETS, ++probes) {
        const uint8_t entry = NAME_BUCKETS[slot];
        // Names are never removed from the table, so an empty bucket proves that the name is not
        // in it. The probe count bounds the search even if no bucket were empty.
        if (entry == EMPTY_BUCKET) {
            break;
        }
        if (same_text(NAMES[entry], name)) {
            return static_cast<Ease>(entry);
        }
    }
    warn_unknown(name);
    return Ease::LINEAR;
}

} // namespace engine
