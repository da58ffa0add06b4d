// CDiaryPageContent: one block of content on a diary page (DiaryPage.h),
// hidden until the game unlocks it (the unlock-entry action).
#pragma once

#include "game/hints/IDiary.h"
#include "gui/widgets/Widget.h"

#include <memory>

namespace Orvex {

class CDiaryPage;

class CDiaryPageContent : public CWidget, public IDiaryPageContent {
    ORVEX_CLASS(CDiaryPageContent, CWidget)
public:
    CDiaryPageContent();
    ~CDiaryPageContent() override;

    // "unlocked" and "Visible" set through the property interface, then the
    // page above it unlocks.
    void Unlock() override;
    virtual bool IsUnlocked() const { return m_unlocked; }
    // Writes "Visible" through the property interface.
    void SetShown(bool shown);
    // The widget's load step; outside the editor "Visible" follows
    // "unlocked".
    void OnLoaded() override;
    // The nearest page above the block; empty when none.
    std::shared_ptr<CDiaryPage> GetPage() const;

    bool m_unlocked = false;
};

} // namespace Orvex
