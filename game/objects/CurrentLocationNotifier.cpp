/*
 * Watches the parent's visibility from Update and sets the button's own visibility when the parent
 * appears. Refresh resolves the entry to its loaded hierarchy and compares that with the hierarchy
 * the button lives in.
 */
#include "game/objects/CurrentLocationNotifier.h"

#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCurrentLocationNotifier, 0) {
    b.Field("Hierarchy", &CCurrentLocationNotifier::m_hierarchyEntry).Desc("Select a Hierarchy object.");
}

CCurrentLocationNotifier::CCurrentLocationNotifier() = default;

CCurrentLocationNotifier::~CCurrentLocationNotifier() = default;

void CCurrentLocationNotifier::Update(float timeStep) {
    CButton::Update(timeStep);
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    const bool visible = parent && parent->IsVisibleInHierarchy();
    // The stored flag starts as false, so a parent already visible at the first update also
    // triggers a refresh; while it stays visible no further one follows.
    if (visible && !m_lastParentVisible)
        Refresh();
    m_lastParentVisible = visible;
}

void CCurrentLocationNotifier::Refresh() {
    std::shared_ptr<CProject_Hierarchy> entry = m_hierarchyEntry.lock();
    std::shared_ptr<CProject> project = entry ? entry->GetProject() : nullptr;
    std::shared_ptr<CHierarchy> loaded = project ? project->GetHierarchyForEntry(entry) : nullptr;
    if (!loaded)
        return;
    std::shared_ptr<CHierarchy> own = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // The hierarchies are matched by id. A button without a CHierarchy of its own is hidden.
    SetVisible(own && loaded->GetId() == own->GetId());
}

} // namespace Orvex
