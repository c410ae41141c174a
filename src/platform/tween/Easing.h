#pragma once
// Easing curves for tweens: the Penner set by enumerator and by name ("OutSine", "InOutQuart", ...).
//
// Every curve maps progress 0..1 to 0..1 with f(0) = 0 and f(1) = 1; Back and Elastic overshoot in between.
// Names are resolved once per request through a small hash table (no scan of the name list), so passing
// a literal name every frame stays cheap; holding an `Ease` enumerator is cheaper still. An unknown name
// resolves to LINEAR with one warning per distinct name for the whole run.
// Pure functions, no state except that warning list; main thread only (the warning list is not locked).

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    LINEAR,
    IN_SINE,
    OUT_SINE,
    IN_OUT_SINE,
    IN_QUAD,
    OUT_QUAD,
    IN_OUT_QUAD,
    IN_CUBIC,
    OUT_CUBIC,
    IN_OUT_CUBIC,
    IN_QUART,
    OUT_QUART,
    IN_OUT_QUART,
    IN_QUINT,
    OUT_QUINT,
    IN_OUT_QUINT,
    IN_EXPO,
    OUT_EXPO,
    IN_OUT_EXPO,
    IN_CIRC,
    OUT_CIRC,
    IN_OUT_CIRC,
    IN_BACK,
    OUT_BACK,
    IN_OUT_BACK,
    IN_ELASTIC,
    OUT_ELASTIC,
    IN_OUT_ELASTIC,
    IN_BOUNCE,
    OUT_BOUNCE,
    IN_OUT_BOUNCE,
    COUNT,
};

/// The curve EASE at progress T (0..1; values outside are clamped first).
[[nodiscard]] float evaluate(Ease ease, float t);
/// The name of EASE as callers write it ("InOutQuart"); "Linear" for COUNT.
[[nodiscard]] std::string_view ease_name(Ease ease);
/// The easing called NAME, or LINEAR with one warning per distinct unknown name.
[[nodiscard]] Ease ease_named(std::string_view name);

/// An easing given either as an enumerator or by name; names resolve when this is made.
class Easing {
  public:
    /// Exponential ease-out is the tween default.
    constexpr Easing(Ease ease = Ease::OUT_EXPO) : m_ease(ease) {}
    Easing(std::string_view name) : m_ease(ease_named(name)) {}
    Easing(const char* name) : m_ease(ease_named(name)) {}
    /// The resolved curve.
    [[nodiscard]] constexpr Ease ease() const { return m_ease; }

  private:
    Ease m_ease;
};

} // namespace engine
