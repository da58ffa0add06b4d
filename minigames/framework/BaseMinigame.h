// CBaseMinigame and CStageMinigame: the least of the mini-game framework
// that the actions and conditions use: a life cycle of start and finish
// with the "Finished" flag, and stages started one after the other. The
// boards, timing ranks, skipping and help come with the framework itself.
#pragma once

#include "game/objects/LogicObject.h"
#include "minigames/framework/IMinigame.h"

#include <cstdint>

namespace Orvex {

class CBaseMinigame : public CLogicObject, public IMinigame {
    ORVEX_CLASS(CBaseMinigame, CLogicObject)
public:
    void Start() override;
    void Finish() override;
    bool IsFinished() const override { return m_finished; }
    // Clears the run: not active, not finished.
    virtual void Reset();

    bool IsActive() const override { return m_active; }

    bool m_finished = false;

protected:
    // Called once the mini-game became active or finished.
    virtual void OnStarted() {}
    virtual void OnFinished() {}

private:
    bool m_active = false;
};

// A mini-game played in "Stage Count" stages; each stage is one start and
// one finish of the mini-game.
class CStageMinigame : public CBaseMinigame, public IStageMinigame {
    ORVEX_CLASS(CStageMinigame, CBaseMinigame)
public:
    bool StartNextStage() override;
    // Ends the running stage; the last one finishes the mini-game.
    void FinishStage();
    void Reset() override;

    bool IsStageRunning() const { return m_stageRunning; }
    int32_t GetNextStage() const { return m_nextStage; }

    int32_t m_stageCount = 1;

private:
    bool m_stageRunning = false;
    int32_t m_nextStage = 0;
};

} // namespace Orvex
