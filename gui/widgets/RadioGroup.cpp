/*
 * Keeps members exclusive through two lists built at load, with each member given a weak pointer
 * to the group. Select and CheckboxSelected walk these lists and switch the other members. Walks
 * that switch members use a copy, since the events fired on the way may run scripts that change
 * the lists. Toggle buttons are held strongly until detach, check boxes weakly.
 */
#include "gui/widgets/RadioGroup.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/ToggleButton.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

#include <cstdint>

namespace Orvex {

namespace RadioGroupFile {
namespace {

// The objects of the subtree (the owner first) of the registered class of
// that name or a class derived from it, an object before its children.
template <class T>
std::vector<std::shared_ptr<T>> CollectOfClass(CHierarchyObject& owner, const char* className) {
    std::vector<std::shared_ptr<T>> found;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<CClassTypeInfo> cls = root ? root->FindClassByName(className) : nullptr;
    if (!cls)
        return found;
    std::shared_ptr<IHierarchyObjectCollection> collection = owner.CollectChildren(cls);
    if (!collection)
        return found;
    for (int i = 0; i < collection->GetCount(); ++i) {
        // The cast also drops a null entry or an object that is not a T.
        if (auto member = std::dynamic_pointer_cast<T>(collection->GetAt(i)))
            found.push_back(member);
    }
    return found;
}

} // namespace
} // namespace RadioGroupFile

ORVEX_REGISTER_CLASS(CRadioGroup, 0) { b.Event("Events", "OnSelectionChanged"); }

CRadioGroup::CRadioGroup() = default;

CRadioGroup::~CRadioGroup() = default;

void CRadioGroup::OnLoaded() {
    CWidget::OnLoaded();
    CollectMembers();
}

void CRadioGroup::CollectMembers() {
    auto self = std::static_pointer_cast<CRadioGroup>(GetSelfObject());
    if (!self)
        return;
    // The group holds its buttons strongly, so a strong pointer back would let the two keep each
    // other alive.
    const std::weak_ptr<IRadioGroup> group = std::static_pointer_cast<IRadioGroup>(self);

    m_toggles.clear();
    size_t selected = SIZE_MAX;
    for (const std::shared_ptr<CToggleButton>& button :
         RadioGroupFile::CollectOfClass<CToggleButton>(*this, "CToggleButton")) {
        // SIZE_MAX means none found yet, and the list size before the push is this button's index.
        // For buttons out, in, in, the result is 1 and the third is switched out below.
        if (selected == SIZE_MAX && button->IsToggled())
            selected = m_toggles.size();
        m_toggles.push_back(button);
        button->SetGroup(group);
    }
    // Copied: a member's events may run scripts that reach the group.
    const std::vector<std::shared_ptr<CToggleButton>> toggles = m_toggles;
    // Switching waits until every button is listed and has its group, so scripts run by the events
    // find the full set of buttons.
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (i != selected && toggles[i]->IsToggled())
            toggles[i]->ToggleOff();
    }

    m_checkboxes.clear();
    for (const std::shared_ptr<CCheckbox>& box : RadioGroupFile::CollectOfClass<CCheckbox>(*this, "CCheckbox")) {
        box->SetGroup(group);
        m_checkboxes.push_back(box);
    }
}

void CRadioGroup::Select(const std::shared_ptr<CToggleButton>& member) {
    const std::vector<std::shared_ptr<CToggleButton>> toggles = m_toggles;
    for (const std::shared_ptr<CToggleButton>& button : toggles) {
        // The strong pointer keeps a button object alive after it has left the hierarchy, so such
        // members must be skipped explicitly.
        if (button->IsDetached())
            continue;
        // A null member matches nothing, which switches every button out. The state tests spare
        // buttons that are already right a repeated switch.
        if (member && button->GetId() == member->GetId()) {
            if (!button->IsToggled())
                button->ToggleOn();
        } else if (button->IsToggled()) {
            button->ToggleOff();
        }
    }
    // Fires even when no button changed state.
    FireEventActions("OnSelectionChanged");
}

void CRadioGroup::CheckboxSelected(const std::shared_ptr<CCheckbox>& member) {
    const std::vector<std::weak_ptr<CCheckbox>> boxes = m_checkboxes;
    for (const std::weak_ptr<CCheckbox>& weak : boxes) {
        std::shared_ptr<CCheckbox> box = weak.lock();
        // Entries whose box no longer exists lock to null and are passed over.
        if (box && box != member)
            box->Uncheck();
    }
}

void CRadioGroup::ResetAll() {
    const std::vector<std::shared_ptr<CToggleButton>> toggles = m_toggles;
    for (const std::shared_ptr<CToggleButton>& button : toggles) {
        // Unlike Select, this does not test the state first, so ToggleOff also reaches buttons
        // that are already out.
        if (!button->IsDetached())
            button->ToggleOff();
    }
}

void CRadioGroup::DetachFromHierarchy() {
    CWidget::DetachFromHierarchy();
    // Releases the strong hold on the buttons. The check box list can stay, as weak entries keep
    // nothing alive.
    m_toggles.clear();
}

std::vector<std::shared_ptr<CCheckbox>> CRadioGroup::GetCheckboxMembers() const {
    std::vector<std::shared_ptr<CCheckbox>> boxes;
    for (const std::weak_ptr<CCheckbox>& weak : m_checkboxes) {
        if (std::shared_ptr<CCheckbox> box = weak.lock())
            boxes.push_back(box);
    }
    return boxes;
}

} // namespace Orvex
