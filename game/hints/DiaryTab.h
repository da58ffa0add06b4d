// CDiaryTab: one section of the diary (Diary.h), a book the player turns
// one page at a time. The tab holds its pages one of two ways: authored
// pages (CDiaryPage, anywhere below the tab), of which only the unlocked
// ones make the game's book, in the order they were unlocked (each page
// keeps its place in "page_number"); or a page generator among its direct
// children, to which it hands all paging.
//
// The current page ("current_page", -1 while there is none) lies under the
// "Active page widget", every other page under the "All pages widget".
// Turning plays the "Switch page scenario", whose data calls "SwitchPages"
// when the new page is to appear; without that scenario next and previous
// do nothing. The tab fires "OnFirstPageReached", "OnFirstPageLeaved",
// "OnLastPageReached" and "OnLastPageLeaved" as the book reaches or leaves
// its ends. In the editor every page counts, locked or not.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CCustomAction;
class CDiary;
class CDiaryPage;
class CDiaryPageGenerator;
class CScenario;

class CDiaryTab : public CWidget, public IDiaryTab {
    ORVEX_CLASS(CDiaryTab, CWidget)
public:
    CDiaryTab();
    ~CDiaryTab() override;

    // --- turning --------------------------------------------------------------------------------
    // One page on or back: with a generator its requested page moves and the
    // switch scenario plays; otherwise only when the book can turn that way
    // and the switch scenario exists and is not playing.
    void ShowNextPage() override;
    void ShowPreviousPage() override;
    // Turns to the page at once (no scenario) when it is in the book in use.
    virtual void ShowPage(const std::shared_ptr<CDiaryPage>& page);
    // Makes the index current and plays the switch; false, changing
    // nothing, when the index is outside the book.
    virtual bool SetPage(uint32_t index);
    bool CanShowNextPage() const override;
    bool CanShowPreviousPage() const override;
    // Script method "SwitchPages": the current page moves under the active
    // page widget, the others under the all-pages widget (with a generator:
    // its requested page is clamped and shown).
    virtual void SwitchPagesImpl();
    virtual void PlaySwitchScenario();
    // A page of the tab got new content: a newly unlocked page joins the end
    // of the book; the diary is told in any case.
    virtual void OnContentChanged(const std::shared_ptr<CDiaryPage>& page);
    // The nearest diary above the tab, found once; empty when none.
    virtual std::shared_ptr<CDiary> GetDiary();

    // --- IDiaryTab ------------------------------------------------------------------------------
    void ShowInDiary() override;
    void SwitchPages() override { SwitchPagesImpl(); }

    // --- queries --------------------------------------------------------------------------------
    // "Template page" made visible at full alpha.
    void ShowTemplatePage();
    std::shared_ptr<CScenario> GetContentChangedScenario() const;
    // The generator's current page with a generator, else "current_page".
    int32_t GetCurrentPageIndex() const;
    bool HasCurrentPage() const { return GetCurrentPageIndex() >= 0; }
    int32_t GetCurrentPage() const { return m_currentPage; }
    // The book in use: every page in the editor, else the unlocked ones in
    // page order.
    const std::vector<reference_ptr<CDiaryPage>>& GetPageList() const;
    std::shared_ptr<CDiaryPageGenerator> GetGenerator() const;
    // Updates every page-number label below the root.
    static void RefreshPageNumbers(const std::shared_ptr<IHierarchyObject>& root);

    // --- the widget -----------------------------------------------------------------------------
    void OnLoaded() override;
    void OnEnter() override;
    // Busy while "Quit actions" waits to fire on a shown tab.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;

    reference_ptr<CScenario> m_switchScenario;
    reference_ptr<CHierarchyObject> m_activePageWidget;
    reference_ptr<CHierarchyObject> m_allPagesWidget;
    reference_ptr<CScenario> m_contentChangedScenario;
    reference_ptr<CWidget> m_templatePage;
    int32_t m_currentPage = -1;
    reference_ptr<CCustomAction> m_quitActions;

private:
    bool InEditor() const;
    bool QuitActionsDue();
    // "current_page" becomes 0 when it is negative and the book is not empty.
    void ClampCurrentPage();
    void Fire(const char* event);
    int32_t UnlockedCount() const { return static_cast<int32_t>(m_unlockedPages.size()); }

    bool m_initialised = false;
    reference_ptr<CDiaryPageGenerator> m_generator;
    reference_ptr<CDiary> m_diary;
    std::vector<reference_ptr<CDiaryPage>> m_allPages;
    std::vector<reference_ptr<CDiaryPage>> m_unlockedPages;
    bool m_quitActionsFired = false;
};

} // namespace Orvex
