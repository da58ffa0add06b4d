#include "minigames/framework/BaseMinigame.h"

#include "core/rtti/ClassRegistration.h"

#include <string>

namespace Orvex {

ORVEX_REGISTER_CLASS(CBaseMinigame, 0) {
    b.Field("Finished", &CBaseMinigame::m_finished);
    b.Method("Start", &CBaseMinigame::Start);
    b.Method("Finish", &CBaseMinigame::Finish);
    b.Method("Reset", &CBaseMinigame::Reset);
}

ORVEX_REGISTER_CLASS(CStageMinigame, 0) {
    b.Field("Stage Count", &CStageMinigame::m_stageCount);
    b.Method("StartNextStage", &CStageMinigame::StartNextStage);
    b.Method("FinishStage", &CStageMinigame::FinishStage);
}

void CBaseMinigame::Start() {
    if (m_active || IsFinished())
        return;
    m_active = true;
    OnStarted();
}

void CBaseMinigame::Finish() {
    if (!m_active || IsFinished())
        return;
    m_active = false;
    m_finished = true;
    OnFinished();
}

void CBaseMinigame::Reset() {
    m_active = false;
    m_finished = false;
}

bool CStageMinigame::StartNextStage() {
    if (m_stageRunning || m_nextStage >= m_stageCount || IsFinished())
        return false;
    FireEventActions("OnStageStarted_" + std::to_string(m_nextStage));
    m_stageRunning = true;
    Start();
    return true;
}

void CStageMinigame::FinishStage() {
    if (!m_stageRunning)
        return;
    m_stageRunning = false;
    ++m_nextStage;
    if (m_nextStage >= m_stageCount)
        Finish();
}

void CStageMinigame::Reset() {
    CBaseMinigame::Reset();
    m_stageRunning = false;
    m_nextStage = 0;
}

} // namespace Orvex
