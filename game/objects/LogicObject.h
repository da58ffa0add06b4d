// CLogicObject: the base of the game's logic objects (location enter and
// leave, readiness, click and close-up hooks); a panel. Actions find the
// logic object that owns them by walking up to the nearest one.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "game/objects/ILogicObject.h"
#include "gui/widgets/Panel.h"

#include <memory>

namespace Orvex {

class CLogicObject : public CPanel, public ILogicObject {
    ORVEX_CLASS(CLogicObject, CPanel)
public:
    // A plain logic object is never ready; game objects answer their way.
    bool IsReady() override { return false; }
    // Zoom contents honour the override (ZoomContent.h); it is a plain
    // run-time switch elsewhere.
    bool GetActiveOverride() const override { return m_activeOverride; }
    void SetActiveOverride(bool on) override { m_activeOverride = on; }

    // Posts {value, target, kind, extra} to the project's achievements part
    // (see CHierarchyObject::PostProjectEvent).
    void PostProjectEventTo(int32_t kind, int32_t extra, int32_t value, const std::shared_ptr<IHierarchyObject>& target,
                            float delay) {
        PostProjectRecord(SProjectEventRecord(value, extra, kind, SceneCast<CHierarchyObject>(target)), delay);
    }
    using CHierarchyObject::PostProjectEventTo;

private:
    bool m_activeOverride = false;
};

} // namespace Orvex
