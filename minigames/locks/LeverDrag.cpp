#include "minigames/locks/LeverDrag.h"

#include "minigames/framework/Angles.h"
#include "minigames/framework/BaseMinigame.h"

#include <cmath>

namespace Orvex {

float CLeverDrag::DragAngle(const vec2& pivot, const vec2& point) {
    return Angles::WrapTurn(std::atan2(-(point.y - pivot.y), point.x - pivot.x));
}

bool CLeverDrag::Docks(float turn, float finalAngle, float factor) {
    return std::fabs(turn) >= std::fabs(factor * finalAngle);
}

float CLeverDrag::Way(float dragAngle) const { return -Angles::WrapHalfTurn(dragAngle - m_pressAngle); }

float CLeverDrag::Turn(float dragAngle, float finalAngle) {
    const float turn = Way(dragAngle);
    if (Angles::Sign(turn) == Angles::Sign(finalAngle))
        return turn;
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

} // namespace Orvex
