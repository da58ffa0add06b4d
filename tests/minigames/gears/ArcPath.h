// The pointer's way along a circle round a centre, as a player drags a ring
// or a circle of pieces: from the bearing (clockwise from the top, y down)
// through the angle, in steps of at most maxStep radians. Shared by the
// rings' and circles' tests and their demo walks.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace GearsTest {

inline std::vector<Orvex::vec2> ArcPath(const Orvex::vec2& centre, float radius, float from, float angle,
                                        float maxStep) {
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(angle) / maxStep)) + 1);
    std::vector<Orvex::vec2> path;
    for (int i = 0; i <= steps; ++i) {
        const float phi = from + angle * static_cast<float>(i) / static_cast<float>(steps);
        path.push_back(Orvex::vec2{centre.x + radius * std::sin(phi), centre.y - radius * std::cos(phi)});
    }
    return path;
}

} // namespace GearsTest
