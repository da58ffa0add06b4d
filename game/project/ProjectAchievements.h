// CProject_Achievements: the project part that owns the game's achievements
// at run time; scene objects post their game events to it.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "game/project/ProjectParts.h"

namespace Orvex {

class CProject_Achievements : public CProject_Hierarchy {
    ORVEX_CLASS(CProject_Achievements, CProject_Hierarchy)
public:
    // Queues the record in the part's timed-event queue; a record without a
    // delay of its own waits the game content's default delay.
    virtual void PostEvent(const SProjectEventRecord& record) {}
    // The per-frame step: hands the queued records to the achievements.
    virtual void Step() {}
};

} // namespace Orvex
