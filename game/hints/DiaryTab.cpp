#include "game/hints/DiaryTab.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryPageNumber.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryTab, 0) {
    using C = CDiaryTab;
    b.Field("current_page", &C::m_currentPage).Flags(FIELDFLAG_MARKED);
    b.Method("SwitchPages", &C::SwitchPages);
    b.Method("ShowNextPage", &C::ShowNextPage);
    b.Method("ShowPreviousPage", &C::ShowPreviousPage);
}

CDiaryTab::CDiaryTab() = default;

CDiaryTab::~CDiaryTab() = default;

void CDiaryTab::ShowInDiary() {
    if (std::shared_ptr<CDiary> diary = GetDiary())
        diary->ShowTab(RttiCast<CDiaryTab>(GetSelfObject()));
}

void CDiaryTab::SwitchPages() {
    const std::vector<std::shared_ptr<CDiaryPage>> pages = GetPages();
    const int32_t count = static_cast<int32_t>(pages.size());
    m_currentPage = count == 0 ? -1 : std::clamp(m_currentPage, 0, count - 1);
    for (int32_t i = 0; i < count; ++i)
        pages[static_cast<size_t>(i)]->SetVisible(i == m_currentPage);
    RefreshPageNumbers(GetSelfObject());
}

void CDiaryTab::RefreshPageNumbers(const std::shared_ptr<IHierarchyObject>& root) {
    std::shared_ptr<CHierarchyObject> from = std::dynamic_pointer_cast<CHierarchyObject>(root);
    std::shared_ptr<IHierarchyObjectCollection> found =
        from ? from->CollectChildren(CDiaryPageNumber::GetStaticTypeInfo()) : nullptr;
    if (!found)
        return;
    for (int i = 0; i < found->GetCount(); ++i)
        if (std::shared_ptr<CDiaryPageNumber> label = RttiCast<CDiaryPageNumber>(found->GetAt(i)))
            label->UpdateText();
}

bool CDiaryTab::CanShowNextPage() const {
    return m_currentPage + 1 < static_cast<int32_t>(GetPages().size());
}

bool CDiaryTab::CanShowPreviousPage() const { return m_currentPage > 0; }

void CDiaryTab::ShowNextPage() {
    if (!CanShowNextPage())
        return;
    ++m_currentPage;
    SwitchPages();
}

void CDiaryTab::ShowPreviousPage() {
    if (!CanShowPreviousPage())
        return;
    --m_currentPage;
    SwitchPages();
}

void CDiaryTab::ShowPage(const std::shared_ptr<CDiaryPage>& page) {
    const std::vector<std::shared_ptr<CDiaryPage>> pages = GetPages();
    auto found = std::find(pages.begin(), pages.end(), page);
    if (!page || found == pages.end())
        return;
    m_currentPage = static_cast<int32_t>(found - pages.begin());
    SwitchPages();
}

void CDiaryTab::OnContentChanged(const std::shared_ptr<CDiaryPage>& page) { ShowPage(page); }

std::shared_ptr<CDiary> CDiaryTab::GetDiary() const { return FindAncestor<CDiary>(*this); }

std::vector<std::shared_ptr<CDiaryPage>> CDiaryTab::GetPages() const {
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    for (int i = 0; i < GetChildCount(); ++i)
        if (std::shared_ptr<CDiaryPage> page = RttiCast<CDiaryPage>(GetChild(i)))
            pages.push_back(std::move(page));
    return pages;
}

} // namespace Orvex
