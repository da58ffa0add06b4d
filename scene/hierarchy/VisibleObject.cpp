#include "scene/hierarchy/VisibleObject.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "scene/hierarchy/LoadHandDown.h"

#include <cassert>

namespace Orvex {

FieldRef CVisibleObject::s_visibleField;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onShow;
std::weak_ptr<CTriggerDef> CVisibleObject::s_onHide;

ORVEX_REGISTER_CLASS(CVisibleObject, 0) {
    b.CurrentGroup("|General|Graphics");
    b.Flag("Visible", &CVisibleObject::m_customWord, kVisibleBit)
        .Desc("This flag must be enabled for the object to be visible.")
        .Ref(s_visibleField);
    b.CurrentGroup("");
    b.Method("Show", static_cast<void (CVisibleObject::*)(const SEventCallInfo&)>(&CVisibleObject::Show));
    b.Method("Hide", &CVisibleObject::Hide);
    s_onShow = b.Trigger<void()>("OnShow");
    s_onHide = b.Trigger<void()>("OnHide");
}

void CVisibleObject::UpdateSubtreeVisibility(const std::shared_ptr<IHierarchyObject>& object) {
    if (CVisibleObject* visible = RttiPointerCast<CVisibleObject>(object.get()))
        visible->UpdateGfxVisibility();
    for (int i = 0; i < object->GetChildCount(); ++i) {
        if (std::shared_ptr<IHierarchyObject> child = object->GetChild(i))
            UpdateSubtreeVisibility(child);
    }
}

CVisibleObject::CVisibleObject() { m_customWord |= kVisibleBit; }

// A subtree moved under a hidden or a shown parent shows or hides with it.
void CVisibleObject::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CHierarchyObject::SetParent(parent);
    UpdateGfxVisibility();
    // A leaf (as every object a load attaches: its children come after it)
    // takes no handle of itself; the children are walked while it has an
    // owner.
    if (GetChildCount() == 0)
        return;
    if (std::shared_ptr<CHierarchyObject> self = GetSelfObject()) {
        for (int i = 0; i < self->GetChildCount(); ++i) {
            if (std::shared_ptr<IHierarchyObject> child = self->GetChild(i))
                UpdateSubtreeVisibility(child);
        }
    }
}

void CVisibleObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property || property->GetName() != "Visible")
        return;
    SLoadHandDown::Forget();
    UpdateGfxVisibility();
    if (std::shared_ptr<CHierarchyObject> self = GetSelfObject()) {
        UpdateSubtreeVisibility(self);
    } else {
        for (int i = 0; i < GetChildCount(); ++i) {
            if (std::shared_ptr<IHierarchyObject> child = GetChild(i))
                UpdateSubtreeVisibility(child);
        }
    }
}

bool CVisibleObject::IsVisibleInHierarchy() const {
    if (!IsVisibleFlagSet())
        return false;
    // A load finishing the parent's children hands the chain's answer down.
    if (SLoadHandDown* down = SLoadHandDown::For(GetParentInPlace())) {
        if (!(down->known & SLoadHandDown::kVisible)) {
            down->visible = IsChainAboveVisible();
            down->known |= SLoadHandDown::kVisible;
        }
        assert(down->visible == IsChainAboveVisible());
        return down->visible;
    }
    return IsChainAboveVisible();
}

bool CVisibleObject::IsChainAboveVisible() const {
    // The nearest visible ancestor answers for the rest of the chain. The
    // walk reads the parents in place: answering changes nothing in the
    // tree, so the ancestor lives while it answers.
    const CVisibleObject* visible = FindAncestorOfClassInPlace<CVisibleObject>();
    return !visible || visible->IsVisibleInHierarchy();
}

void CVisibleObject::Show(const SEventCallInfo& info) { Show(); }

void CVisibleObject::Show() {
    if (IsVisibleFlagSet())
        return;
    m_customWord |= kVisibleBit;
    SLoadHandDown::Forget();
    NotifyPropertyChanged(s_visibleField);
    if (std::shared_ptr<CTriggerDef> event = s_onShow.lock())
        FireTrigger(event);
}

void CVisibleObject::Hide() {
    if (!IsVisibleFlagSet())
        return;
    m_customWord &= ~kVisibleBit;
    SLoadHandDown::Forget();
    NotifyPropertyChanged(s_visibleField);
    if (std::shared_ptr<CTriggerDef> event = s_onHide.lock())
        FireTrigger(event);
}

} // namespace Orvex
