// CDiaryPage: one page of a diary tab (DiaryTab.h), locked until a content
// block on it is unlocked (DiaryPageContent.h). Unlocking shows the page,
// sets "unlocked" and turns its tab to it. "page_number" is the page's place
// in its tab's book, written by the tab. Outside the editor a loaded page is
// visible exactly when it is unlocked. The trigger "OnHidePage" is declared
// for others to connect to; the page never fires it.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CDiaryTab;

class CDiaryPage : public CWidget {
    ORVEX_CLASS(CDiaryPage, CWidget)
public:
    CDiaryPage();
    ~CDiaryPage() override;

    // The content is the block that unlocked the page (may be empty).
    virtual void Unlock(const std::shared_ptr<IHierarchyObject>& content);
    virtual bool IsUnlocked() const { return m_unlocked; }
    // Writes "page_number" through the property interface.
    virtual void SetPageNumber(int32_t number);
    virtual int32_t GetPageNumber() const { return m_pageNumber; }
    // The tab turns to this page at once; nothing without a tab.
    void ShowInTab();
    // The widget's load step; outside the editor "Visible" follows
    // "unlocked".
    void OnLoaded() override;
    // The nearest tab above the page; empty when none.
    std::shared_ptr<CDiaryTab> GetTab() const;

    bool m_unlocked = false;
    int32_t m_pageNumber = -1;
};

} // namespace Orvex
