// Containers that make one puzzle of several ordinary mini-games.
//
// CStageMinigame plays the mini-games of "Minigames" one after another: its
// start starts the first unfinished stage; when a stage finishes, its
// "OnStageFinished_<n>" runs and, with "Autostart next stage", the next one
// starts (after its "OnStageStarted_<n>"); after the last the container
// finishes. Events exist for stages 1 to 5; later stages are followed all
// the same. CMultiMinigame runs its five "Minigame <n>" at once and finishes
// when every one that exists has finished.
//
// The containers own the HUD: their sub-games get "Dont touch HUD" at the
// set-up and report back through their "Minigame finished" trigger. A skip
// of the container skips the running sub-games (and, with "Start and Finish
// all MG on Skip", starts and skips the rest first). Stages are found again
// through their references at every call, so a deleted stage is passed over.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CStageMinigame : public CBaseMinigame, public IStageMinigame {
    ORVEX_CLASS(CStageMinigame, CBaseMinigame)
public:
    // Stages with events of their own.
    static constexpr int32_t kEventStages = 5;
    // "Minigame <n>" names read into "Minigames", n = 1 to this.
    static constexpr int32_t kLegacyStageNames = 8;

    // The first stage that exists and is running.
    std::shared_ptr<CBaseMinigame> GetActiveStage() const;
    // The first stage that exists, is not running and not finished.
    std::shared_ptr<CBaseMinigame> GetNextStage(int32_t& index) const;
    // False while a stage runs or when none is left; otherwise
    // "OnStageStarted_<n>", the stage's start, and true.
    bool StartNextStage() override;
    // A stage's "Minigame finished" (the sender is the stage).
    void MinigameHasFinished(const SEventCallInfo& info);

    void SetUpGame() override;
    void StartGame() override { StartNextStage(); }
    void Solve() override;
    // "OnShowHint" while a stage runs, else "OnShowHintWhenMGIsntActive".
    void ShowHint() override;
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;

    std::vector<reference_ptr<CBaseMinigame>> m_minigames;
    bool m_autostartNextStage = true;
    bool m_startAndFinishAllOnSkip = false;
};

class CMultiMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMultiMinigame, CBaseMinigame)
public:
    static constexpr int32_t kParts = 5;

    // Every part that exists has finished.
    bool AllFinished() const;
    // A part's "Minigame finished": its "OnMGFinished_<n>", then the finish
    // of the container when all are done.
    void MinigameFinished(const SEventCallInfo& info);

    void SetUpGame() override;
    // Starts every part that exists.
    void StartGame() override;
    // Starts and skips every unfinished part.
    void Solve() override;

    // The five references in order.
    std::array<const reference_ptr<CBaseMinigame>*, kParts> GetParts() const {
        return {&m_minigame1, &m_minigame2, &m_minigame3, &m_minigame4, &m_minigame5};
    }

    reference_ptr<CBaseMinigame> m_minigame1;
    reference_ptr<CBaseMinigame> m_minigame2;
    reference_ptr<CBaseMinigame> m_minigame3;
    reference_ptr<CBaseMinigame> m_minigame4;
    reference_ptr<CBaseMinigame> m_minigame5;
};

} // namespace Orvex
