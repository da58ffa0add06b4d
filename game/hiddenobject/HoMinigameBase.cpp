#include "game/hiddenobject/HoMinigameBase.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HOInstance.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHoMinigameBase, 0) {
    b.Field("Minigame Active", &CHoMinigameBase::m_active);
    b.Field("Minigame Paused", &CHoMinigameBase::m_paused);
    b.Field("First Enter", &CHoMinigameBase::m_firstEnter);
    b.Field("Finished", &CHoMinigameBase::m_finished);
    b.Field("HO Instance", &CHoMinigameBase::m_round);
}

CHoMinigameBase::CHoMinigameBase() = default;

CHoMinigameBase::~CHoMinigameBase() = default;

void CHoMinigameBase::SetUpForRound(const std::shared_ptr<CHOInstance>& round) { m_round = round; }

void CHoMinigameBase::StartForRound() {
    if (!m_active && !m_finished && CanStart())
        m_active = true;
}

void CHoMinigameBase::FinishForRound() {
    m_active = false;
    m_paused = false;
    m_finished = true;
}

} // namespace Orvex
