#include "autopilot/Autopilot_Skill.h"

#include "platform/base/DecimalText.h"

#include <algorithm>
#include <charconv>

namespace {

// The habits at the three named levels; the normal row is the autopilot's play before levels existed.
// A weak player gathers badly and is caught: it looks up only every two seconds and steers well off its
// heading, and it sees danger and prey only close by, so in the round's showdown the rivals coming for it
// reach it before it runs. It picks its fights as the normal player does (measured before the showdown:
// a timid weak player and a rash one won about as often as the normal one).
constexpr Autopilot_Skill WEAK{.reaction_seconds = 2.0,
                               .aim_error_degrees = 90.0f,
                               .danger_range = 5.0f,
                               .attack_range = 20.0f,
                               .attack_margin = 1.3f,
                               .attack_lead = 2.0f,
                               .pickup_range = 0.0f};
constexpr Autopilot_Skill NORMAL{};
constexpr Autopilot_Skill GOOD{.reaction_seconds = 0.0,
                               .aim_error_degrees = 0.0f,
                               .danger_range = 20.0f,
                               .attack_range = 40.0f,
                               .attack_margin = 1.2f,
                               .attack_lead = 2.0f,
                               .pickup_range = 25.0f};

template <class T> T mix(T from, T to, double share) {
    return static_cast<T>(static_cast<double>(from) + (static_cast<double>(to) - static_cast<double>(from)) * share);
}

Autopilot_Skill blend(const Autopilot_Skill& from, const Autopilot_Skill& to, double share) {
    if (share <= 0.0) {
        return from; // exact: the normal level must not pick up rounding from its neighbour
    }
    return {.reaction_seconds = mix(from.reaction_seconds, to.reaction_seconds, share),
            .aim_error_degrees = mix(from.aim_error_degrees, to.aim_error_degrees, share),
            .danger_range = mix(from.danger_range, to.danger_range, share),
            .attack_range = mix(from.attack_range, to.attack_range, share),
            .attack_margin = mix(from.attack_margin, to.attack_margin, share),
            .attack_lead = mix(from.attack_lead, to.attack_lead, share),
            .pickup_range = mix(from.pickup_range, to.pickup_range, share)};
}

} // namespace

Autopilot_Skill Autopilot_Skill::at(double level) {
    level = std::clamp(level, AUTOPILOT_SKILL_WEAK, AUTOPILOT_SKILL_GOOD);
    if (level >= AUTOPILOT_SKILL_NORMAL) {
        return blend(NORMAL, GOOD, (level - AUTOPILOT_SKILL_NORMAL) / (AUTOPILOT_SKILL_GOOD - AUTOPILOT_SKILL_NORMAL));
    }
    return blend(NORMAL, WEAK, (AUTOPILOT_SKILL_NORMAL - level) / (AUTOPILOT_SKILL_NORMAL - AUTOPILOT_SKILL_WEAK));
}

std::optional<double> Parse_Autopilot_Skill(const std::string& text) {
    if (text == "weak") {
        return AUTOPILOT_SKILL_WEAK;
    }
    if (text == "normal") {
        return AUTOPILOT_SKILL_NORMAL;
    }
    if (text == "good") {
        return AUTOPILOT_SKILL_GOOD;
    }
    double level = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = engine::read_decimal(text.data(), end, level);
    if (text.empty() || problem != std::errc() || stop != end || !(level >= 0.0 && level <= 1.0)) {
        return std::nullopt;
    }
    return level;
}
