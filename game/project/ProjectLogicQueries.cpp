// CProject: what the actions and conditions ask of the running project
// through IProject, and its fast-forward request.
#include "game/project/Project.h"

#include "game/objects/IHUD.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace ProjectLogicQueriesCpp {
namespace {

// Consecutive steps without a target after which a fast-forward ends.
constexpr int32_t kMaxFruitlessSteps = 10;

// Game content type answered without a current game content.
constexpr int32_t kNoGameContent = 4;

IProject* CastToInterface(CProject& project) { return &project; }

[[maybe_unused]] const bool g_castRegistered = (ProjectInterfaceCastSlot() = &CastToInterface, true);

} // namespace
} // namespace ProjectLogicQueriesCpp

int32_t CProject::GetGameContentType() const
{
    return m_gameContent ? m_gameContent->GetContentType() : ProjectLogicQueriesCpp::kNoGameContent;
}

bool CProject::FinishGameContent()
{
    if (!m_gameContent)
        return false;
    m_gameContent->FinishGame();
    return true;
}

bool CProject::RequestFastForward(const std::shared_ptr<IHierarchyObject>& requester, bool withResources)
{
    m_fastForwardAction = requester;
    m_fastForwardWithResources = withResources ? 1 : 0;
    m_fastForwardPending = 1;
    m_fastForwardFailures = 0;
    return true;
}

bool CProject::StepFastForward()
{
    if (!IHUD::GetInstance() || !m_currentHierarchy)
        return false;
    // A requester that is gone is not asked.
    auto requester = std::dynamic_pointer_cast<IFastForwardRequester>(m_fastForwardAction.lock());
    bool done = requester && requester->AreStopConditionsMet();
    if (!done) {
        // The next useful target comes from the hint system; none is found
        // while there is none to ask.
        done = ++m_fastForwardFailures > ProjectLogicQueriesCpp::kMaxFruitlessSteps;
    }
    if (done) {
        m_fastForwardAction.reset();
        m_fastForwardPending = 0;
        m_fastForwardFailures = 0;
        // The resources the run left out load now.
        m_currentHierarchy->Activate();
    }
    return true;
}

} // namespace Orvex
