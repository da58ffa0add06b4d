// CDiaryPageGenerator: the diary's list of objectives, placed on a diary
// tab with its objectives (CDiaryObjective, DiaryObjective.h) below it.
// Adding an objective puts it in the diary (state 1, then
// "OnObjectiveAdded"); completing an objective that is in the diary fires
// "OnObjectiveCompleted" and then sets state 2. An objective is in the
// diary while its state is not 0, so the record travels with the state
// property in saved games; adding it again does nothing.
//
// Five label references carry the fonts and colours of the objectives'
// texts: the title and description styles of active and completed
// objectives, and the label that announces the objective added last.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/IDiary.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>

namespace Orvex {

class CBaseLabel;
class CDiaryObjective;

class CDiaryPageGenerator : public CPanel, public IDiaryPageGenerator {
    ORVEX_CLASS(CDiaryPageGenerator, CPanel)
public:
    CDiaryPageGenerator();
    ~CDiaryPageGenerator() override;

    // --- IDiaryPageGenerator ------------------------------------------------------------------
    void AddObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    void CompleteObjective(const std::shared_ptr<IHierarchyObject>& objective) override;
    bool GetActiveTitleFont(std::string& font) const override;
    bool GetInactiveTitleFont(std::string& font) const override;
    bool GetAddedObjectiveLabelFont(std::string& font) const override;
    bool GetActiveDescriptionFont(std::string& font) const override;
    bool GetInactiveDescriptionFont(std::string& font) const override;

    // --- paging, as the tab turns it ----------------------------------------------------------
    // The page on display (-1 before the first), the page the tab asks for
    // and the number of pages built.
    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetRequestedPage() const { return m_requestedPage; }
    void SetRequestedPage(int32_t page) { m_requestedPage = page; }
    int32_t GetPageCount() const { return m_pageCount; }
    void SetPageCount(int32_t count) { m_pageCount = count; }
    // Shows the page when it exists and tells the tab above when the book
    // reached an end.
    void ShowPage(int32_t page);

    reference_ptr<CBaseLabel> m_activeTitleStyle;
    reference_ptr<CBaseLabel> m_inactiveTitleStyle;
    reference_ptr<CBaseLabel> m_activeDescriptionStyle;
    reference_ptr<CBaseLabel> m_inactiveDescriptionStyle;
    reference_ptr<CBaseLabel> m_addedObjectiveLabel;

private:
    int32_t m_currentPage = -1;
    int32_t m_requestedPage = 0;
    int32_t m_pageCount = 0;

    // Writes the objective's state through its property.
    static void SetState(CDiaryObjective& objective, int32_t state);
};

} // namespace Orvex
