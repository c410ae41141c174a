#include "platform/base/LaunchClock.h"

#include <chrono>

namespace engine {

namespace {

// Before every other static initialiser of the program (101 is the first priority left to programs).
__attribute__((init_priority(101))) const std::chrono::steady_clock::time_point LAUNCHED =
    std::chrono::steady_clock::now();

} // namespace

double milliseconds_since_launch() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - LAUNCHED).count();
}

} // namespace engine
