// CDiaryTab: one section of the diary (Diary.h), a book of pages
// (CDiaryPage, its direct children in child order) of which one, the
// current page ("current_page", -1 while there is none), is shown and the
// others are hidden. The tab turns one page at a time and turns to a page
// whose content was just unlocked.
#pragma once

#include "game/hints/IDiary.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CDiary;
class CDiaryPage;

class CDiaryTab : public CWidget, public IDiaryTab {
    ORVEX_CLASS(CDiaryTab, CWidget)
public:
    CDiaryTab();
    ~CDiaryTab() override;

    // --- IDiaryTab ----------------------------------------------------------------------------
    void ShowInDiary() override;
    // Script method "SwitchPages": clamps the current page to the pages
    // (-1 without any), shows it and hides the others.
    void SwitchPages() override;
    bool CanShowNextPage() const override;
    bool CanShowPreviousPage() const override;
    // Script methods: one page forward or back; nothing at the end.
    void ShowNextPage() override;
    void ShowPreviousPage() override;

    // --- tab operations -----------------------------------------------------------------------
    // Turns to the page when it is one of the tab's; nothing otherwise.
    virtual void ShowPage(const std::shared_ptr<CDiaryPage>& page);
    // A page of the tab was unlocked: the tab turns to it.
    virtual void OnContentChanged(const std::shared_ptr<CDiaryPage>& page);
    // The nearest diary above the tab; empty when none.
    std::shared_ptr<CDiary> GetDiary() const;
    std::vector<std::shared_ptr<CDiaryPage>> GetPages() const;
    int32_t GetCurrentPage() const { return m_currentPage; }
    // The index the page numbers count from: "current_page".
    int32_t GetCurrentPageIndex() const { return m_currentPage; }
    bool HasCurrentPage() const { return GetCurrentPageIndex() >= 0; }
    // Updates every page-number label below the root.
    static void RefreshPageNumbers(const std::shared_ptr<IHierarchyObject>& root);

    int32_t m_currentPage = -1;
};

} // namespace Orvex
