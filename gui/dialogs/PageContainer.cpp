#include "gui/dialogs/PageContainer.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace PageContainerFile {
namespace {

// Writes "Visible" through the property, so its notification runs.
void SetVisibleProperty(const std::shared_ptr<IHierarchyObject>& object, bool visible) {
    auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
    if (!rtti)
        return;
    if (std::shared_ptr<IProperty> property = rtti->FindProperty("Visible", ""))
        property->SetBool(visible);
}

bool VisibleFlag(const std::shared_ptr<IHierarchyObject>& object) {
    auto visible = std::dynamic_pointer_cast<CVisibleObject>(object);
    return visible && visible->IsVisibleFlagSet();
}

void FadeInIfHidden(const std::shared_ptr<CWidget>& button, float seconds) {
    if (button && !button->IsVisibleInHierarchy())
        button->FadeIn(seconds);
}

void FadeOutButton(const std::shared_ptr<CWidget>& button, float seconds) {
    if (button)
        button->FadeOut(seconds);
}

bool InEditor(const IHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

} // namespace
} // namespace PageContainerFile

ORVEX_REGISTER_CLASS(CPageContainer, 0) {
    using C = CPageContainer;
    b.Field("Next Page Button", &C::m_nextPageButton);
    b.Field("Prev Page Button", &C::m_prevPageButton);
    b.Field("Has Common Page", &C::m_hasCommonPage);
    b.Trigger<void()>("OnShowNewPage");
    b.Method("OnNewPage", &C::OnNewPage);
}

ORVEX_REGISTER_CLASS(CPage, 0) {
    b.Event("Events", "OnShow");
    b.Method("OnShowPage", &CPage::OnShowPage);
}

ORVEX_REGISTER_CLASS(CPageNumberLabel, 0) {
    b.Field("Page Container", &CPageNumberLabel::m_pageContainer);
    b.Method("UpdatePageNumber", &CPageNumberLabel::UpdatePageNumber);
}

std::shared_ptr<CPageContainer> FindPageContainer(const reference_ptr<CPageContainer>& reference,
                                                  const IHierarchyObject& object) {
    if (!reference.IsNull())
        return reference.lock();
    for (std::shared_ptr<IHierarchyObject> up = object.GetParent(); up; up = up->GetParent()) {
        if (auto container = std::dynamic_pointer_cast<CPageContainer>(up))
            return container;
    }
    return nullptr;
}

// --- the container ------------------------------------------------------------------------------

uint32_t CPageContainer::GetPageCount() const {
    const int children = GetChildCount();
    return static_cast<uint32_t>(m_hasCommonPage && children > 0 ? children - 1 : children);
}

uint32_t CPageContainer::GetCurrentPage() const {
    const uint32_t count = GetPageCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (PageContainerFile::VisibleFlag(GetChild(static_cast<int>(i))))
            return i + 1;
    }
    return 0;
}

void CPageContainer::ShowPage(uint32_t n) {
    namespace PC = PageContainerFile;
    const uint32_t current = GetCurrentPage();
    if (n == current)
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (current != 0) {
        if (auto old = std::dynamic_pointer_cast<CWidget>(GetChild(static_cast<int>(current - 1)))) {
            old->FadeOut(kPageFade);
            old->ConnectTriggerOnce("OnFadeOutFinished", self, "OnNewPage");
        }
    }
    if (n != 0 && n <= static_cast<uint32_t>(GetChildCount())) {
        if (auto page = std::dynamic_pointer_cast<CWidget>(GetChild(static_cast<int>(n - 1)))) {
            page->FadeIn(kPageFade);
            page->ConnectTriggerOnce("OnFadeInFinished", self, "OnNewPage");
            page->ConnectTriggerOnce("OnFadeInFinished", page, "OnShowPage", false);
        }
    }
    const std::shared_ptr<CWidget> next = m_nextPageButton.lock();
    const std::shared_ptr<CWidget> prev = m_prevPageButton.lock();
    if (n == GetPageCount()) {
        PC::FadeOutButton(next, kPageFade);
        PC::FadeInIfHidden(prev, kPageFade);
    } else if (n == 1) {
        PC::FadeOutButton(prev, kPageFade);
        PC::FadeInIfHidden(next, kPageFade);
    } else {
        PC::FadeInIfHidden(prev, kPageFade);
        PC::FadeInIfHidden(next, kPageFade);
    }
}

void CPageContainer::ShowNextPage() {
    const uint32_t current = GetCurrentPage();
    if (current < GetPageCount())
        ShowPage(current + 1);
}

void CPageContainer::ShowPrevPage() {
    const uint32_t current = GetCurrentPage();
    if (current >= 2)
        ShowPage(current - 1);
}

void CPageContainer::ShowFirstPage() { ShowPage(1); }

void CPageContainer::ShowLastPage() { ShowPage(GetPageCount()); }

void CPageContainer::OnNewPage() { FireTrigger("OnShowNewPage"); }

void CPageContainer::OnLoaded() {
    namespace PC = PageContainerFile;
    CPanel::OnLoaded();
    if (PC::InEditor(*this) || m_initialised)
        return;
    const uint32_t count = GetPageCount();
    if (count >= 1) {
        if (auto first = std::dynamic_pointer_cast<CWidget>(GetChild(0))) {
            first->FadeIn(0.0f);
            first->SetEnabled(true);
        }
    }
    for (uint32_t i = 1; i < count; ++i)
        PC::SetVisibleProperty(GetChild(static_cast<int>(i)), false);
    if (m_hasCommonPage)
        PC::SetVisibleProperty(GetChild(static_cast<int>(count)), true);
    PC::SetVisibleProperty(m_prevPageButton.lock(), false);
    PC::SetVisibleProperty(m_nextPageButton.lock(), true);
    m_initialised = true;
}

// --- pages and the page number -------------------------------------------------------------------

void CPage::OnShowPage() { FireEventActions("OnShow"); }

std::shared_ptr<CPageContainer> CPageNumberLabel::GetPageContainer() const {
    return FindPageContainer(m_pageContainer, *this);
}

void CPageNumberLabel::UpdatePageNumber() {
    if (std::shared_ptr<CPageContainer> container = GetPageContainer())
        SetText(std::to_string(container->GetCurrentPage()));
}

void CPageNumberLabel::OnLoaded() {
    CLabel::OnLoaded();
    if (PageContainerFile::InEditor(*this))
        return;
    if (std::shared_ptr<CPageContainer> container = GetPageContainer()) {
        container->ConnectTriggerOnce("OnShowNewPage", GetSelfObject(), "UpdatePageNumber");
        UpdatePageNumber();
    }
}

void CPageNumberLabel::OnEnter() {
    CLabel::OnEnter();
    UpdatePageNumber();
}

void CPageNumberLabel::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CLabel::CollectFontTexts(texts);
    texts.emplace_back(GetFontName(), "0123456789");
}

} // namespace Orvex
