// The achievement container as the project's achievements part sees it: it
// judges the game events and re-reads the achievements' state when the user
// changed. The container registers itself with the part
// (CProject_Achievements::SetContainer) when it is attached to a hierarchy.
#pragma once

namespace Orvex {

struct SProjectEventRecord;

class IAchievementContainer {
public:
    virtual ~IAchievementContainer() = default;
    // True when an achievement changed because of the event.
    virtual bool HandleEvent(const SProjectEventRecord& event) = 0;
    // Hands every achievement's progress to the services, and takes it back
    // from them.
    virtual void PushProgressToServices() = 0;
    virtual void PullProgressFromServices() = 0;
};

} // namespace Orvex
