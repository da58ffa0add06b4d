/*
 * Runs the enter and leave event lists of a location object and keeps one flag bit that tells its
 * first visit from later ones. OnEnter only reads the bit and OnLeave clears it, while OnLoaded
 * uses the saved bit to restore the hierarchy's visited mark. IsCurrentOfOwner answers separately,
 * from the open zoom content.
 */
#include "game/objects/LogicObject.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/LogicReferences.h"
#include "game/zoom/IZoomScene.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

FieldRef CLogicObject::s_firstEnterLeaveField;

ORVEX_REGISTER_CLASS(CLogicObject, 0) {
    using C = CLogicObject;
    b.CurrentGroup("Logic");
    b.Event("Events", "OnEnter");
    b.Event("Events", "OnFirstEnter");
    b.Event("Events", "OnLeave");
    b.Event("Events", "OnFirstLeave");
    b.CurrentGroup("");
    b.Flag("FirstEnterLeave", &C::m_customWord, C::kFirstEnterLeaveBit).Ref(C::s_firstEnterLeaveField);
}

CLogicObject::CLogicObject() { m_customWord |= kFirstEnterLeaveBit; }

CLogicObject::~CLogicObject() = default;

void CLogicObject::MarkHierarchyVisited() {
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        hierarchy->MarkVisited();
}

void CLogicObject::OnEnter() {
    CPanel::OnEnter();
    if (IsFirstEnterLeavePending()) {
        MarkHierarchyVisited();
        FireEventActions("OnFirstEnter");
    }
    FireEventActions("OnEnter");
}

void CLogicObject::OnLeave() {
    CPanel::OnLeave();
    if (IsFirstEnterLeavePending()) {
        // Runs while the bit is still set, so these actions see the first visit as pending; those
        // of "OnLeave" below already see it cleared.
        FireEventActions("OnFirstLeave");
        // Through the property, so that the change is announced once.
        if (std::shared_ptr<IProperty> property = FindProperty("FirstEnterLeave", std::string()))
            property->SetBool(false);
        else
            m_customWord &= ~kFirstEnterLeaveBit;
    }
    FireEventActions("OnLeave");
}

void CLogicObject::OnLoaded() {
    CPanel::OnLoaded();
    // A clear bit means the object was left at least once before it was saved.
    if (!IsFirstEnterLeavePending())
        MarkHierarchyVisited();
}

bool CLogicObject::IsCurrentOfOwner() {
    std::shared_ptr<IHierarchyObject> content = FindSelfOrAncestorOfClass(GetSelfObject(), "CZoomContent");
    if (!content)
        return false;
    if (IZoomScene::GetOpenContent() != content)
        return false;
    // Content of a class without the logic interface counts as not current.
    auto* logic = dynamic_cast<ILogicObject*>(content.get());
    return logic && logic->IsReady();
}

} // namespace Orvex
