// CProject: the fast-forward through hints. A scripted action asks for it
// (RequestFastForward); every frame then performs the last of the hint
// system's next actions until the action's stop conditions hold, the game
// content or the HUD goes, or the hint system has offered nothing for more
// than kMaxFailures frames in a row. While it runs the frame skips the
// input reset and the dialog step, the render step draws only "With
// Resources", switches neither activate nor save, and sounds stay silent.
#include "game/project/Project.h"

#include "game/hints/IHintSystem.h"
#include "game/objects/IGameMap.h"
#include "game/objects/IGameObject.h"
#include "game/objects/IHUD.h"
#include "game/zoom/IZoomScene.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/VisibleObject.h"

#include <vector>

namespace Orvex {

namespace ProjectFastForwardCpp {
namespace {

// Frames in a row without an action after which a run ends.
constexpr int32_t kMaxFailures = 10;
// The hierarchy's state code for a fast-forward step.
constexpr int32_t kFastForwardState = 8;

// Uses the hinted object with the hinted item, or clicks it.
void UseObject(const SHintAction& action) {
    if (auto object = std::dynamic_pointer_cast<IGameObject>(action.object))
        object->Use(std::dynamic_pointer_cast<CHierarchyObject>(action.item));
}

// A hinted game map refreshes itself.
void RefreshMap(const std::shared_ptr<IHierarchyObject>& object) {
    if (auto map = std::dynamic_pointer_cast<IGameMap>(object))
        map->RefreshMap();
}

} // namespace
} // namespace ProjectFastForwardCpp

bool CProject::RequestFastForward(const std::shared_ptr<IHierarchyObject>& requester, bool withResources) {
    m_fastForwardAction = requester;
    m_fastForwardWithResources = withResources ? 1 : 0;
    m_fastForwardPending = 1;
    // A new run counts its own failures.
    m_fastForwardFailures = 0;
    return true;
}

void CProject::EndFastForward() {
    m_fastForwardPending = 0;
    if (m_currentHierarchy)
        m_currentHierarchy->Activate();
}

bool CProject::FastForwardStep() {
    namespace FF = ProjectFastForwardCpp;
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    if (!hud || !m_gameContent) {
        EndFastForward();
        return false;
    }
    auto requester = std::dynamic_pointer_cast<IFastForwardRequester>(m_fastForwardAction.lock());
    if (requester && requester->AreStopConditionsMet()) {
        m_fastForwardAction.reset();
        EndFastForward();
        return false;
    }
    std::vector<SHintAction> actions;
    if (hud->IsAvailable())
        if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
            hints->CollectNextActions(actions);
    if (actions.empty()) {
        if (m_currentHierarchy)
            m_currentHierarchy->FinishAllMotions(FF::kFastForwardState);
        if (++m_fastForwardFailures > FF::kMaxFailures) {
            EndFastForward();
            return false;
        }
        return true;
    }
    m_fastForwardFailures = 0;
    const SHintAction& action = actions.back();
    switch (action.kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
        FF::UseObject(action);
        break;
    case HINT_ACTION_ACTIVATE:
        if (auto object = std::dynamic_pointer_cast<IGameObject>(action.object))
            object->Activate();
        break;
    case HINT_ACTION_CLOSE_ZOOM:
        if (std::shared_ptr<IZoomScene> zoom = IZoomScene::GetActive())
            if (auto content = std::dynamic_pointer_cast<CVisibleObject>(zoom->GetCurrentOpenContent()))
                content->Hide();
        break;
    case HINT_ACTION_MAP:
        FF::RefreshMap(action.object);
        break;
    default:
        EndFastForward();
        break;
    }
    return m_fastForwardPending != 0;
}

} // namespace Orvex
