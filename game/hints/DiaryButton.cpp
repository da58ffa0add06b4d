#include "game/hints/DiaryButton.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryButton, 0) {
    b.Event("Events", "OnDiaryShow");
    b.Event("Events", "OnDiaryHide");
}

CDiaryButton::CDiaryButton() = default;

CDiaryButton::~CDiaryButton() = default;

void CDiaryButton::OpenDiary() {
    FireEventActions("OnDiaryShow");
    m_openRequested = true;
    PlayMechanicsSound(kOpenSound);
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
}

void CDiaryButton::CloseDiary() {
    FireEventActions("OnDiaryHide");
    m_openRequested = false;
    PlayMechanicsSound(kCloseSound);
}

} // namespace Orvex
