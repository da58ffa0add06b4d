// CDiaryButton: the button that opens and closes the diary. Opening runs
// its "OnDiaryShow" actions (which bring the diary on screen), plays the
// mechanics sound "Diary open" and takes any hint off the screen; closing
// runs "OnDiaryHide" and plays "Diary close".
#pragma once

#include "game/hints/IDiary.h"
#include "gui/widgets/Button.h"

namespace Orvex {

class CDiaryButton : public CButton, public IDiaryButton {
    ORVEX_CLASS(CDiaryButton, CButton)
public:
    static constexpr const char* kOpenSound = "Diary open";
    static constexpr const char* kCloseSound = "Diary close";

    CDiaryButton();
    ~CDiaryButton() override;

    void OpenDiary() override;
    void CloseDiary() override;
    // Opened through the button and not closed since.
    bool IsOpenRequested() const { return m_openRequested; }

private:
    bool m_openRequested = false;
};

} // namespace Orvex
