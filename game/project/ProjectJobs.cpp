#include "game/project/ProjectJobs.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Log.h"
#include "game/project/Project.h"
#include "game/project/ProjectGameContent.h"
#include "gui/widgets/ProgressBar.h"

namespace Orvex {
namespace ProjectJobsCpp {
namespace {

const char* const kUpdateWorkingThread = "UpdateWorkingThread";
const char* const kJobCompleted = "JobCompleted";
const char* const kNotifyJobCompleted = "NotifyJobCompleted";

} // namespace
} // namespace ProjectJobsCpp

namespace PJ = ProjectJobsCpp;

ORVEX_REGISTER_CLASS(CProject_CutSceneWorkingThread, 0) {
    using C = CProject_CutSceneWorkingThread;
    b.Field("Job Type", &C::m_jobType).Desc("0: load the game content, 1: save it.");
    b.Field("Content", &C::m_content).Desc("The game content to load, whose progress the bar shows.");
    b.Field("Progress bar", &C::m_progressBar).Desc("The bar that shows the load's progress.");
    b.Event("Events", "OnJobCompleted");
    b.Method(PJ::kNotifyJobCompleted, &C::NotifyJobCompleted);
}

CProject_CutSceneWorkingThread::CProject_CutSceneWorkingThread() = default;

CProject_CutSceneWorkingThread::~CProject_CutSceneWorkingThread() = default;

std::shared_ptr<CProject_GameContent> CProject_CutSceneWorkingThread::GetContent() const { return m_content.lock(); }

void CProject_CutSceneWorkingThread::Connect(const std::shared_ptr<CProject_GameContent>& handed) {
    std::shared_ptr<CProject> project = GetProject();
    if (!project)
        return;
    std::shared_ptr<CProject_GameContent> content = handed;
    if (m_jobType == kLoadJob)
        content = GetContent();
    // A job the screen does not know would leave it waiting for ever: it
    // completes at once, like a screen without a content.
    if (content && m_jobType != kLoadJob && m_jobType != kSaveJob) {
        LogWarning("The screen %s has the unknown job type %d; it completes without a job.", GetName().c_str(),
                   m_jobType);
        content.reset();
    }
    if (!content) {
        NotifyJobCompleted(SEventCallInfo());
        return;
    }
    project->ConnectTrigger(PJ::kUpdateWorkingThread, content,
                            m_jobType == kLoadJob ? "PollAsyncLoading" : "PollAsyncSaving");
    content->ConnectTrigger(PJ::kJobCompleted, GetSelf(), PJ::kNotifyJobCompleted);
}

void CProject_CutSceneWorkingThread::NotifyJobCompleted(const SEventCallInfo& info) {
    if (info.sender)
        info.sender->DisconnectTrigger(PJ::kJobCompleted, GetSelf(), PJ::kNotifyJobCompleted);
    // The job ends after the frame's update set the bar: it shows the end
    // of the job before the completion's actions lead away.
    ShowProgress();
    FireEventActions("OnJobCompleted");
}

void CProject_CutSceneWorkingThread::ShowProgress() {
    float progress = 0.0f;
    if (GetProject()) {
        if (std::shared_ptr<CProject_GameContent> content = GetContent())
            progress = content->GetProgress();
    }
    // The bar is set when what it shows changes. Setting it every frame
    // would run its "OnDone" actions every frame once the load is done, for
    // as long as the screen's entry lives (the project updates its entries
    // every frame, shown or not).
    std::shared_ptr<CBaseProgressBar> bar = m_progressBar.lock();
    if (bar && bar->GetValue() != progress)
        bar->SetValue(progress);
}

void CProject_CutSceneWorkingThread::Update(float timeStep) {
    ShowProgress();
    CProject_CutScene::Update(timeStep);
}

} // namespace Orvex
