// CPlayCursorAnimationAction: plays a scenario as a pointer animation.
//
// A start hides the system pointer (cursor layer 13), shows "Cursor
// Following widget" at the pointer (every frame with "Follow the cursor",
// never while the player handles an item), keeps the screen's widgets from
// taking input ("Block screen": "CWidget" blocked on filter layer 7),
// forbids dropping a held item ("Block Item Drop") and gives the "Affected
// Objects" input setting 12. The scenario's "OnEnd" calls the script method
// "ShowCursor", which undoes all of it; so does leaving or losing the
// action's hierarchy mid-run, so that nothing stays blocked.
//
// A start while running keeps the input settings saved by the first start
// and the one "OnEnd" connection.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class CScenario;
class CWidget;

class CPlayCursorAnimationAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlayCursorAnimationAction, CActionLogic)
public:
    static constexpr uint32_t kReverseAnimationBit = 0x2;
    // The cursor layer that hides the pointer during a run.
    static constexpr int32_t kCursorLayer = 13;
    // The active-widgets filter layer of "Block screen".
    static constexpr int32_t kFilterLayer = 7;
    // The input setting of the "Affected Objects" during a run.
    static constexpr int32_t kRunInputMode = 12;
    // A 2-D object's default input setting, saved for an object that was
    // not there at the start.
    static constexpr int32_t kDefaultInputMode = 7;
    // The inventory state in which the widget follows a selected item.
    static constexpr int32_t kFollowingInteractionState = 1;

    ~CPlayCursorAnimationAction() override;

    bool DoAction() override;
    // The scenario's start and end lists report; nothing else changes.
    bool Probe() override;
    void Update(float timeStep) override;
    // A run in progress ends when the hierarchy is left or the action
    // leaves it.
    void OnLeave() override;
    void DetachFromHierarchy() override;

    // Ends a run: pointer, widget, blocks and input settings come back.
    virtual void ShowCursor();

    bool IsPlaying() const { return m_playing; }
    bool GetReverseAnimation() const { return (GetCustomWord() & kReverseAnimationBit) != 0; }

    reference_ptr<CScenario> m_target;
    reference_ptr<CWidget> m_followingWidget;
    bool m_followCursor = false;
    bool m_blockItemDrop = false;
    bool m_blockScreen = true;
    std::vector<reference_ptr<CHierarchyObject2D>> m_affectedObjects;
    bool m_playing = false;
    // The "Affected Objects"' input settings from before the run.
    std::vector<int32_t> m_savedInputModes;

private:
    // Puts the following widget at the pointer unless an item is handled.
    void PlaceFollowingWidget(CWidget& widget);
    // The run's settings outside the hierarchy: pointer, drops, filter.
    void ReleaseServices();
};

} // namespace Orvex
