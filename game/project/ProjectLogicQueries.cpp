// CProject: what the actions and conditions ask of the running project
// through IProject.
#include "game/project/Project.h"

#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace ProjectLogicQueriesCpp {
namespace {

// Game content type answered without a current game content.
constexpr int32_t kNoGameContent = 4;

IProject* CastToInterface(CProject& project) { return &project; }

[[maybe_unused]] const bool g_castRegistered = (ProjectInterfaceCastSlot() = &CastToInterface, true);

} // namespace
} // namespace ProjectLogicQueriesCpp

int32_t CProject::GetGameContentType() const {
    return m_gameContent ? m_gameContent->GetContentType() : ProjectLogicQueriesCpp::kNoGameContent;
}

bool CProject::FinishGameContent() {
    if (!m_gameContent)
        return false;
    m_gameContent->FinishGame();
    return true;
}

} // namespace Orvex
