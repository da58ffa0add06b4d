/*
 * Shows a tutorial when its conditions hold and, while it runs, limits widget input to its
 * targets, its own widgets and the skip button. Update leads to ShowTutorial, which fades in and
 * calls ActivateTutorial to fill the filter and connect click triggers. The triggers come back as
 * TargetClicked or SkipTutorial. HideTutorial starts the fade-out and AfterFadeOut lifts the
 * restriction and reports commit or rollback. The filter category and the running tutorial are
 * shared by all tutorials, so each activation has to be matched by a deactivation.
 */
#include "game/objects/TutorialObject.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/logic/GameQueries.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"
#include "gui/widgets/Checkbox.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

namespace Orvex {

namespace TutorialObjectFile {
namespace {

// The position in this table is the index in m_targets: entry 0 belongs to the first target. The
// table needs exactly kClickEventCount names, because FireTargetEvent checks its index against
// that count alone.
const char* const kClickEvents[CTutorialObject::kClickEventCount] = {
    "OnClickTarget1", "OnClickTarget2", "OnClickTarget3", "OnClickTarget4",
    "OnClickTarget5", "OnClickTarget6", "OnClickTarget7", "OnClickTarget8",
};
const char* const kTargetAliases[CTutorialObject::kClickEventCount] = {
    "Target1", "Target2", "Target3", "Target4", "Target5", "Target6", "Target7", "Target8",
};
const char* const kOnClick = "OnClick";
const char* const kOnCheckboxToggled = "OnCheckboxToggled";
// This name and the next are used both to register the methods and to connect the triggers, so the
// two sides cannot drift apart.
const char* const kTargetClicked = "TargetClicked";
const char* const kSkipTutorial = "SkipTutorial";
const char* const kActivateConditions = "Activate Conditions";
// The duration the scene takes to reach the zooming rectangle.
constexpr float kZoomingRectangleTime = 1.0f;

// Filled during class registration and read by FindExtraProperty to answer for the target aliases.
FieldRef s_targetsField;

// Lets every widget below the object through the tutorial's category.
void AllowDescendantWidgets(CActiveWidgetsFilter& filter, const IHierarchyObject& object) {
    for (int i = 0; i < object.GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = object.GetChild(i);
        if (!child)
            continue;
        // A child that is no widget gets no entry itself, but its descendants are still visited
        // below.
        if (SceneCast<CWidget>(child))
            filter.AddAllowedObject(child, WIDGET_CATEGORY_TUTORIAL);
        AllowDescendantWidgets(filter, *child);
    }
}

} // namespace
} // namespace TutorialObjectFile

ORVEX_REGISTER_CLASS(CTutorialObject, 0) {
    using C = CTutorialObject;
    namespace F = TutorialObjectFile;
    for (const char* event : F::kClickEvents)
        b.Event("Events", event);
    b.Field("Targets", &C::m_targets).Ref(F::s_targetsField);
    b.Field("Compulsory", &C::m_compulsory);
    b.Field("Skip button", &C::m_skipButton);
    b.Field("All conditions must be true", &C::m_allConditions);
    b.Field("Fade Time", &C::m_fadeTime);
    b.Field("HO labels are targets", &C::m_hoLabelsAreTargets);
    b.Field("ZoomingRectangle for tutorial", &C::m_zoomingRectangle);
    b.Field("Tutorial finished", &C::m_finished);
    b.Event("Events", "OnShow");
    b.Event("Events", "OnHide");
    b.Event("Events", "OnCommit");
    b.Event("Events", "OnRollBack");
    b.ConditionList("", F::kActivateConditions);
    b.Method(F::kTargetClicked, &C::TargetClicked);
    b.Method(F::kSkipTutorial, &C::SkipTutorial);
    b.Method("SetTutorialAsNotCompulsory", &C::SetTutorialAsNotCompulsory);
}

CTutorialObject::CTutorialObject() = default;

CTutorialObject::~CTutorialObject() = default;

// --- helpers ---------------------------------------------------------------------------------------

std::shared_ptr<CWidget> CTutorialObject::InputWidgetOf(const std::shared_ptr<CWidget>& target) {
    // A target that holds an item is represented by that item. Connecting, disconnecting and
    // recognising a sender all use this mapping; if one of them used the plain target, clicks on
    // the item would not be matched.
    if (target && target->HasItem())
        return target->GetItem();
    return target;
}

CActiveWidgetsFilter* CTutorialObject::Filter() {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    // The pointer belongs to the input manager and is null without one; callers test it and carry
    // on with their other steps.
    return manager ? &manager->GetFilter() : nullptr;
}

bool CTutorialObject::IsEditing() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<CTutorialObject> CTutorialObject::GetSelfTutorial() const {
    return std::static_pointer_cast<CTutorialObject>(GetSelfObject());
}

// --- showing and hiding ------------------------------------------------------------------------------

bool CTutorialObject::ShouldShowTutorial() const {
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    // Fast-forwarding is tested first and so suppresses even a compulsory tutorial.
    if (project && project->IsFastForwarding())
        return false;
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // Without an active profile only a compulsory tutorial is shown.
    return (profile && profile->IsTutorialEnabled()) || m_compulsory;
}

void CTutorialObject::ShowTutorial() {
    if (IsVisibleFlagSet())
        return;
    if (!ShouldShowTutorial()) {
        // A tutorial that may not be shown counts as finished, so Update stops testing its
        // conditions. None of its events run on this path.
        m_finished = true;
        ApplyZoomingRectangle(false);
        return;
    }
    FadeIn(m_fadeTime);
    // The restriction is in place before the "OnShow" actions run.
    ActivateTutorial();
    FireEventActions("OnShow");
}

void CTutorialObject::HideTutorial(bool finished) {
    // Targets are disconnected before the fade, so clicks during the fade-out no longer run target
    // events. The input restriction itself stays until AfterFadeOut.
    DisconnectTargets();
    if (IsVisibleFlagSet())
        FadeOut(m_fadeTime);
    // With false the tutorial stays unfinished, and Update can show it again once it is hidden and
    // its conditions hold.
    if (finished) {
        m_finished = true;
        ApplyZoomingRectangle(false);
    }
}

void CTutorialObject::AfterFadeOut() {
    // Input is released before the events run, so their actions find the restriction gone and no
    // tutorial running.
    DeactivateTutorial();
    FireEventActions("OnHide");
    // The finished flag picks the outcome: "OnCommit" for a completed or skipped tutorial,
    // "OnRollBack" for one that was merely hidden.
    FireEventActions(m_finished ? "OnCommit" : "OnRollBack");
}

// --- the input restriction ---------------------------------------------------------------------------

void CTutorialObject::ActivateTutorial() {
    namespace F = TutorialObjectFile;
    CActiveWidgetsFilter* filter = Filter();
    if (filter) {
        // Starts from an empty entry, so nothing allowed by an earlier activation remains. Widgets
        // are then blocked as a class and the exceptions are added one by one.
        filter->ClearEntry(WIDGET_CATEGORY_TUTORIAL);
        filter->AddBlockedClass("CWidget", WIDGET_CATEGORY_TUTORIAL);
    }
    for (const reference_ptr<CWidget>& reference : m_targets) {
        // Targets that do not resolve at this moment are left out; they are looked up again only
        // at the next activation.
        std::shared_ptr<CWidget> widget = InputWidgetOf(reference.lock());
        if (!widget)
            continue;
        if (filter)
            filter->AddAllowedObject(widget, WIDGET_CATEGORY_TUTORIAL);
        ConnectTarget(widget);
    }
    // The tutorial's own arrows, texts and buttons (the tutorial itself
    // takes no input).
    if (filter)
        F::AllowDescendantWidgets(*filter, *this);
    // Lets the item labels of the current hidden-object instance through as well. They are only
    // allowed here, not connected, so clicking one runs no target event.
    if (m_hoLabelsAreTargets) {
        std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive();
        std::shared_ptr<IHOInstance> instance = inventory ? inventory->GetCurrentInstance() : nullptr;
        if (instance)
            instance->AllowItemLabels(WIDGET_CATEGORY_TUTORIAL);
    }
    if (std::shared_ptr<CWidget> skip = m_skipButton.lock()) {
        if (filter) {
            filter->AddAllowedObject(skip, WIDGET_CATEGORY_TUTORIAL);
            filter->AddGestureExemptObject(skip, WIDGET_CATEGORY_TUTORIAL);
        }
        // A checkbox reports a toggle instead of a click, so the trigger has to be chosen by the
        // button's class. Both lead to SkipTutorial, which tells them apart again by the sender.
        const bool checkbox = SceneCast<CCheckbox>(skip) != nullptr;
        skip->ConnectTriggerOnce(checkbox ? F::kOnCheckboxToggled : F::kOnClick, GetSelfObject(), F::kSkipTutorial);
    }
    // From here on DetachFromHierarchy recognises this object as the running tutorial and cleans
    // up after it.
    ITutorialObject::SetRunning(GetSelfTutorial());
    ApplyZoomingRectangle(true);
}

void CTutorialObject::DeactivateTutorial() {
    if (CActiveWidgetsFilter* filter = Filter())
        filter->ClearEntry(WIDGET_CATEGORY_TUTORIAL);
    // Needed although HideTutorial has already disconnected: OnLeave and DetachFromHierarchy come
    // here without passing through it.
    DisconnectTargets();
    ITutorialObject::SetRunning(nullptr);
}

void CTutorialObject::ConnectTarget(const std::shared_ptr<CWidget>& widget) {
    if (widget)
        widget->ConnectTriggerOnce(TutorialObjectFile::kOnClick, GetSelfObject(), TutorialObjectFile::kTargetClicked);
}

void CTutorialObject::DisconnectTargets() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    for (const reference_ptr<CWidget>& reference : m_targets) {
        if (std::shared_ptr<CWidget> widget = InputWidgetOf(reference.lock()))
            widget->DisconnectTrigger(TutorialObjectFile::kOnClick, self, TutorialObjectFile::kTargetClicked);
    }
}

void CTutorialObject::ApplyZoomingRectangle(bool apply) {
    std::shared_ptr<CZoomingRectangle> rectangle = m_zoomingRectangle.lock();
    // Does nothing when the reference is unset or the rectangle has no 2D scene. Passing a null
    // rectangle withdraws it from the scene, over the same transition time.
    std::shared_ptr<CBaseScene2D> scene = rectangle ? rectangle->GetScene2D() : nullptr;
    if (scene)
        scene->SetExternalZoomingRectangle(apply ? rectangle : nullptr, TutorialObjectFile::kZoomingRectangleTime);
}

// --- script methods ----------------------------------------------------------------------------------

void CTutorialObject::FireTargetEvent(size_t index) {
    // Targets beyond the eighth are allowed and connected like the others, but a click on them
    // runs no event.
    if (index < static_cast<size_t>(kClickEventCount))
        FireEventActions(TutorialObjectFile::kClickEvents[index]);
}

void CTutorialObject::TargetClicked(const SEventCallInfo& info) {
    std::shared_ptr<CRttiClass> sender = info.sender;
    if (!sender)
        return;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        std::shared_ptr<CWidget> target = m_targets[i].lock();
        // The sender is the widget that was connected, which may be a target's item, so the mapped
        // widget is compared. A click on the third target stops at index 2 and runs
        // "OnClickTarget3". If a widget is listed twice, the first position wins.
        if (target && InputWidgetOf(target) == sender) {
            FireTargetEvent(i);
            return;
        }
    }
}

void CTutorialObject::SkipTutorial(const SEventCallInfo& info) {
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // A checkbox only changes the profile's setting: checked turns tutorials off, unchecked turns
    // them on again. This tutorial stays on screen.
    if (std::shared_ptr<CCheckbox> checkbox = std::dynamic_pointer_cast<CCheckbox>(info.sender)) {
        if (profile)
            profile->SetTutorialEnabled(!checkbox->IsChecked());
        return;
    }
    if (profile)
        profile->SetTutorialEnabled(false);
    // A plain button always closes this tutorial as finished, even without a profile to store the
    // setting in.
    HideTutorial(true);
}

// --- overrides ----------------------------------------------------------------------------------------

void CTutorialObject::Update(float timeStep) {
    CWidget::Update(timeStep);
    // Conditions are evaluated only while this tutorial is hidden and unfinished and no tutorial
    // is active; in the editor it never starts by itself.
    if (IsEditing() || m_finished || IsVisibleFlagSet() || IsTutorialActive())
        return;
    if (EvaluateConditions(TutorialObjectFile::kActivateConditions, m_allConditions))
        ShowTutorial();
}

void CTutorialObject::OnEnter() {
    CWidget::OnEnter();
    // A tutorial that was visible when its location was left gets its restriction and triggers
    // back here. "OnShow" is not run again, since this bypasses ShowTutorial.
    if (IsVisibleFlagSet())
        ActivateTutorial();
}

void CTutorialObject::OnLeave() {
    CWidget::OnLeave();
    // Lifts the restriction while the location is away but keeps the visible flag, which OnEnter
    // relies on. Neither "OnHide" nor an outcome event runs.
    if (IsVisibleFlagSet())
        DeactivateTutorial();
}

void CTutorialObject::DetachFromHierarchy() {
    std::shared_ptr<ITutorialObject> running = ITutorialObject::GetRunning();
    // Only the running tutorial may clean up, because the filter category and the running
    // reference could belong to another one. Casting this to the interface compares pointers of
    // the same base type.
    if (running && running.get() == static_cast<ITutorialObject*>(this))
        DeactivateTutorial();
    CWidget::DetachFromHierarchy();
}

void CTutorialObject::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // Objects read from a file get the same setting in OnLoaded.
    if (!loadedFromFile)
        SetNoInput(true);
}

void CTutorialObject::OnLoaded() {
    CWidget::OnLoaded();
    SetNoInput(true);
}

std::shared_ptr<CClassField> CTutorialObject::FindExtraProperty(const std::string& name, const std::string& group,
                                                                bool& flag) {
    // All eight aliases answer with the one "Targets" field, and only when no group is given;
    // other names go to the base lookup.
    if (group.empty()) {
        for (const char* alias : TutorialObjectFile::kTargetAliases) {
            if (name == alias)
                return TutorialObjectFile::s_targetsField.lock();
        }
    }
    return CWidget::FindExtraProperty(name, group, flag);
}

} // namespace Orvex
