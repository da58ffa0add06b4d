#include "game/conversations/CutsceneInvoker.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCutsceneInvoker, 0) {
    b.Field("Already played", &CCutsceneInvoker::m_alreadyPlayed);
    b.Method("Invoke", &CCutsceneInvoker::Invoke);
}

void CCutsceneInvoker::Invoke() { m_alreadyPlayed = true; }

} // namespace Orvex
