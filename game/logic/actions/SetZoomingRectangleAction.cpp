/*
 * Chooses a scene, resolves the rectangle and hands both over together with the time.
 */
#include "game/logic/actions/SetZoomingRectangleAction.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

namespace Orvex {

ORVEX_REGISTER_ACTION(CSetZoomingRectangleAction) {
    using C = CSetZoomingRectangleAction;
    b.Field("Target Scene", &C::m_targetScene);
    b.Field("ZoomingRectangle to set", &C::m_rect);
    b.Field("Time of action", &C::m_time);
}

CSetZoomingRectangleAction::CSetZoomingRectangleAction() = default;

CSetZoomingRectangleAction::~CSetZoomingRectangleAction() = default;

bool CSetZoomingRectangleAction::DoAction() {
    // The fallback below also serves a reference that is set but whose object is gone.
    std::shared_ptr<CBaseScene2D> scene = m_targetScene.IsNull() ? nullptr : m_targetScene.lock();
    if (!scene)
        scene = GetScene2D();
    if (!scene)
        return false;
    // A rectangle that no longer exists is passed as null too, with the same effect as none.
    std::shared_ptr<CZoomingRectangle> rect = m_rect.IsNull() ? nullptr : m_rect.lock();
    scene->SetExternalZoomingRectangle(rect, m_time);
    return true;
}

} // namespace Orvex
