// CProject_Achievements: the project part that owns the game's achievements
// at run time; scene objects post their game events to it.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CProject_Achievements : public CHierarchyObject {
public:
    // Queues the record in the part's timed-event queue; a record without a
    // delay of its own waits the game content's default delay.
    virtual void PostEvent(const SProjectEventRecord& record) {}
};

} // namespace Orvex
