/*
 * Unlocks a diary page and passes the change up to the tab above it. The tab is looked up on each
 * call, not stored, so a page without one still unlocks and only the notice is left out.
 */
#include "game/hints/DiaryPage.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryTab.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryPage, 0) {
    b.Field("unlocked", &CDiaryPage::m_unlocked).Desc("Indicates a page, which is unlocked in the diary.");
    b.Field("page_number", &CDiaryPage::m_pageNumber).Flags(FIELDFLAG_MARKED);
    b.Trigger<void()>("OnHidePage");
}

CDiaryPage::CDiaryPage() = default;

CDiaryPage::~CDiaryPage() = default;

// The page is visible and marked unlocked before the tab is told, so the tab sees the finished
// state. An already unlocked page tells the tab again.
void CDiaryPage::Unlock(const std::shared_ptr<IHierarchyObject>& content) {
    if (!IsVisibleInHierarchy())
        SetVisible(true);
    SetBoolProperty(*this, "unlocked", true);
    if (std::shared_ptr<CDiaryTab> tab = GetTab())
        tab->OnContentChanged(RttiCast<CDiaryPage>(GetSelfObject()));
}

void CDiaryPage::SetPageNumber(int32_t number) {
    if (std::shared_ptr<IProperty> property = FindProperty("page_number", std::string()))
        property->SetInt(number);
}

void CDiaryPage::ShowInTab() {
    if (std::shared_ptr<CDiaryTab> tab = GetTab())
        tab->ShowPage(RttiCast<CDiaryPage>(GetSelfObject()));
}

void CDiaryPage::OnLoaded() {
    CWidget::OnLoaded();
    if (!InEditorHierarchy(*this))
        SetVisible(m_unlocked);
}

std::shared_ptr<CDiaryTab> CDiaryPage::GetTab() const { return FindAncestor<CDiaryTab>(*this); }

} // namespace Orvex
