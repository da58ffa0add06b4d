/*
 * Shows and hides an attached minigame together with its background, animated by two optional
 * scenarios. ShowMinigame and HideMinigame flip m_hidden at once and disable the widget; the
 * matching end method enables it again, called by the scenario's end trigger or directly when
 * there is nothing to play. The game is paused when hiding starts and resumed when showing has
 * ended, so it does not run on during either animation if it allows pausing.
 */
#include "game/hiddenobject/HoMinigameBackground.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HoMinigameBase.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

namespace HoMinigameBackgroundCpp {
// The trigger and the methods it calls are linked by these names, so the ones connected below must
// be those registered with the class.
const char* const kOnEnd = "OnEnd";
const char* const kShowEnd = "ShowMinigameEnd";
const char* const kHideEnd = "HideMinigameEnd";
} // namespace HoMinigameBackgroundCpp

ORVEX_REGISTER_CLASS(CHoMinigameBackground, 0) {
    namespace F = HoMinigameBackgroundCpp;
    using C = CHoMinigameBackground;
    b.Field("Minigame Attach Node", &C::m_attachNode);
    b.Field("Show Scenario", &C::m_showScenario);
    b.Field("Hide Scenario", &C::m_hideScenario);
    b.Field("Minigame", &C::m_minigame);
    b.Method(F::kShowEnd, &C::ShowMinigameEnd);
    b.Method(F::kHideEnd, &C::HideMinigameEnd);
}

CHoMinigameBackground::CHoMinigameBackground() = default;

CHoMinigameBackground::~CHoMinigameBackground() = default;

std::shared_ptr<CHoMinigameBase> CHoMinigameBackground::GetMinigame() const { return m_minigame.lock(); }

std::shared_ptr<CWidget> CHoMinigameBackground::GetAttachNode() const { return m_attachNode.lock(); }

bool CHoMinigameBackground::AttachMinigame(const std::shared_ptr<CHoMinigameBase>& minigame) {
    // One game at a time: a second is refused while the first still resolves.
    if (!minigame || GetMinigame())
        return false;
    m_minigame = minigame;
    std::shared_ptr<IHierarchyObject> target = GetAttachNode();
    // Without an attach node the game hangs directly under the background.
    if (!target)
        target = GetSelfObject();
    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->MoveObject(minigame, target, false);
    // Set after the move, so that the zero offset applies under the new parent.
    minigame->SetPosition(vec2{0.0f, 0.0f});
    HideMinigame(true);
    return true;
}

// --- showing -----------------------------------------------------------------------------------------------

void CHoMinigameBackground::ShowMinigame() {
    namespace F = HoMinigameBackgroundCpp;
    if (!m_hidden)
        return;
    // The opposite scenario is stopped first, so the two do not animate the same background
    // against each other.
    if (std::shared_ptr<CScenario> hide = m_hideScenario.lock())
        hide->Stop();
    // Set before the scenario plays, so a repeated call during the animation returns at the top.
    m_hidden = false;
    SetEnabled(false);
    if (std::shared_ptr<CScenario> show = m_showScenario.lock()) {
        // Connected before Play, so that even a scenario that ends at once is noticed. The
        // connection serves for one end and is made anew at each show.
        show->ConnectTriggerOnce(F::kOnEnd, GetSelfObject(), F::kShowEnd);
        show->Play();
    } else {
        ShowMinigameEnd();
    }
}

void CHoMinigameBackground::ShowMinigameEnd() {
    SetEnabled(true);
    std::shared_ptr<CHoMinigameBase> minigame = GetMinigame();
    // Resumes just a paused, active game that agrees to it; otherwise the pause stays.
    if (minigame && minigame->m_paused && minigame->m_active && minigame->CanResume())
        minigame->m_paused = false;
}

// --- hiding ------------------------------------------------------------------------------------------------

void CHoMinigameBackground::HideMinigame(bool immediately) {
    namespace F = HoMinigameBackgroundCpp;
    if (m_hidden)
        return;
    if (std::shared_ptr<CScenario> show = m_showScenario.lock())
        show->Stop();
    std::shared_ptr<CHoMinigameBase> minigame = GetMinigame();
    // A game that refuses to pause is left running behind the hidden background.
    if (minigame && !minigame->m_paused && minigame->m_active && minigame->CanPause())
        minigame->m_paused = true;
    m_hidden = true;
    SetEnabled(false);
    std::shared_ptr<CScenario> hide = m_hideScenario.lock();
    if (immediately) {
        // Brought to its end state without playing; the end fires whatever
        // an earlier animated hide left connected to it.
        if (hide) {
            const float length = hide->UpdateDuration();
            hide->SetTime(length);
            hide->ApplyAt(length);
        }
        HideMinigameEnd();
    } else if (hide) {
        hide->ConnectTriggerOnce(F::kOnEnd, GetSelfObject(), F::kHideEnd);
        hide->Play();
    } else {
        HideMinigameEnd();
    }
}

void CHoMinigameBackground::HideMinigameEnd() {
    SetEnabled(true);
    std::shared_ptr<CHoMinigameBase> minigame = GetMinigame();
    // An unfinished game stays attached, so a later ShowMinigame can take it up where it was
    // paused.
    if (!minigame || !minigame->IsFinished())
        return;
    // The background goes with everything under it; a second end (the one an
    // immediate hide calls after its scenario's end) finds it gone.
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        hierarchy->DeleteObject(GetSelfObject());
}

} // namespace Orvex
