#include "game/objects/TutorialObject.h"

#include "core/rtti/ClassRegistration.h"
#include "game/project/IProject.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CTutorialObject, 0) {
    b.Field("Tutorial finished", &CTutorialObject::m_finished);
}

void CTutorialObject::ShowStep() {
    if (IsVisibleFlagSet())
        return;
    std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    if (project && project->IsFastForwarding()) {
        m_finished = true;
        return;
    }
    Show();
}

void CTutorialObject::HideStep(bool finish) {
    Hide();
    if (finish)
        m_finished = true;
}

} // namespace Orvex
