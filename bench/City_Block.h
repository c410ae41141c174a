#pragma once
// The city block the navigation benchmarks walk: 20 x 16 tiles of 4 units (80 x 64 units) of ground, with
// 5 x 4 buildings of 2 x 2 tiles (8 x 8 units, some turned 15 degrees) and streets 2 tiles wide between
// them; and the loops of street corners its five leaders patrol.

#include "platform/navigation/NavBake.h"

namespace city_block {

constexpr float TILE = 4.0f;
constexpr int TILES_X = 20;
constexpr int TILES_Z = 16;
constexpr int LEADERS = 5;
constexpr int LOOP_CORNERS = 4;

inline engine::NavBakeInput Bake_Input() {
    engine::NavBakeInput input;
    const float width = TILE * TILES_X;
    const float depth = TILE * TILES_Z;
    input.ground.push_back({{width / 2, -0.5f, depth / 2}, {width / 2, 0.5f, depth / 2}, 0});
    for (int column = 0; column < 5; ++column) {
        for (int row = 0; row < 4; ++row) {
            const engine::Vec3 centre{TILE * (2.0f + 4.0f * static_cast<float>(column)), 6.0f,
                                      TILE * (2.0f + 4.0f * static_cast<float>(row))};
            const float yaw = (column + row) % 3 == 0 ? 15.0f : 0.0f;
            input.obstacles.push_back({centre, {TILE, 6.0f, TILE}, yaw});
        }
    }
    return input;
}

/// A street corner between buildings: I in 0..5 along x, J in 0..4 along z.
inline engine::Vec3 Corner(int i, int j) {
    return {TILE * 4.0f * static_cast<float>(i), 0, TILE * 4.0f * static_cast<float>(j)};
}

/// The corner K (0..3) of leader LEADER's loop.
inline engine::Vec3 Loop_Corner(int leader, int k) {
    static const int loops[LEADERS][LOOP_CORNERS][2] = {{{1, 1}, {3, 1}, {3, 3}, {1, 3}},
                                                        {{2, 1}, {4, 1}, {4, 2}, {2, 2}},
                                                        {{1, 2}, {2, 2}, {2, 4}, {1, 4}},
                                                        {{3, 2}, {5, 2}, {5, 4}, {3, 4}},
                                                        {{0, 0}, {5, 0}, {5, 1}, {0, 1}}};
    return Corner(loops[leader][k][0], loops[leader][k][1]);
}

/// The crowd rule for stopping distances: 1.5 for the first ten of a crowd, then a unit more for every ten.
inline float Stopping_Distance(int place) {
    return place < 10 ? 1.5f : static_cast<float>(place / 10);
}

} // namespace city_block
