// A lever turned by dragging: a handle dragged round the pivot of a
// picture that turns with it (the trap door's sickles, the door lock's
// handle). The press takes the pointer's angle round the pivot; each frame
// the turn is the way the pointer has gone round since, the shorter way,
// clockwise on screen positive. A lever turns only towards its final
// angle: a turn the other way re-bases the press onto the pointer and
// stays 0. It docks once the turn reaches "Minimum Angle factor" of the
// final angle; dropped before, it springs back to 0.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace Orvex {

class CBaseMinigame;
class CHierarchyObject2D;
class CMinigameObject;

class CLeverDrag {
public:
    // Seconds of the spring back of a dropped lever.
    static constexpr float kSpringBackSeconds = 0.1f;

    // The angle of the way from the pivot to the point, y up (the screen's
    // y points down), in [0, 2π).
    static float DragAngle(const vec2& pivot, const vec2& point);
    // Whether the turn has reached the factor of the final angle.
    static bool Docks(float turn, float finalAngle, float factor);
    // The picture turns the rest of the way to the final angle (radians)
    // over the seconds.
    static void Dock(CBaseMinigame& game, const std::shared_ptr<CHierarchyObject2D>& picture, float turn,
                     float finalAngle, float seconds);
    // The picture turns back to 0 over the spring back's seconds.
    static void SpringBack(CBaseMinigame& game, const std::shared_ptr<CHierarchyObject2D>& picture);

    // A lock of up to six levers: their final angles in degrees, one per
    // picture in order.
    static constexpr size_t kLevers = 6;
    using FinalAngles = std::array<float, kLevers>;
    // Radians a picture may stand short of its final angle and pass: the
    // rounding of a turn made in degrees (a ten-thousandth of a radian).
    static constexpr float kAngleTolerance = 1e-4f;
    // The final angle of picture n in radians; 0 past the sixth.
    static float FinalAngle(const FinalAngles& degrees, size_t n);
    // Every picture at or beyond its final angle (no pictures: true; a
    // seventh picture: false).
    // Whether the n-th picture stands at its final angle (within the
    // rounding of a turn that ended there).
    static bool AtFinalAngle(CMinigameObject& picture, const FinalAngles& degrees, size_t n);
    static bool AllAtFinalAngle(const std::vector<std::shared_ptr<CMinigameObject>>& pictures,
                                const FinalAngles& degrees);
    // Every picture short of its final angle turns the rest of the way over
    // the seconds (a skip).
    static void TurnAllHome(CBaseMinigame& game, const std::vector<std::shared_ptr<CMinigameObject>>& pictures,
                            const FinalAngles& degrees, float seconds);

    // The press: the pointer's angle now.
    void Press(float dragAngle) { m_pressAngle = dragAngle; }
    // The way the pointer has gone round since the press (radians, the
    // shorter way, clockwise on screen positive).
    float Way(float dragAngle) const;
    // The turn (radians) for the pointer's angle now; a turn against the
    // final angle's sign re-bases the press and gives 0.
    float Turn(float dragAngle, float finalAngle);
    float GetPressAngle() const { return m_pressAngle; }

private:
    float m_pressAngle = 0.0f;
};

} // namespace Orvex
