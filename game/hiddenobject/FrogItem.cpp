/*
 * Links a collectable piece to the picture holding its image panel. GetFrogElement climbs from the
 * panel to that picture, and OnLoaded uses the result to fix the shared name and register the
 * piece, so GetItemName returns an empty string before loading. EnableForRound asks for the
 * picture again.
 */
#include "game/hiddenobject/FrogItem.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/FrogElement.h"
#include "gui/widgets/Panel.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CFrogItem, 0) { b.Field("Frog element image", &CFrogItem::m_elementImage); }

CFrogItem::CFrogItem() = default;

CFrogItem::~CFrogItem() = default;

std::shared_ptr<CFrogElement> CFrogItem::GetFrogElement() {
    if (std::shared_ptr<CFrogElement> cached = m_frogElement.lock())
        return cached;
    std::shared_ptr<CPanel> image = m_elementImage.lock();
    if (!image)
        return nullptr;
    for (std::shared_ptr<IHierarchyObject> parent = image->GetParent(); parent; parent = parent->GetParent())
        if (std::shared_ptr<CFrogElement> element = SceneCast<CFrogElement>(parent)) {
            // Only a successful search is stored, and weakly: a failed one is repeated on the next
            // call, and so is one whose picture has since been destroyed.
            m_frogElement = element;
            return element;
        }
    return nullptr;
}

void CFrogItem::OnLoaded() {
    CHOItemBase::OnLoaded();
    std::shared_ptr<CFrogElement> element = GetFrogElement();
    m_groupName = element ? element->GetFullName() : GetFullName();
    if (element)
        element->AddFrogItem(std::static_pointer_cast<CFrogItem>(GetSelfObject()));
}

vec2 CFrogItem::GetAnchorPoint() {
    // Effects aimed at this piece therefore end at its place in the picture.
    if (std::shared_ptr<CPanel> image = m_elementImage.lock())
        return image->GetWorldPosition();
    return CHOItemBase::GetAnchorPoint();
}

std::shared_ptr<CHierarchyObject> CFrogItem::GetLinkedObject() const { return m_elementImage.lock(); }

void CFrogItem::EnableForRound(bool fireEvent) {
    CHOItemBase::EnableForRound(fireEvent);
    if (std::shared_ptr<CFrogElement> element = GetFrogElement())
        element->Show();
}

} // namespace Orvex
