/*
 * Turns switch changes into lamp counts and holds back the outcome until the animations are over.
 * A switch calls ApplyState, each wired lamp changes its count in ChangeState and reports a
 * started fade, and the overlay's fade-out later calls FadeEnd, which reports back through
 * OnFadeEnded. The mini-game's counters of pending fades and running scenarios block the switches
 * and decide when a reset or finish may happen. SetUpGame must come first, because it gives the
 * pieces their owner and the lamps their overlay.
 */
#include "minigames/paths/CrossedWiresMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Button.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

namespace CrossedWiresMinigameFile {
namespace {

// The two method names serve both the registration and the trigger connections, which find the
// method by its name, so both uses have to agree.
const char* const kFadeEndMethod = "FadeEnd";
const char* const kScenarioMethod = "ScenarioFinished";
const char* const kOnFadeOutFinished = "OnFadeOutFinished";
const char* const kOnEnd = "OnEnd";

// Gathers with shared pointers but hands back weak ones: the mini-game does not keep its pieces
// alive, and each use has to lock the entry.
template <class T>
std::vector<std::weak_ptr<T>> CollectBelow(const std::shared_ptr<IHierarchyObject>& root) {
    std::vector<std::shared_ptr<T>> found;
    CollectSubtreeOfClass<T>(root, found);
    return std::vector<std::weak_ptr<T>>(found.begin(), found.end());
}

} // namespace
} // namespace CrossedWiresMinigameFile

namespace CWF = CrossedWiresMinigameFile;

ORVEX_REGISTER_CLASS(CCrossedWiresMGElement, 0) {
    using C = CCrossedWiresMGElement;
    b.Field("State Textures", &C::m_stateTextures).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Max Exceeded Scenario", &C::m_maxExceededScenario);
    b.Field("Fade Time", &C::m_fadeTime);
    b.Field("Max Active Connections", &C::m_maxActiveConnections);
    b.Field("Active Connections", &C::m_activeConnections);
    b.Method(CWF::kFadeEndMethod, &C::FadeEnd);
}

ORVEX_REGISTER_CLASS(CCrossedWiresMGButton, 0) {
    using C = CCrossedWiresMGButton;
    b.Field("ConnectedElements", &C::m_connectedElements);
    b.Field("Required for solution", &C::m_requiredForSolution)
        .Desc("Used by Auto Solve. Set to to true if this button should be pressed in solution");
}

ORVEX_REGISTER_CLASS(CCrossedWiresMinigame, 0) {
    b.Method(CWF::kScenarioMethod, &CCrossedWiresMinigame::ScenarioFinished);
}

// --- lamps -------------------------------------------------------------------------------------------

std::string CCrossedWiresMGElement::StateTexture(uint32_t n) const {
    // With three entries, n = 3 gives an empty string, which callers take as "no picture".
    return n < m_stateTextures.size() ? m_stateTextures[n] : std::string();
}

void CCrossedWiresMGElement::CreateFadeOverlay() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || hierarchy->IsEditorHierarchy() || m_overlay)
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    m_overlay = SceneCast<CPanel>(FindChild(kOverlayName));
    if (!m_overlay) {
        m_overlay = SceneCast<CPanel>(hierarchy->CreateNamedObject(kOverlayName, "CPanel", self));
        if (!m_overlay)
            return;
        m_overlay->SetBlendMode(1);
        m_overlay->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        m_overlay->SetWidth(GetWidth());
        m_overlay->SetHeight(GetHeight());
        m_overlay->SetVisible(true);
        m_overlay->SetPosition(vec2{0.0f, 0.0f});
    }
    // Done for a found overlay as well as a new one; without the connection FadeEnd would not be
    // called and the fade would stay counted as pending.
    m_overlay->SetNoInput(true);
    m_overlay->ConnectTriggerOnce(CWF::kOnFadeOutFinished, self, CWF::kFadeEndMethod);
}

void CCrossedWiresMGElement::ChangeState(uint32_t next, uint32_t from) {
    // Stored before the picture test, so a lamp without a picture for this count still counts
    // towards the solution.
    m_activeConnections = next;
    const std::string picture = StateTexture(next);
    if (picture.empty() || !m_overlay)
        return;
    // The overlay starts opaque with the old picture while the lamp starts transparent with the
    // new one. Going from 1 to 2, entry 1 fades out on the overlay as entry 2 fades in on the
    // lamp.
    m_overlay->SetTexture(StateTexture(from));
    m_overlay->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    m_overlay->SetVisible(true);
    m_overlay->FadeOut(m_fadeTime);
    SetTexture(picture);
    SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    FadeIn(m_fadeTime);
    if (std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock())
        owner->OnFadeStarted();
}

void CCrossedWiresMGElement::IncreaseState() { ChangeState(m_activeConnections + 1, m_activeConnections); }

void CCrossedWiresMGElement::DecreaseState() {
    // The count is unsigned, so taking one from 0 would wrap round to a huge value; at 0 nothing
    // changes and no fade starts.
    if (m_activeConnections > 0)
        ChangeState(m_activeConnections - 1, m_activeConnections);
}

void CCrossedWiresMGElement::FadeEnd() {
    std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock();
    // With a maximum of 2, a count of 3 is exceeded and a count of 2 is not.
    const bool exceeded = m_activeConnections > m_maxActiveConnections;
    std::shared_ptr<CScenario> scenario = exceeded ? m_maxExceededScenario.lock() : nullptr;
    // The owner is told before the scenario plays, so it is already counted and its end trigger
    // connected even if it ends at once.
    if (owner)
        owner->OnFadeEnded(exceeded, scenario);
    if (scenario)
        scenario->PlayForward();
}

void CCrossedWiresMGElement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (property && property->GetName() == "State Textures")
        SetTexture(StateTexture(0));
}

void CCrossedWiresMGElement::DetachFromHierarchy() {
    m_overlay.reset();
    m_owner.reset();
    CPanel::DetachFromHierarchy();
}

// --- switches ------------------------------------------------------------------------------------------

bool CCrossedWiresMGButton::IsInputAllowed() const {
    // A switch has no owner before SetUpGame, and then takes no input.
    std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock();
    return owner && owner->IsActive() && !owner->IsBoardBusy();
}

void CCrossedWiresMGButton::OnMouseButtonDown(int32_t button, const vec2& position) {
    if (IsInputAllowed() && button == WIDGET_BUTTON_LEFT)
        CCheckbox::OnMouseButtonDown(button, position);
}

void CCrossedWiresMGButton::OnMouseClick(int32_t kind, const vec2& position) {
    if (!IsInputAllowed() || kind != CLICK_LEFT)
        return;
    CCheckbox::OnMouseClick(kind, position);
    ApplyState();
}

void CCrossedWiresMGButton::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    if (!IsInputAllowed())
        return;
    kinds.insert(GESTURE_PRESS);
    kinds.insert(GESTURE_TAP);
}

void CCrossedWiresMGButton::DoGestureStart(SGestureEvent& record) {
    if (IsInputAllowed())
        CCheckbox::DoGestureStart(record);
}

void CCrossedWiresMGButton::DoGestureEnd(SGestureEvent& record) {
    // Input is tested again at the end: if the board became busy since the touch began, the
    // gesture is cancelled and no lamp changes.
    if (!IsInputAllowed() || !IsTouchPress(record)) {
        CCheckbox::DoGestureCancel(record);
        return;
    }
    // ApplyState adds or removes a connection each time it is called, so it may run only after a
    // real toggle. Were the box still checked after this gesture, a second call would raise a lamp
    // from 1 to 2 for one switch.
    const bool before = IsChecked();
    CCheckbox::DoGestureEnd(record);
    if (IsChecked() != before)
        ApplyState();
}

void CCrossedWiresMGButton::ApplyState() {
    const bool on = IsChecked();
    for (const reference_ptr<CCrossedWiresMGElement>& entry : m_connectedElements)
        if (std::shared_ptr<CCrossedWiresMGElement> lamp = entry.lock()) {
            if (on)
                lamp->IncreaseState();
            else
                lamp->DecreaseState();
        }
    // Asked after the whole loop, when each wired lamp has its new count. A lamp listed twice is
    // stepped twice.
    if (std::shared_ptr<CCrossedWiresMinigame> owner = m_owner.lock())
        owner->CheckSolved();
}

// --- the mini-game ---------------------------------------------------------------------------------------

void CCrossedWiresMinigame::SetUpGame() {
    auto self = std::static_pointer_cast<CCrossedWiresMinigame>(GetSelfObject());
    m_switches = CWF::CollectBelow<CCrossedWiresMGButton>(self);
    for (const std::weak_ptr<CCrossedWiresMGButton>& entry : m_switches)
        if (std::shared_ptr<CCrossedWiresMGButton> button = entry.lock())
            button->SetOwner(self);
    m_lamps = CWF::CollectBelow<CCrossedWiresMGElement>(self);
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_lamps)
        if (std::shared_ptr<CCrossedWiresMGElement> lamp = entry.lock()) {
            lamp->SetOwner(self);
            lamp->CreateFadeOverlay();
        }
}

// Only records the result; OnFadeEnded acts on it after the last fade. The match must be exact:
// for a maximum of 2, both 1 and 3 fail.
void CCrossedWiresMinigame::CheckSolved() {
    m_finishRequested = true;
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_lamps)
        if (std::shared_ptr<CCrossedWiresMGElement> lamp = entry.lock())
            m_finishRequested = m_finishRequested && lamp->m_activeConnections == lamp->m_maxActiveConnections;
}

void CCrossedWiresMinigame::OnFadeEnded(bool exceeded, const std::shared_ptr<CScenario>& scenario) {
    if (exceeded) {
        // Remembered because other lamps may still be fading. With two fades pending, the first
        // end leaves one and changes nothing; the second brings the count to zero and lets the
        // reset go ahead.
        m_resetRequested = true;
        if (scenario) {
            ++m_runningScenarios;
            scenario->ConnectTriggerOnce(CWF::kOnEnd, GetSelfObject(), CWF::kScenarioMethod);
        }
    }
    // Kept from going below zero, since IsBoardBusy takes any value other than zero as busy.
    if (m_pendingFades > 0)
        --m_pendingFades;
    if (m_pendingFades == 0 && m_runningScenarios == 0 && m_resetRequested)
        Reset();
    if (m_pendingFades == 0 && m_finishRequested)
        Finish();
}

void CCrossedWiresMinigame::ScenarioFinished() {
    if (m_runningScenarios > 0)
        --m_runningScenarios;
    // Whichever ends last, fade or scenario, triggers the reset. The request flag needs no test
    // here, because a scenario is counted only for an exceeded lamp.
    if (m_pendingFades == 0 && m_runningScenarios == 0)
        Reset();
}

void CCrossedWiresMinigame::Reset() {
    // Unchecks without ApplyState, since the counts are set to 0 directly below. Lowering them
    // through the switches would start new fades and block the board again.
    for (const std::weak_ptr<CCrossedWiresMGButton>& entry : m_switches)
        if (std::shared_ptr<CCrossedWiresMGButton> button = entry.lock())
            button->SetChecked(false);
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_lamps)
        if (std::shared_ptr<CCrossedWiresMGElement> lamp = entry.lock()) {
            // A lamp without a picture for count 0 keeps the one it shows.
            if (!lamp->StateTexture(0).empty())
                lamp->SetTexture(lamp->StateTexture(0));
            lamp->m_activeConnections = 0;
        }
    m_resetRequested = false;
}

void CCrossedWiresMinigame::ShowSolution() {
    for (const std::weak_ptr<CCrossedWiresMGElement>& entry : m_lamps) {
        std::shared_ptr<CCrossedWiresMGElement> lamp = entry.lock();
        if (!lamp)
            continue;
        if (lamp->m_maxActiveConnections >= 1) {
            // Set one short and then raised, so the usual cross-fade leads to the solved picture:
            // for a maximum of 3 the count becomes 2, then 3.
            lamp->m_activeConnections = lamp->m_maxActiveConnections - 1;
            lamp->IncreaseState();
        } else {
            // A maximum of 0 has no count below it to fade from, so count and picture are set
            // directly.
            lamp->m_activeConnections = 0;
            if (!lamp->StateTexture(0).empty())
                lamp->SetTexture(lamp->StateTexture(0));
        }
    }
    for (const std::weak_ptr<CCrossedWiresMGButton>& entry : m_switches)
        if (std::shared_ptr<CCrossedWiresMGButton> button = entry.lock())
            button->SetChecked(button->m_requiredForSolution);
}

void CCrossedWiresMinigame::Solve() {
    CBaseMinigame::Solve();
    ShowSolution();
    // Called directly, without waiting for the fades that ShowSolution has just started.
    Finish();
}

void CCrossedWiresMinigame::DetachFromHierarchy() {
    m_switches.clear();
    m_lamps.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
