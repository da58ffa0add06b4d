#include "minigames/game/SequenceMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/ChildScenario.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace SequenceMinigameFile {
namespace {

using namespace SequenceBoardNames;
const char* const kOnClick = "OnClick";
const char* const kOnEnd = "OnEnd";
const SObjectListHook kSequenceListHook{"CSequenceList2"};

} // namespace
} // namespace SequenceMinigameFile

namespace SQF = SequenceMinigameFile;

ORVEX_REGISTER_CLASS(CSequenceList2, 0) { RegisterSequenceListFields(b); }

ORVEX_REGISTER_CLASS(CSequenceMinigame2, 0) { RegisterSequenceBoardMembers(b, SQF::kSequenceListHook); }

// --- lists ---------------------------------------------------------------------------------------

void CSequenceBoard::BuildLists() {
    m_objects.clear();
    m_scenarios.clear();
    std::shared_ptr<CSequenceListBase> selected = SelectedList();
    if (!selected)
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const auto& entry : selected->m_sequence) {
        std::shared_ptr<CWidget> object = entry.lock();
        if (!object)
            continue;
        object->RemoveTrigger(SQF::kOnClick);
        object->ConnectTrigger(SQF::kOnClick, self, SQF::kClickMethod);
        m_objects.push_back(object);
        if (std::shared_ptr<CScenario> scenario = FindChildScenario(object))
            m_scenarios.push_back(scenario);
    }
}

void CSequenceBoard::SetSequenceInput(bool on) {
    std::shared_ptr<CSequenceListBase> selected = SelectedList();
    if (!selected)
        return;
    for (const auto& entry : selected->m_sequence)
        if (std::shared_ptr<CWidget> object = entry.lock())
            object->SetNoInput(!on);
}

bool CSequenceBoard::AnyScenarioPlaying() const {
    return std::any_of(m_scenarios.begin(), m_scenarios.end(), [](const std::weak_ptr<CScenario>& entry) {
        std::shared_ptr<CScenario> scenario = entry.lock();
        return scenario && scenario->IsPlaying();
    });
}

void CSequenceBoard::ForgetShowConnections() {
    for (const auto& entry : m_objects)
        if (std::shared_ptr<CScenario> scenario = FindChildScenario(entry.lock()))
            scenario->RemoveTrigger(SQF::kOnEnd);
}

void CSequenceBoard::RewindObjects() {
    for (const auto& entry : m_objects) {
        std::shared_ptr<CScenario> scenario = FindChildScenario(entry.lock());
        if (!scenario)
            continue;
        scenario->RemoveTrigger(SQF::kOnEnd);
        scenario->SetForwardFlag(false);
        const float from = std::max(scenario->GetTime(), 0.0f);
        scenario->Stop();
        scenario->PlayBackward();
        scenario->SetTime(from);
    }
}

// --- start and show ------------------------------------------------------------------------------

void CSequenceBoard::StartGame() {
    // A start after a stop or a load begins a fresh puzzle from empty lists.
    m_objects.clear();
    m_scenarios.clear();
    m_sequenceStep = 0;
    m_lastMoveGood = true;
    m_busy = false;
    m_showWhenSettled = false;
    m_countdown = 0.0f;
    std::vector<std::shared_ptr<IHierarchyObject>> items = CollectNamedObjects(*this, SQF::kSequences);
    if (items.empty())
        return;
    const uint32_t index = static_cast<uint32_t>(OrvexRand()) % static_cast<uint32_t>(items.size());
    Select(items[index]);
    if (!SelectedList())
        return;
    BuildLists();
    if (m_objects.size() != m_scenarios.size())
        return;
    if (m_sequenceShowDelay == 0.0f)
        ShowSequence();
    else
        m_countdown = m_sequenceShowDelay;
}

bool CSequenceBoard::ShowObject(size_t index) {
    std::shared_ptr<CScenario> scenario =
        index < m_objects.size() ? FindChildScenario(m_objects[index].lock()) : nullptr;
    if (!scenario)
        return false;
    m_showIndex = index;
    scenario->ConnectTrigger(SQF::kOnEnd, GetSelfObject(), SQF::kReversedMethod);
    scenario->PlayForward();
    return true;
}

void CSequenceBoard::ShowSequence() {
    if (!m_active || m_objects.empty())
        return;
    std::shared_ptr<CScenario> first = FindChildScenario(m_objects.front().lock());
    if (!first)
        return;
    ForgetShowConnections();
    SetSequenceInput(false);
    m_busy = true;
    m_showWhenSettled = false;
    first->Stop();
    ShowObject(0);
}

void CSequenceBoard::PlayReversed(const SEventCallInfo& info) {
    if (!m_busy || !m_active)
        return;
    std::shared_ptr<CScenario> scenario = std::dynamic_pointer_cast<CScenario>(info.sender);
    if (!scenario)
        return;
    scenario->RemoveTrigger(SQF::kOnEnd);
    scenario->Stop();
    scenario->ConnectTrigger(SQF::kOnEnd, GetSelfObject(), SQF::kNextMethod);
    scenario->PlayBackward();
}

void CSequenceBoard::PlayNext(const SEventCallInfo& info) {
    if (!m_active || !m_busy)
        return;
    if (std::shared_ptr<CScenario> scenario = std::dynamic_pointer_cast<CScenario>(info.sender))
        scenario->RemoveTrigger(SQF::kOnEnd);
    std::shared_ptr<CSequenceListBase> selected = SelectedList();
    const uint32_t limit = selected ? static_cast<uint32_t>(selected->m_usedCount) : 0u;
    // The show counts its own place: an object listed twice does not send
    // it back to the first occurrence.
    const size_t next = m_showIndex + 1;
    if (next < m_objects.size() && next < limit) {
        std::shared_ptr<CScenario> scenario = FindChildScenario(m_objects[next].lock());
        if (scenario) {
            m_showIndex = next;
            scenario->ConnectTrigger(SQF::kOnEnd, GetSelfObject(), SQF::kReversedMethod);
            scenario->PlayForward();
        }
    }
}

// --- clicks and frames -----------------------------------------------------------------------------

void CSequenceBoard::OnClickObject(const SEventCallInfo& info) {
    if (m_busy || !m_lastMoveGood || !m_active)
        return;
    std::shared_ptr<CWidget> clicked = std::dynamic_pointer_cast<CWidget>(info.sender);
    if (!clicked)
        return;
    // Every expected object has been clicked: nothing is left to judge.
    if (m_sequenceStep < 0 || static_cast<size_t>(m_sequenceStep) >= m_objects.size())
        return;
    if (m_objects[static_cast<size_t>(m_sequenceStep)].lock() == clicked) {
        m_lastMoveGood = true;
        FireEventActions("OnGoodMove");
        ++m_sequenceStep;
    } else {
        m_lastMoveGood = false;
        FireEventActions("OnWrongMove");
    }
    if (std::shared_ptr<CScenario> scenario = FindChildScenario(clicked))
        scenario->PlayForward();
}

void CSequenceBoard::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!m_active)
        return;
    // The clicks made while the show is still due are judged below as any.
    if (m_countdown != 0.0f) {
        m_countdown -= timeStep;
        if (m_countdown <= 0.0f) {
            m_countdown = 0.0f;
            ShowSequence();
        }
    }
    if (AnyScenarioPlaying())
        return;
    if (m_busy)
        SetSequenceInput(true);
    m_busy = false;
    if (!m_lastMoveGood) {
        Reset();
        return;
    }
    std::shared_ptr<CSequenceListBase> selected = SelectedList();
    const bool complete = static_cast<size_t>(std::max(m_sequenceStep, 0)) >= m_objects.size() ||
                          (selected && m_sequenceStep >= selected->m_usedCount);
    if (complete)
        Finish();
    else if (m_showWhenSettled)
        ShowSequence();
}

void CSequenceBoard::Reset() {
    if (!m_active)
        return;
    m_busy = true;
    m_showWhenSettled = m_showSequenceAfterReset;
    RewindObjects();
    m_sequenceStep = 0;
    m_lastMoveGood = true;
    SetSequenceInput(true);
}

void CSequenceBoard::Finish() {
    if (!m_active)
        return;
    ForgetShowConnections();
    if (m_rewindObjectsAfterFinish)
        RewindObjects();
    CBaseMinigame::Finish();
}

void CSequenceBoard::Solve() {
    if (m_active)
        Finish();
}

bool CSequenceBoard::IsAnimating(float& remaining) {
    if (AnyScenarioPlaying() || (RestartsHalfEnteredSequence() && m_sequenceStep != 0)) {
        remaining = kBusySeconds;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CSequenceBoard::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (m_sequenceStep == 0)
        return;
    const int32_t step = m_sequenceStep;
    Reset();
    m_sequenceStep = RestartsHalfEnteredSequence() ? 0 : step;
}

void CSequenceBoard::OnEnter() {
    // A first entry starts the game through the entry's own actions, which
    // schedule the first show; only a game running before is shown again.
    const bool wasRunning = m_active && !IsFinished();
    CBaseMinigame::OnEnter();
    if (!wasRunning || !m_active || m_sequenceStep != 0 || m_objects.empty() || m_objects.size() != m_scenarios.size())
        return;
    // A show already due (a loaded game's, or the first one's wait) is not
    // doubled.
    if (m_showWhenSettled || m_countdown != 0.0f)
        return;
    if (m_sequenceShowDelay > 0.0f)
        m_countdown = m_sequenceShowDelay;
    else
        m_showWhenSettled = true;
}

void CSequenceBoard::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // A negative step (a damaged save) would ignore every click for ever.
    if (m_sequenceStep < 0) {
        LogWarning("Sequence mini-game \"%s\": \"Sequence Step\" %d is out of bounds; the puzzle starts again",
                   GetName().c_str(), m_sequenceStep);
        m_sequenceStep = 0;
    }
    // A wait that is no number would never end, and the show never come.
    if (!std::isfinite(m_countdown)) {
        LogWarning("Sequence mini-game \"%s\": \"Show Countdown\" is no number; the sequence shows at once",
                   GetName().c_str());
        m_countdown = m_active ? -1.0f : 0.0f;
    }
    if (!SelectedList())
        return;
    BuildLists();
    // A game saved during the show kept its objects deaf: they listen again.
    SetSequenceInput(true);
    // The engine's twin: leaving the location finishes the motions, which
    // starts a half-entered sequence over, and the show that reset asks for
    // (like the countdown to the first show) lives only in memory. A
    // running game loaded at the first step shows its sequence once nothing
    // plays, as the player would otherwise repeat a sequence never shown.
    if (RestartsHalfEnteredSequence() && m_active && !IsFinished() && m_sequenceStep == 0 && !m_objects.empty() &&
        m_objects.size() == m_scenarios.size()) {
        m_showWhenSettled = true;
        // That show is the first one: no second comes when the wait runs out.
        m_countdown = 0.0f;
    }
}

} // namespace Orvex
