// CTutorialObject: an authored widget that teaches the player one step. It
// shows itself when its "Activate Conditions" hold, points at its target
// widgets and, while shown, lets only them (and its own widgets and skip
// control) take pointer input, through the category "TUTORIAL" of the
// active-widgets filter. A click on a target fires that target's event
// ("OnClickTarget1" to "OnClickTarget8"); the event's actions decide when the
// tutorial goes (CHideTutorialAction). It leaves finished ("OnCommit") or
// not ("OnRollBack"): a finished tutorial never shows again, and the flag is
// saved with the hierarchy.
//
// The player may switch tutorials off with the skip control; tutorials
// marked "Compulsory" show anyway, and none shows while the project
// fast-forwards: such a tutorial becomes finished at once, firing nothing.
// At most one tutorial runs at a time (ITutorialObject::IsTutorialActive).
// The tutorial widget itself never takes pointer input ("No Input").
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/ITutorialObject.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CActiveWidgetsFilter;
class CZoomingRectangle;
struct SEventCallInfo;

class CTutorialObject : public CWidget, public ITutorialObject {
    ORVEX_CLASS(CTutorialObject, CWidget)
public:
    // Targets beyond this many fire no event of their own.
    static constexpr int kClickEventCount = 8;

    CTutorialObject();
    ~CTutorialObject() override;

    // Whether a tutorial is running.
    static bool IsTutorialActive() { return ITutorialObject::IsTutorialActive(); }

    // --- new operations -----------------------------------------------------------------
    // Restricts the input to the targets, the tutorial's own widgets, the
    // hidden-object labels on request and the skip control; connects the
    // targets and the skip control; registers as the running tutorial and
    // applies the zooming rectangle.
    virtual void ActivateTutorial();
    // Lifts the restriction, lets the targets go and ends the running
    // registration (whichever tutorial it names). The skip control stays
    // connected.
    virtual void DeactivateTutorial();
    // Connects the widget's "OnClick" to "TargetClicked".
    virtual void ConnectTarget(const std::shared_ptr<CWidget>& widget);
    // Nothing while visible. When the player may not see it: finished at
    // once, zooming rectangle released, no event. Otherwise fades in,
    // activates and fires "OnShow".
    void ShowTutorial() override;
    // Lets the targets go, fades out while visible (the end of the fade
    // deactivates and fires the leave events); with finished, marks it
    // finished and releases the zooming rectangle.
    void HideTutorial(bool finished) override;
    bool IsFinished() const override { return m_finished; }

    // False while the project fast-forwards; otherwise true when the active
    // profile has tutorials on, or the tutorial is compulsory.
    bool ShouldShowTutorial() const;
    // Sets the enclosing 2D scene of "ZoomingRectangle for tutorial" to that
    // rectangle (apply) or back to its own; nothing without one.
    void ApplyZoomingRectangle(bool apply);
    // Disconnects every resolved target (or the widget it stands for).
    void DisconnectTargets();

    // --- script methods ---------------------------------------------------------------------
    // The position in "Targets" of the first resolved target that is the
    // sender (or stands for it) picks the click event; a sender that is no
    // target, or a target from the ninth on, fires none.
    void TargetClicked(const SEventCallInfo& info);
    // A check box sender sets the profile's tutorials to the opposite of its
    // state and keeps the tutorial; any other switches them off and hides
    // the tutorial as finished.
    void SkipTutorial(const SEventCallInfo& info);
    void SetTutorialAsNotCompulsory() { m_compulsory = false; }

    // --- overrides ------------------------------------------------------------------------
    // The widget's update, then, outside the editor, for a tutorial neither
    // finished nor visible while no tutorial runs: shows it when its
    // conditions hold.
    void Update(float timeStep) override;
    // Entering the hierarchy while visible activates again; leaving it
    // deactivates.
    void OnEnter() override;
    void OnLeave() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // "Target1" to "Target8" (without group): the "Targets" list, each read
    // appending its one reference.
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    // Deactivates, fires "OnHide", then "OnCommit" (finished) or "OnRollBack".
    void AfterFadeOut() override;
    // A running tutorial taken out of its hierarchy deactivates first, so
    // that its restriction does not outlive it.
    void DetachFromHierarchy() override;

    std::vector<reference_ptr<CWidget>> m_targets;
    bool m_compulsory = false;
    reference_ptr<CWidget> m_skipButton;
    bool m_allConditions = true;
    float m_fadeTime = 0.25f;
    bool m_hoLabelsAreTargets = false;
    reference_ptr<CZoomingRectangle> m_zoomingRectangle;
    bool m_finished = false;

protected:
    // The widget a target stands for (an inventory item's displayed
    // object), else the target itself.
    static std::shared_ptr<CWidget> InputWidgetOf(const std::shared_ptr<CWidget>& target);
    // The widgets input manager's filter; empty without an input service.
    static CActiveWidgetsFilter* Filter();
    bool IsEditing() const;
    // Fires the click event of the target at the position (0-based), below 8.
    void FireTargetEvent(size_t index);
    std::shared_ptr<CTutorialObject> GetSelfTutorial() const;
};

} // namespace Orvex
