/*
 * Ties an element to its pieces and its home parent through weak handles, so it keeps neither
 * alive. Loading records the parent, which ReturnHome later compares with the current one. Pieces
 * gather through AddFrogItem until detaching clears them, while the recorded home outlasts the
 * detach.
 */
#include "game/hiddenobject/FrogElement.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/FrogItem.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CFrogElement, 0) { b.Field("Completed image", &CFrogElement::m_completedImage); }

CFrogElement::CFrogElement() = default;

CFrogElement::~CFrogElement() = default;

void CFrogElement::AddFrogItem(const std::shared_ptr<CFrogItem>& item) {
    if (item)
        m_frogItems.push_back(item);
}

std::vector<std::shared_ptr<CFrogItem>> CFrogElement::GetFrogItems() const {
    std::vector<std::shared_ptr<CFrogItem>> items;
    for (const std::weak_ptr<CFrogItem>& weak : m_frogItems)
        if (std::shared_ptr<CFrogItem> item = weak.lock())
            items.push_back(std::move(item));
    return items;
}

void CFrogElement::OnLoaded() {
    CWidget::OnLoaded();
    // Recorded before the editor check, so ReturnHome has its target in an editor hierarchy too.
    m_homeParent = GetParent();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (std::shared_ptr<CPanel> completed = m_completedImage.lock())
        completed->Hide();
    Hide();
}

void CFrogElement::ReturnHome() {
    std::shared_ptr<IHierarchyObject> home = m_homeParent.lock();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Nothing moves when the home parent is gone or the element already sits under it.
    if (home && hierarchy && GetParent() != home)
        hierarchy->MoveObject(GetSelfObject(), home, false);
}

void CFrogElement::DetachFromHierarchy() {
    CWidget::DetachFromHierarchy();
    m_frogItems.clear();
}

} // namespace Orvex
