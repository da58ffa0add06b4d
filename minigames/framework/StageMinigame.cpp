/*
 * Runs groups of mini-games as one, in sequence or all at once. SetUpGame connects each sub-game's
 * finish trigger to a method of its container, and that report drives the rest: the container
 * looks the sender up among its references, fires the numbered event, then starts another stage,
 * waits or finishes. No current index is stored; progress is read from the sub-games' own state at
 * each call. Solve acts on the sub-games and leaves the container's finish to the same reports,
 * except where a stage container had nothing to skip.
 */
#include "minigames/framework/StageMinigame.h"

#include "core/rtti/ClassRegistration.h"

#include <string>

namespace Orvex {

namespace StageMinigameFile {
namespace {

const char* const kMinigameFinished = "Minigame finished";
const char* const kStageFinishedMethod = "MinigameHasFinished";
const char* const kPartFinishedMethod = "MinigameFinished";
const char* const kLegacyStagePrefix = "Minigame ";

// Set when CStageMinigame is registered and handed out by FindExtraProperty, so that older
// property names resolve to the same field.
FieldRef s_minigamesField;

// Marks a sub-game as embedded and connects its finish to the container.
void EmbedSubGame(CBaseMinigame& container, const std::shared_ptr<CBaseMinigame>& game, const char* method) {
    game->SetDontTouchHUD(true);
    // The method name must match the one registered with b.Method for the container's class, which
    // is why both places use the same constant.
    game->ConnectTriggerOnce(kMinigameFinished, container.GetSelfObject(), method);
}

} // namespace
} // namespace StageMinigameFile

namespace SMF = StageMinigameFile;

ORVEX_REGISTER_CLASS(CStageMinigame, 0) {
    using C = CStageMinigame;
    b.Field("Minigames", &C::m_minigames).Ref(SMF::s_minigamesField);
    b.Field("Autostart next stage", &C::m_autostartNextStage);
    b.Field("Start and Finish all MG on Skip", &C::m_startAndFinishAllOnSkip);
    static const char* const kStarted[] = {"OnStageStarted_1", "OnStageStarted_2", "OnStageStarted_3",
                                           "OnStageStarted_4", "OnStageStarted_5"};
    static const char* const kFinished[] = {"OnStageFinished_1", "OnStageFinished_2", "OnStageFinished_3",
                                            "OnStageFinished_4", "OnStageFinished_5"};
    for (const char* event : kStarted)
        b.Event("Events", event);
    for (const char* event : kFinished)
        b.Event("Events", event);
    b.Event("Events", "OnShowHintWhenMGIsntActive");
    b.Method(SMF::kStageFinishedMethod, &C::MinigameHasFinished);
}

ORVEX_REGISTER_CLASS(CMultiMinigame, 0) {
    using C = CMultiMinigame;
    b.Field("Minigame 1", &C::m_minigame1);
    b.Field("Minigame 2", &C::m_minigame2);
    b.Field("Minigame 3", &C::m_minigame3);
    b.Field("Minigame 4", &C::m_minigame4);
    b.Field("Minigame 5", &C::m_minigame5);
    for (const char* event : {"OnMGFinished_1", "OnMGFinished_2", "OnMGFinished_3", "OnMGFinished_4", "OnMGFinished_5"})
        b.Event("Events", event);
    b.Method(SMF::kPartFinishedMethod, &C::MinigameFinished);
}

// --- stages ------------------------------------------------------------------------------------------

std::shared_ptr<CBaseMinigame> CStageMinigame::GetActiveStage() const {
    for (const auto& reference : m_minigames)
        if (std::shared_ptr<CBaseMinigame> stage = reference.lock(); stage && stage->IsReady())
            return stage;
    return nullptr;
}

// The index is written only when a stage is found; on nullptr the caller's value stays as it was.
std::shared_ptr<CBaseMinigame> CStageMinigame::GetNextStage(int32_t& index) const {
    for (size_t i = 0; i < m_minigames.size(); ++i) {
        std::shared_ptr<CBaseMinigame> stage = m_minigames[i].lock();
        if (stage && !stage->IsActive() && !stage->IsFinished()) {
            index = static_cast<int32_t>(i);
            return stage;
        }
    }
    return nullptr;
}

bool CStageMinigame::StartNextStage() {
    int32_t index = 0;
    std::shared_ptr<CBaseMinigame> next;
    // The running stage is asked for first, so next and index are looked up only when nothing
    // runs.
    if (GetActiveStage() || !(next = GetNextStage(index)))
        return false;
    // The event goes out before the stage starts, so its actions are fired ahead of anything Start
    // does. Index 4 gives "OnStageStarted_5"; index 5 starts without an event.
    if (index < kEventStages)
        FireEventActions("OnStageStarted_" + std::to_string(index + 1));
    next->Start();
    return true;
}

void CStageMinigame::SetUpGame() {
    for (const auto& reference : m_minigames)
        if (std::shared_ptr<CBaseMinigame> stage = reference.lock())
            SMF::EmbedSubGame(*this, stage, SMF::kStageFinishedMethod);
}

void CStageMinigame::MinigameHasFinished(const SEventCallInfo& info) {
    size_t index = m_minigames.size();
    for (size_t i = 0; i < m_minigames.size(); ++i) {
        std::shared_ptr<CBaseMinigame> stage = m_minigames[i].lock();
        // The sender is cast to CBaseMinigame before the pointers are compared. A missing sender,
        // or one that is not a mini-game, matches no stage, and the report is then ignored.
        if (stage && info.sender && stage.get() == dynamic_cast<CBaseMinigame*>(info.sender.get())) {
            index = i;
            break;
        }
    }
    if (index == m_minigames.size())
        return;
    if (index < static_cast<size_t>(kEventStages))
        FireEventActions("OnStageFinished_" + std::to_string(index + 1));
    // After a skip without m_startAndFinishAllOnSkip, the first stage to report finishes the
    // container, whatever stages are left. In the other cases a waiting stage holds the finish
    // back: it is started here only in normal play with autostart on, and otherwise the container
    // stays open until something else starts it.
    if (!WasSkipped() || m_startAndFinishAllOnSkip) {
        int32_t next = 0;
        if (GetNextStage(next)) {
            if (!WasSkipped() && m_autostartNextStage)
                StartNextStage();
            return;
        }
    }
    Finish();
}

// Skips running stages and, with m_startAndFinishAllOnSkip, starts the waiting ones first, in list
// order. Finished and deleted stages are passed over.
void CStageMinigame::Solve() {
    bool skippedAny = false;
    for (const auto& reference : m_minigames) {
        std::shared_ptr<CBaseMinigame> stage = reference.lock();
        if (!stage || stage->IsFinished())
            continue;
        if (!stage->IsActive() && m_startAndFinishAllOnSkip)
            stage->Start();
        // Asked again after Start, so a stage that did not become active is not skipped and does
        // not count in skippedAny.
        if (stage->IsActive()) {
            stage->Skip();
            skippedAny = true;
        }
    }
    // With no stage skipped, no finish report is due from this call to end the container, so it
    // ends itself.
    if (!skippedAny)
        Finish();
}

void CStageMinigame::ShowHint() { FireEventActions(GetActiveStage() ? "OnShowHint" : "OnShowHintWhenMGIsntActive"); }

std::shared_ptr<CClassField> CStageMinigame::FindExtraProperty(const std::string& name, const std::string& group,
                                                               bool& flag) {
    const std::string prefix = SMF::kLegacyStagePrefix;
    // Takes exactly one digit from 1 to 8 after the prefix: "Minigame 3" gives the Minigames
    // field, while "Minigame 9" and "Minigame 10" go to the base class. The length test comes
    // first, which also keeps back() off an empty name.
    if (name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0 && name.back() >= '1' &&
        name.back() < '1' + kLegacyStageNames)
        return SMF::s_minigamesField.lock();
    return CBaseMinigame::FindExtraProperty(name, group, flag);
}

// --- parts at once -------------------------------------------------------------------------------------

bool CMultiMinigame::AllFinished() const {
    // Empty references do not hold the result back, so a container with no parts counts as all
    // finished.
    for (const reference_ptr<CBaseMinigame>* reference : GetParts())
        if (std::shared_ptr<CBaseMinigame> part = reference->lock(); part && !part->IsFinished())
            return false;
    return true;
}

void CMultiMinigame::SetUpGame() {
    for (const reference_ptr<CBaseMinigame>* reference : GetParts())
        if (std::shared_ptr<CBaseMinigame> part = reference->lock())
            SMF::EmbedSubGame(*this, part, SMF::kPartFinishedMethod);
}

void CMultiMinigame::StartGame() {
    for (const reference_ptr<CBaseMinigame>* reference : GetParts())
        if (std::shared_ptr<CBaseMinigame> part = reference->lock())
            part->Start();
}

void CMultiMinigame::MinigameFinished(const SEventCallInfo& info) {
    for (int32_t i = 0; i < kParts; ++i) {
        std::shared_ptr<CBaseMinigame> part = GetParts()[i]->lock();
        // Slots are compared in order and the first match ends the search, so a game referenced
        // twice fires only the event of its lower slot.
        if (!part || !info.sender || part.get() != dynamic_cast<CBaseMinigame*>(info.sender.get()))
            continue;
        FireEventActions("OnMGFinished_" + std::to_string(i + 1));
        // Checked after the part's own event, so the last part's "OnMGFinished_<n>" precedes the
        // container's finish.
        if (AllFinished())
            Finish();
        return;
    }
}

void CMultiMinigame::Solve() {
    for (const reference_ptr<CBaseMinigame>* reference : GetParts()) {
        std::shared_ptr<CBaseMinigame> part = reference->lock();
        if (!part || part->IsFinished())
            continue;
        // A part that is not running is started before it is skipped, whatever the order of the
        // slots. Finish is not called here: it comes through MinigameFinished as the parts report.
        if (!part->IsActive())
            part->Start();
        part->Skip();
    }
}

} // namespace Orvex
