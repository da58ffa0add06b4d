#include "game/hiddenobject/HOSurvey.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHOSurvey, 0) {}

CHOSurvey::CHOSurvey() = default;

CHOSurvey::~CHOSurvey() = default;

void CHOSurvey::OnLoaded() {
    CPanel::OnLoaded();
    Current() = std::static_pointer_cast<CHOSurvey>(GetSelfObject());
}

void CHOSurvey::OnEnter() {
    CPanel::OnEnter();
    m_initialised = true;
}

} // namespace Orvex
