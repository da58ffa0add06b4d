// The layout half of the page generator: generation areas, columns, pages,
// placing and showing them.
#include "core/rtti/ClassRegistration.h"
#include "game/hints/DiaryEntry.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryPageGenerator.h"
#include "game/hints/DiaryTab.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryPageGenerationArea, 0) {}

CDiaryPageGenerationArea::CDiaryPageGenerationArea() = default;

CDiaryPageGenerationArea::~CDiaryPageGenerationArea() = default;

// --- columns and pages ---------------------------------------------------------------------------

bool CDiaryPageGenerator::page_column::TryAdd(const std::shared_ptr<CObjective>& entry) {
    // The area is held by a weak reference, so it has to be locked first; a column whose area is
    // gone refuses every entry.
    std::shared_ptr<CDiaryPageGenerationArea> area = m_area.lock();
    if (!entry || !area)
        return false;
    // The used height is summed anew on each call, so there is no running total to keep in step.
    // In an area 600 high with entries of 200 and 150, used is 350 and remaining is 250.
    float used = 0.0f;
    for (const std::shared_ptr<CObjective>& placed : m_entries)
        used += placed->GetHeight();
    const float remaining = area->GetHeight() - used;
    // Set before the height is compared, so the height tested is the one the entry has at this
    // column's width.
    entry->SetWidth(area->GetWidth());
    // Written so that a height that cannot be compared is refused too.
    if (!(entry->GetHeight() <= remaining))
        return false;
    m_entries.push_back(entry);
    entry->AttachToArea(area);
    // Area height less remaining is the used height again, 600 - 250 = 350 in the example, so the
    // entry starts where the one before it ends.
    entry->SetPosition(vec2{0.0f, area->GetHeight() - remaining});
    return true;
}

void CDiaryPageGenerator::page_column::Show(bool shown) {
    for (const std::shared_ptr<CObjective>& entry : m_entries) {
        if (shown)
            entry->Show();
        else
            entry->Hide();
    }
}

// Only the last column is tried, then a new one. Earlier columns are not revisited, so a short
// entry does not fill a gap left further back and the entries keep their order.
bool CDiaryPageGenerator::single_page::TryAdd(const std::shared_ptr<CObjective>& entry, const Areas& areas) {
    if (!m_columns.empty() && m_columns.back().TryAdd(entry))
        return true;
    // Column i lies in areas[i], so a page holds at most one column per area. This check also
    // keeps the index below in range.
    if (m_columns.size() >= areas.size())
        return false;
    // A new column that refuses stays on the page, empty.
    m_columns.emplace_back(areas[m_columns.size()]);
    return m_columns.back().TryAdd(entry);
}

void CDiaryPageGenerator::single_page::Show(bool shown) {
    for (page_column& column : m_columns)
        column.Show(shown);
}

// --- the generator's layout ----------------------------------------------------------------------

void CDiaryPageGenerator::CollectAreas() {
    m_areas.clear();
    std::shared_ptr<IHierarchyObjectCollection> found = CollectChildren(CDiaryPageGenerationArea::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (std::shared_ptr<CDiaryPageGenerationArea> area = RttiCast<CDiaryPageGenerationArea>(found->GetAt(i)))
            m_areas.emplace_back(area);
}

void CDiaryPageGenerator::PlaceOnPages(const std::shared_ptr<CObjective>& entry) {
    if (m_pages.empty())
        m_pages.push_back(std::make_shared<single_page>());
    if (m_pages.back()->TryAdd(entry, m_areas))
        return;
    // An entry a fresh page refuses is left out of every column.
    m_pages.push_back(std::make_shared<single_page>());
    m_pages.back()->TryAdd(entry, m_areas);
}

void CDiaryPageGenerator::PlaceEntry(const std::shared_ptr<CObjective>& entry) {
    // Without areas every page refuses, and PlaceOnPages would append another empty page for each
    // entry.
    if (!entry || m_areas.empty())
        return;
    PlaceOnPages(entry);
    SetUpStateImage(*entry, m_notAccomplishedImage, true);
}

void CDiaryPageGenerator::RebuildPages() {
    if (m_entries.empty() || m_areas.empty())
        return;
    for (const std::shared_ptr<CObjective>& entry : m_entries)
        PlaceOnPages(entry);
}

std::shared_ptr<CDiaryTab> CDiaryPageGenerator::FindTab() {
    std::shared_ptr<CDiaryTab> tab = m_tab.lock();
    if (!tab) {
        tab = FindAncestor<CDiaryTab>(*this);
        m_tab = tab;
    }
    return tab;
}

void CDiaryPageGenerator::ShowPage(int32_t page) {
    namespace F = DiaryPageEvents;
    // An empty book is at both of its ends at once.
    if (m_pages.empty()) {
        if (std::shared_ptr<CDiaryTab> tab = FindTab()) {
            tab->FireEventActions(F::kFirstReached);
            tab->FireEventActions(F::kLastReached);
        }
        return;
    }
    if (page < 0 || page >= GetPageCount())
        return;
    // Read before m_currentPage changes, since the events below compare the old page with the new
    // one.
    const int32_t previous = m_currentPage;
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->Show(static_cast<int32_t>(i) == page);
    m_currentPage = page;
    // The request follows the shown page, so the next step forward or back counts from here.
    m_requestedPage = page;
    std::shared_ptr<CDiaryTab> tab = FindTab();
    if (!tab)
        return;
    // With three pages, going from 0 to 2 fires first left, then last reached; going from 2 to 1
    // fires only last left. A single page fires both reached events.
    const int32_t last = GetPageCount() - 1;
    if (previous == last && page != last)
        tab->FireEventActions(F::kLastLeft);
    if (previous == 0 && page != 0)
        tab->FireEventActions(F::kFirstLeft);
    if (page == 0)
        tab->FireEventActions(F::kFirstReached);
    if (page == last)
        tab->FireEventActions(F::kLastReached);
}

} // namespace Orvex
