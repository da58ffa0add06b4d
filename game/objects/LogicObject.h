// CLogicObject: the base of the game's logic objects (location enter and
// leave, readiness, click and close-up hooks); a panel.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CLogicObject : public CPanel {
public:
    // Posts {value, target, kind, extra} to the project's achievements part
    // (see CHierarchyObject::PostProjectEvent).
    void PostProjectEventTo(int32_t kind, int32_t extra, int32_t value, const std::shared_ptr<IHierarchyObject>& target,
                            float delay) {
        PostProjectRecord(SProjectEventRecord(value, extra, kind, SceneCast<CHierarchyObject>(target)), delay);
    }
    using CHierarchyObject::PostProjectEventTo;
};

} // namespace Orvex
