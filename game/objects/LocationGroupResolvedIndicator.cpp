#include "game/objects/LocationGroupResolvedIndicator.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"
#include "game/objects/HierarchyPointer.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHierarchyPointer, 0) { b.Field("Target", &CHierarchyPointer::m_target); }

ORVEX_REGISTER_CLASS(CLocationGroupResolvedIndicator, 0) {
    b.Field("indicate", &CLocationGroupResolvedIndicator::m_indicate).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnNoActionsFound");
    b.Event("Events", "OnActionsFound");
}

void CLocationGroupResolvedIndicator::OnLoaded() {
    CPanel::OnLoaded();
    m_groups.clear();
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> group = GetChild(i);
        std::vector<reference_ptr<CProject_Hierarchy>>& entries = m_groups.emplace_back();
        for (int j = 0; group && j < group->GetChildCount(); ++j)
            if (std::shared_ptr<CHierarchyPointer> pointer = RttiCast<CHierarchyPointer>(group->GetChild(j)))
                entries.push_back(pointer->m_target);
    }
}

void CLocationGroupResolvedIndicator::DetachFromHierarchy() {
    CPanel::DetachFromHierarchy();
    m_groups.clear();
}

void CLocationGroupResolvedIndicator::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!GetProject())
        return;
    m_timer -= timeStep;
    if (m_timer >= 0.0f)
        return;
    m_timer = kCheckInterval;
    Check();
}

void CLocationGroupResolvedIndicator::Check() {
    std::shared_ptr<CProject> project = GetProject();
    auto own = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    const auto loaded = [&](const reference_ptr<CProject_Hierarchy>& entry) {
        return project->GetHierarchyForEntry(entry.lock());
    };
    // The first group that holds the indicator's own scene.
    const std::vector<reference_ptr<CProject_Hierarchy>>* group = nullptr;
    for (size_t i = 0; i < m_groups.size() && !group; ++i) {
        for (const auto& entry : m_groups[i]) {
            std::shared_ptr<CHierarchy> scene = loaded(entry);
            if (scene && own && scene->GetId() == own->GetId()) {
                group = &m_groups[i];
                break;
            }
        }
    }
    // A scene in none of the groups is not known to be done: it counts as
    // one with things left, so nothing is claimed to be resolved there (the
    // groups need not name every place the indicator travels to with the
    // HUD, and places whose things to do lie in scenes not loaded yet could
    // not be judged anyway).
    bool actionsFound = !group;
    if (group) {
        std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance();
        if (!hints)
            return;
        // A copy: the search may run scripts.
        const std::vector<reference_ptr<CProject_Hierarchy>> entries = *group;
        for (const auto& entry : entries) {
            std::shared_ptr<CHierarchy> scene = loaded(entry);
            if (scene && hints->HasHintTargetsIn(scene)) {
                actionsFound = true;
                break;
            }
        }
    }
    if (actionsFound != m_indicate)
        return;
    const bool wasResolved = m_indicate;
    m_indicate = !m_indicate;
    FireEventActions(wasResolved ? "OnActionsFound" : "OnNoActionsFound");
}

} // namespace Orvex
