// CProject_CutSceneWorkingThread: the loading or saving screen. It is a
// cut-scene entry of the project that runs one background job of a game
// content while it is shown:
//
// - "Job Type" 0 loads the content named by "Content" (from its saved game
//   unless the project starts a new game), moving the "Progress bar" with
//   the content's progress;
// - "Job Type" 1 saves the content the project hands over when it enters
//   the screen, then releases it.
//
// Entering the screen (OnEntered) connects the project's per-frame trigger
// "UpdateWorkingThread" to the content's "PollAsyncLoading" or
// "PollAsyncSaving" and the content's "JobCompleted" to the screen's
// "NotifyJobCompleted", which runs the screen's "OnJobCompleted" actions
// (typically the switch to the next hierarchy). The project polls no
// switchers while the job is connected. A screen without a content, or
// with a "Job Type" it does not know, completes at once.
#pragma once

#include "core/rtti/Reference.h"
#include "game/project/ProjectParts.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CBaseProgressBar;
struct SEventCallInfo;

class CProject_CutSceneWorkingThread : public CProject_CutScene {
    ORVEX_CLASS(CProject_CutSceneWorkingThread, CProject_CutScene)
public:
    static constexpr int32_t kLoadJob = 0;
    static constexpr int32_t kSaveJob = 1;

    CProject_CutSceneWorkingThread();
    ~CProject_CutSceneWorkingThread() override;

    // The project entered the screen, with its current game content (may
    // be empty): the job is wired.
    void OnEntered(const std::shared_ptr<CProject_GameContent>& content) override { Connect(content); }
    void Connect(const std::shared_ptr<CProject_GameContent>& content);
    // The job has ended: the sender's "JobCompleted" lets go of the screen
    // and the "OnJobCompleted" actions run.
    void NotifyJobCompleted(const SEventCallInfo& info);
    // Sets the progress bar to the content's progress.
    void Update(float timeStep) override;
    void ShowProgress();

    int32_t GetJobType() const { return m_jobType; }
    std::shared_ptr<CProject_GameContent> GetContent() const;

    int32_t m_jobType = kLoadJob;
    reference_ptr<CProject_GameContent> m_content;
    reference_ptr<CBaseProgressBar> m_progressBar;
};

} // namespace Orvex
