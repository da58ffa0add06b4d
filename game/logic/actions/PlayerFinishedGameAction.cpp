/*
 * Closes a content part in a fixed order: unlock flags, post the event, finish the content, delete
 * its saved game. A missing prerequisite ends the run at that point with false.
 */
#include "game/logic/actions/PlayerFinishedGameAction.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"

namespace Orvex {

ORVEX_REGISTER_ACTION(CPlayerFinishedGameAction) {
    b.Field("Enable CE Content", &CPlayerFinishedGameAction::m_enableCEContent);
    b.Field("Enable Extras", &CPlayerFinishedGameAction::m_enableExtras);
}

bool CPlayerFinishedGameAction::DoAction() {
    std::shared_ptr<IProfileManager> profiles = GetLogicProfileManager();
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    if (!profile)
        return false;
    if (m_enableCEContent)
        profile->EnableCEContent();
    if (m_enableExtras)
        profile->EnableExtras();
    // Without a time of its own: the queue stamps the play time, which the
    // finish below sets back to 0.
    PostProjectEventTo(GAME_EVENT_FINISH, GAME_SUBJECT_GAME, std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                       -1.0f);
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    if (!project || !project->HasGameContent())
        return false;
    // The type is read before the content is finished, so the deletion below does not depend on
    // what FinishGameContent leaves behind.
    const int32_t kind = project->GetGameContentType();
    project->FinishGameContent();
    // The manager cannot be null here, because the profile tested above came from it.
    return profiles->DeleteSavedGame(profile, kind);
}

} // namespace Orvex
