// CTutorialObject: the least of a tutorial step that the actions and
// conditions use: show, hide and the "Tutorial finished" flag. Fades,
// targets and the tutorial's own tests come with the tutorials.
#pragma once

#include "game/objects/ITutorialObject.h"
#include "game/objects/LogicObject.h"

namespace Orvex {

class CTutorialObject : public CLogicObject, public ITutorialObject {
    ORVEX_CLASS(CTutorialObject, CLogicObject)
public:
    void ShowStep() override;
    void HideStep(bool finish) override;
    bool IsFinished() const override { return m_finished; }

    bool m_finished = false;
};

} // namespace Orvex
