#pragma once
// The one shape of "it failed, and why" for engine calls that meet outside failures (a file, a device,
// SQLite, an address): a kind the caller can branch on, and one readable line for the log or the user.
// Our own misuse is not an outcome: that is a logged item and a refusal (Log.h).
//
// KIND is an enum whose first enumerator (value 0) means success, so a value-initialised outcome is ok.
// Calls that give back more than success (a polygon count, a lock) derive from it and add fields.

#include <string>
#include <utility>

namespace engine {

/// The kind for calls with only one way to fail.
enum class Failure { NONE, FAILED };

template <class Kind = Failure> struct Outcome {
    Kind failure = Kind{}; ///< Kind{} when it went well
    std::string reason;    ///< empty when ok; otherwise what failed (the file, the part) and why

    [[nodiscard]] bool ok() const { return failure == Kind{}; }
    /// A failure of KIND for REASON.
    [[nodiscard]] static Outcome failed(Kind kind, std::string why) { return Outcome{kind, std::move(why)}; }
};

} // namespace engine
