// The speed turn of the pieces that turn at a steady speed (lantern parts,
// the story gears, the blocks and their rotators): an angle still to be
// turned is spent frame by frame at the speed, each frame's share cut to
// what remains, so the turn ends exactly on its target.
#pragma once

#include <cmath>

namespace Orvex {

// The angle to turn by this frame, taken from remaining (which moves
// towards 0, its sign giving the way): speed × dt, at most what remains.
// A speed of 0 or less, or one that is not a number, spends all that
// remains at once, so that a turn never stalls; nothing remains, nothing
// is turned. A remaining angle that is not finite (a damaged save) is
// dropped.
inline float SpendTurn(float& remaining, float speed, float dt) {
    if (!std::isfinite(remaining))
        remaining = 0.0f;
    if (remaining == 0.0f)
        return 0.0f;
    const float left = std::fabs(remaining);
    float share = speed > 0.0f && dt >= 0.0f ? speed * dt : left;
    if (!(share < left))
        share = left;
    const float step = remaining > 0.0f ? share : -share;
    remaining = share == left ? 0.0f : remaining - step;
    return step;
}

} // namespace Orvex
