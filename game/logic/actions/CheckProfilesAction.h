// CCheckProfilesAction: the checks of the game's start, one after the other,
// each waiting for the information dialog it opens to be closed before the
// next one runs:
//   0. the sound device: without one, CInfoNoSoundCardDialog is shown;
//   1. the profiles: the current profile dialog's profile check, which sets
//      corrupted profiles aside and opens the new-profile dialog when no
//      profile is left.
// A step that opened a dialog leaves the run suspended until that dialog's
// "OnHide" calls the script method "CurrentDialogHiden". Each run starts
// again at step 0.
#pragma once

#include "game/logic/ActionLogic.h"

#include <cstdint>

namespace Orvex {

struct SEventCallInfo;

class CCheckProfilesAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CCheckProfilesAction, CActionLogic)
public:
    bool DoAction() override;
    // The script method "CurrentDialogHiden": the dialog a step waited for
    // has hidden; the run goes on.
    void CurrentDialogHiden(const SEventCallInfo& info);

    // 0 before the sound step, 1 before the profile step, above 1 when the
    // run is over.
    int32_t GetStep() const { return m_step; }

private:
    // Runs the steps from the counter on while none waits.
    void RunNextSteps();
    // Runs the step; true when it waits for a dialog.
    bool RunStep(int32_t step);
    bool CheckSoundDevice();
    bool CheckProfiles();

    int32_t m_step = 0;
};

} // namespace Orvex
