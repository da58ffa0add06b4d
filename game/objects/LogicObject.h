// CLogicObject: the base of every object of a location that takes part in
// the game's logic; a panel.
//
// Enter and leave. Each enter runs "OnEnter"; while the first enter/leave is
// pending (bit 10 of the flags word, the reflected flag "FirstEnterLeave",
// set by the constructor) an enter first marks the owning hierarchy visited
// and runs "OnFirstEnter". The bit is cleared only by the first leave, which
// runs "OnFirstLeave" before "OnLeave": an object entered twice before it
// was left runs "OnFirstEnter" twice. The flag is saved with the hierarchy,
// and an object read back with it clear marks its hierarchy visited again
// without running any list.
//
// The operations below are hooks for the objects the player interacts with
// (game objects, zoom contents, mini-games); the base does nothing and is
// never ready. Actions find the logic object that owns them by walking up to
// the nearest one.
#pragma once

#include "core/engine/ProjectEventRecord.h"
#include "game/objects/ILogicObject.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CLogicObject : public CPanel, public ILogicObject {
    ORVEX_CLASS(CLogicObject, CPanel)
public:
    // The first enter/leave is pending ("FirstEnterLeave").
    static constexpr uint32_t kFirstEnterLeaveBit = 0x400;

    CLogicObject();
    ~CLogicObject() override;

    // --- new operations -----------------------------------------------------------------
    // A plain logic object is never ready; game objects answer their way.
    bool IsReady() override { return false; }
    // True when the nearest zoom content at or above the object is the one
    // the active zoom scene has open and that content is ready (shown).
    bool IsCurrentOfOwner() override;
    // The click reaction of interactive objects, called by their click
    // handler.
    virtual void HandleClick() {}
    // The item-drop reaction ("UseOnObject" for the classes that publish
    // it); receives the dropped item.
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override {}
    // Hooks of objects with an opened state (mini-games).
    virtual void Open() {}
    virtual void Close() {}
    virtual bool IsOpened() { return false; }
    // The zoom content that holds the object has opened / has closed
    // (mini-games start and stop here); nothing in the base.
    virtual void OnZoomOpened() {}
    virtual void OnZoomClosed() {}

    // --- overrides ------------------------------------------------------------------------
    void OnEnter() override;
    void OnLeave() override;
    void OnLoaded() override;

    // Zoom contents honour the override (ZoomContent.h); it is a plain
    // run-time switch elsewhere.
    bool GetActiveOverride() const override { return m_activeOverride; }
    void SetActiveOverride(bool on) override { m_activeOverride = on; }

    bool IsFirstEnterLeavePending() const { return (GetCustomWord() & kFirstEnterLeaveBit) != 0; }

    // Posts {value, target, kind, extra} to the project's achievements part
    // (see CHierarchyObject::PostProjectEvent).
    void PostProjectEventTo(int32_t kind, int32_t extra, int32_t value, const std::shared_ptr<IHierarchyObject>& target,
                            float delay) {
        PostProjectRecord(SProjectEventRecord(value, extra, kind, SceneCast<CHierarchyObject>(target)), delay);
    }
    using CHierarchyObject::PostProjectEventTo;

    static FieldRef s_firstEnterLeaveField;

protected:
    // Marks the owning hierarchy visited; nothing without one.
    void MarkHierarchyVisited();

private:
    bool m_activeOverride = false;
};

} // namespace Orvex
