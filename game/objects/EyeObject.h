// CEyeObject: a panel whose pupil ("Eye Panel") follows the pointer, never
// farther than "Move Radius" pixels from the eye.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"

namespace Orvex {

class CEyeObject : public CPanel {
    ORVEX_CLASS(CEyeObject, CPanel)
public:
    CEyeObject();
    ~CEyeObject() override;

    // The panel's update, then the pupil under the pointer, or on the
    // circle towards it.
    void Update(float timeStep) override;

    reference_ptr<CPanel> m_eyePanel;
    float m_moveRadius = 50.0f;
};

} // namespace Orvex
