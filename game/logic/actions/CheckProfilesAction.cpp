/*
 * Runs two start-up checks in a row, sound device and then profiles, and pauses while a dialog is
 * open. DoAction resets the step counter and runs the first check; RunNextSteps carries on until a
 * check reports that it waits or the counter has passed the last step. When the dialog hides,
 * CurrentDialogHiden picks the run up from the counter, which by then already names the next step.
 */
#include "game/logic/actions/CheckProfilesAction.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProject.h"
#include "gui/dialogs/Dialog.h"
#include "gui/dialogs/IProfileDialog.h"

namespace Orvex {

namespace CheckProfilesActionFile {
namespace {

constexpr int32_t kSoundStep = 0;
constexpr int32_t kProfileStep = 1;

// A sound device: the audio system, or while the game runs without one,
// the engine root's sound manager.
bool HasSoundDevice() {
    if (GetAudioSystem())
        return true;
    CLorq* root = GetEngineRoot();
    return root && root->GetSoundManager();
}

} // namespace
} // namespace CheckProfilesActionFile

using namespace CheckProfilesActionFile;

ORVEX_REGISTER_ACTION(CCheckProfilesAction) {
    b.Method("CurrentDialogHiden", &CCheckProfilesAction::CurrentDialogHiden);
}

bool CCheckProfilesAction::DoAction() {
    m_step = kSoundStep;
    const bool waits = CheckSoundDevice();
    // Set before the wait begins, so that the hide of the sound dialog resumes at the profiles and
    // does not repeat the sound check.
    m_step = kProfileStep;
    if (!waits)
        RunNextSteps();
    return true;
}

void CCheckProfilesAction::RunNextSteps() {
    bool waits = false;
    while (!waits) {
        const int32_t step = m_step;
        if (step != kSoundStep && step != kProfileStep) {
            // Moves past the last step: a run in which nothing waits ends with the counter at 3
            // (profiles at 1, then 2, then this increment).
            ++m_step;
            return;
        }
        waits = RunStep(step);
        ++m_step;
    }
}

bool CCheckProfilesAction::RunStep(int32_t step) { return step == kSoundStep ? CheckSoundDevice() : CheckProfiles(); }

bool CCheckProfilesAction::CheckSoundDevice() {
    if (HasSoundDevice())
        return false;
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    auto dialog =
        std::dynamic_pointer_cast<CDialog>(project ? project->GetContentObject("CInfoNoSoundCardDialog") : nullptr);
    if (!dialog)
        return false;
    dialog->ShowDialog(GetHierarchy(), CDialog::kDefaultFade);
    dialog->ConnectTriggerOnce("OnHide", GetSelfObject(), "CurrentDialogHiden");
    return true;
}

bool CCheckProfilesAction::CheckProfiles() {
    std::shared_ptr<IProfileDialog> profiles = IProfileDialog::GetCurrent();
    return profiles && profiles->RunProfileCheck(GetHierarchy());
}

void CCheckProfilesAction::CurrentDialogHiden(const SEventCallInfo& info) {
    // Disconnected first, so that a later hide of the same dialog does not advance the counter
    // again.
    if (auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender))
        sender->DisconnectTrigger("OnHide", GetSelfObject(), "CurrentDialogHiden");
    const int32_t step = m_step;
    if (step != kSoundStep && step != kProfileStep) {
        ++m_step;
        return;
    }
    const bool waits = RunStep(step);
    ++m_step;
    if (!waits)
        RunNextSteps();
}

} // namespace Orvex
