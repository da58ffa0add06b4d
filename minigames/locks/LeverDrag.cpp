/*
 * Turns pointer positions into a lever's rotation and has the mini-game animate the picture for
 * docking, springing back or skipping. A drag runs from DragAngle through Press to Turn, whose
 * result goes to Docks and then Dock; the press angle is the one value kept between calls. Angles
 * here are radians and become degrees only for RotateObject, which takes the turn still to make,
 * not a target.
 */
#include "minigames/locks/LeverDrag.h"

#include "minigames/framework/Angles.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <cmath>

namespace Orvex {

float CLeverDrag::DragAngle(const vec2& pivot, const vec2& point) {
    return Angles::WrapTurn(std::atan2(-(point.y - pivot.y), point.x - pivot.x));
}

// Compares sizes only, so the direction must already be settled by Turn. With a final angle of -90
// degrees and a factor of 0.8, it docks from 72 degrees on.
bool CLeverDrag::Docks(float turn, float finalAngle, float factor) {
    return std::fabs(turn) >= std::fabs(factor * finalAngle);
}

float CLeverDrag::Way(float dragAngle) const { return -Angles::WrapHalfTurn(dragAngle - m_pressAngle); }

float CLeverDrag::Turn(float dragAngle, float finalAngle) {
    const float turn = Way(dragAngle);
    if (Angles::Sign(turn) == Angles::Sign(finalAngle))
        return turn;
    // Without the new base, the pointer would first have to retrace its wrong-way travel before
    // the lever moved.
    m_pressAngle = dragAngle;
    return 0.0f;
}

void CLeverDrag::Dock(CBaseMinigame& game, const std::shared_ptr<CHierarchyObject2D>& picture, float turn,
                      float finalAngle, float seconds) {
    game.RotateObject(picture, Angles::RadiansToDegrees(finalAngle - turn), seconds, 0.0f);
}

void CLeverDrag::SpringBack(CBaseMinigame& game, const std::shared_ptr<CHierarchyObject2D>& picture) {
    if (picture)
        game.RotateObject(picture, Angles::RadiansToDegrees(-picture->GetWorldRotation()), kSpringBackSeconds, 0.0f);
}

float CLeverDrag::FinalAngle(const FinalAngles& degrees, size_t n) {
    return n < kLevers ? Angles::DegreesToRadians(degrees[n]) : 0.0f;
}

bool CLeverDrag::AllAtFinalAngle(const std::vector<std::shared_ptr<CMinigameObject>>& pictures,
                                 const FinalAngles& degrees) {
    for (size_t n = 0; n < pictures.size(); ++n) {
        if (!AtFinalAngle(*pictures[n], degrees, n))
            return false;
    }
    return true;
}

bool CLeverDrag::AtFinalAngle(CMinigameObject& picture, const FinalAngles& degrees, size_t n) {
    if (n >= kLevers)
        return false;
    // The framework's turn ends at its final angle through degrees, which
    // may fall a rounding short of the angle in radians.
    return std::fabs(picture.GetWorldRotation()) >= std::fabs(FinalAngle(degrees, n)) - kAngleTolerance;
}

void CLeverDrag::TurnAllHome(CBaseMinigame& game, const std::vector<std::shared_ptr<CMinigameObject>>& pictures,
                             const FinalAngles& degrees, float seconds) {
    for (size_t n = 0; n < pictures.size() && n < kLevers; ++n) {
        const float rotation = pictures[n]->GetWorldRotation();
        const float finalAngle = FinalAngle(degrees, n);
        // Sizes are compared so that a picture already beyond its final angle isn't turned back.
        if (std::fabs(rotation) < std::fabs(finalAngle))
            game.RotateObject(pictures[n], Angles::RadiansToDegrees(finalAngle - rotation), seconds, 0.0f);
    }
}

} // namespace Orvex
