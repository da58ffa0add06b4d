// CSetZoomingRectangleAction: makes a 2D scene take a zooming rectangle as
// its visible area ("ZoomingRectangle to set"; none returns the scene to its
// own) and moves the scene's view there over "Time of action" seconds. The
// scene is "Target Scene", else the 2D scene the action lies in.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

namespace Orvex {

class CBaseScene2D;
class CZoomingRectangle;

class CSetZoomingRectangleAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSetZoomingRectangleAction, CActionLogic)
public:
    CSetZoomingRectangleAction();
    ~CSetZoomingRectangleAction() override;

    // False, changing nothing, when no scene is found.
    bool DoAction() override;

    reference_ptr<CBaseScene2D> m_targetScene;
    reference_ptr<CZoomingRectangle> m_rect;
    float m_time = 1.0f;
};

} // namespace Orvex
