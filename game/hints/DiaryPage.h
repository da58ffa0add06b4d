// CDiaryPage: one page of a diary tab (DiaryTab.h), locked until a content
// block on it is unlocked (DiaryPageContent.h). Unlocking shows the page,
// sets "unlocked" and turns its tab to it.
#pragma once

#include "gui/widgets/Widget.h"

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
    // The nearest tab above the page; empty when none.
    std::shared_ptr<CDiaryTab> GetTab() const;

    bool m_unlocked = false;
};

} // namespace Orvex
