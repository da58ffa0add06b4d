#include "game/zoom/ZoomScene.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/zoom/ZoomContent.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CZoomScene, 0) {
    b.CurrentGroup("Zoom");
    b.Field("HideAllOnLeave", &CZoomScene::m_hideAllOnLeave)
        .Desc("Select this flag to force closing the Zoom when location is switched");
    b.Field("Was Visible", &CZoomScene::m_wasVisible);
}

CZoomScene::CZoomScene() = default;

CZoomScene::~CZoomScene() = default;

void CZoomScene::OpenContent(const std::shared_ptr<CZoomContent>& content) {
    if (!content)
        return;
    if (std::shared_ptr<CZoomContent> previous = m_current.lock(); previous && previous != content)
        previous->SetVisible(false);
    m_current = content;
    content->SetVisible(true);
    m_wasVisible = true;
    SetVisible(true);
}

void CZoomScene::CloseContent() {
    if (std::shared_ptr<CZoomContent> content = m_current.lock())
        content->SetVisible(false);
    m_current.reset();
    m_wasVisible = false;
    SetVisible(false);
}

bool CZoomScene::IsContentOpen() const {
    std::shared_ptr<CZoomContent> content = m_current.lock();
    return content && content->IsVisibleFlagSet();
}

bool CZoomScene::ClosePopUpsOnSwitch(bool onSwitch) {
    std::shared_ptr<CZoomContent> content = m_current.lock();
    if (!content)
        return false;
    if (onSwitch) {
        bool forceOneScene = false;
        if (std::shared_ptr<IProperty> property = content->FindProperty("Force One Scene", "Dynamic"))
            property->GetBool(forceOneScene);
        if (forceOneScene || content->GetTypeInfo()->GetName() != "CPopUpContent")
            return false;
    }
    CloseContent();
    return true;
}

void CZoomScene::ReturnContents() {
    std::shared_ptr<CZoomContent> current = m_current.lock();
    for (CHierarchyObjectIterator it(GetSelfObject()); std::shared_ptr<IHierarchyObject> object = it.Current();
         it.Advance()) {
        if (auto content = SceneCast<CZoomContent>(object))
            content->SetVisible(false);
    }
    if (current)
        CloseContent();
}

} // namespace Orvex
