/*
 * Plays a scenario in place of the system pointer and undoes the side effects when it ends.
 * DoAction changes the cursor layer, drop permission, widgets filter and input modes, and
 * m_playing marks that these changes are outstanding. Update moves the widget meanwhile. OnEnd,
 * OnLeave and DetachFromHierarchy meet in ShowCursor, which clears m_playing and restores the
 * state; the destructor gives back only the services. Inventory, cursor and input service are
 * looked up at each use, and the part that needs an absent one is skipped.
 */
#include "game/logic/actions/CursorAnimationAction.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/IInventory.h"
#include "gui/widgets/Widget.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

namespace CursorAnimationActionFile {
namespace {

const char* const kShowCursor = "ShowCursor";

std::shared_ptr<CNewInput> InputService() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
}

std::shared_ptr<ICursor> CursorService() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// The filter of the widgets input manager; empty without input service.
CActiveWidgetsFilter* WidgetsFilter() {
    std::shared_ptr<CNewInput> input = InputService();
    std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    // A borrowed pointer into the manager: callers use it at once and do not store it.
    return manager ? &manager->GetFilter() : nullptr;
}

// Whether the player holds an item the following widget must not chase.
bool IsHandlingItem() {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    // With an item selected, the widget stays where it is unless the interaction state is 1;
    // without an inventory or a selected item nothing holds it back.
    return inventory && inventory->GetSelectedItem() &&
           inventory->GetInteractionState() != CPlayCursorAnimationAction::kFollowingInteractionState;
}

void SetDropAllowed(bool allowed) {
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance())
        inventory->SetPlayerCanDropItem(allowed);
}

} // namespace
} // namespace CursorAnimationActionFile

using namespace CursorAnimationActionFile;

ORVEX_REGISTER_ACTION(CPlayCursorAnimationAction) {
    using C = CPlayCursorAnimationAction;
    b.Field("Target", &C::m_target);
    b.Field("Cursor Following widget", &C::m_followingWidget);
    b.Field("Follow the cursor", &C::m_followCursor);
    b.Field("Block Item Drop", &C::m_blockItemDrop);
    b.Field("Block screen", &C::m_blockScreen);
    b.Flag("Reverse Animation", &C::m_customWord, C::kReverseAnimationBit);
    b.Field("Affected Objects", &C::m_affectedObjects);
    b.Field("Playing", &C::m_playing).Flags(FIELDFLAG_MARKED);
    b.Method(kShowCursor, &C::ShowCursor);
}

CPlayCursorAnimationAction::~CPlayCursorAnimationAction() {
    // The objects may be gone with the action; the services are not.
    if (m_playing)
        ReleaseServices();
}

// --- start ---------------------------------------------------------------------------------------

bool CPlayCursorAnimationAction::DoAction() {
    std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    // Read before m_playing is set below, as it decides whether saved input modes may be
    // overwritten.
    const bool restart = m_playing;
    if (std::shared_ptr<ICursor> cursor = CursorService())
        cursor->SetLayerEnabled(kCursorLayer, false);
    scenario->ConnectTriggerOnce("OnEnd", GetSelfObject(), kShowCursor);
    if (GetReverseAnimation())
        scenario->PlayBackward();
    else
        scenario->PlayForward();
    m_playing = true;

    if (std::shared_ptr<CWidget> widget = m_followingWidget.lock()) {
        widget->Show();
        PlaceFollowingWidget(*widget);
    }
    if (m_blockItemDrop)
        SetDropAllowed(false);
    if (m_blockScreen) {
        if (CActiveWidgetsFilter* filter = WidgetsFilter())
            filter->AddBlockedClass("CWidget", kFilterLayer);
    }

    // A second start must not save the run's own setting as the one to
    // restore.
    m_savedInputModes.resize(m_affectedObjects.size(), kDefaultInputMode);
    for (size_t i = 0; i < m_affectedObjects.size(); ++i) {
        std::shared_ptr<CHierarchyObject2D> object = m_affectedObjects[i].lock();
        if (!object)
            continue;
        // Example: an object with mode 3 is saved as 3 and set to 12. A second start during the
        // run finds 12 and leaves the 3 alone; had something set the mode to 5 in between, 5 would
        // be saved instead. On a fresh start even a mode of 12 is saved, since it is then the
        // object's own.
        if (!restart || object->GetInputMode() != kRunInputMode)
            m_savedInputModes[i] = object->GetInputMode();
        object->SetInputMode(kRunInputMode);
    }
    return true;
}

bool CPlayCursorAnimationAction::Probe() {
    std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    scenario->FireStartAndEndEvents();
    return true;
}

void CPlayCursorAnimationAction::PlaceFollowingWidget(CWidget& widget) {
    if (IsHandlingItem())
        return;
    if (std::shared_ptr<CNewInput> input = InputService())
        widget.SetPosition(input->GetPointerPosition());
}

void CPlayCursorAnimationAction::Update(float timeStep) {
    CActionLogic::Update(timeStep);
    // Without following, the widget stays where the start placed it.
    if (!m_playing || !m_followCursor)
        return;
    if (std::shared_ptr<CWidget> widget = m_followingWidget.lock())
        PlaceFollowingWidget(*widget);
}

// --- end -----------------------------------------------------------------------------------------

void CPlayCursorAnimationAction::ReleaseServices() {
    if (std::shared_ptr<ICursor> cursor = CursorService())
        cursor->RemoveLayer(kCursorLayer);
    // The flags themselves tell what to undo, so this one and m_blockScreen have to keep their
    // values from the start of a run to its end.
    if (m_blockItemDrop)
        SetDropAllowed(true);
    if (m_blockScreen) {
        if (CActiveWidgetsFilter* filter = WidgetsFilter())
            filter->ClearEntry(kFilterLayer);
    }
}

void CPlayCursorAnimationAction::ShowCursor() {
    // An "OnEnd" of a scenario played by other means ends no run of ours.
    if (!m_playing)
        return;
    // Cleared before anything is restored, so a further call from OnEnd, OnLeave or
    // DetachFromHierarchy returns at once and the destructor does not release the services a
    // second time.
    m_playing = false;
    if (std::shared_ptr<CWidget> widget = m_followingWidget.lock())
        widget->Hide();
    ReleaseServices();
    // Modes and objects pair by index; the smaller size guards against a list that was changed
    // after the start.
    const size_t count = std::min(m_affectedObjects.size(), m_savedInputModes.size());
    for (size_t i = 0; i < count; ++i) {
        if (std::shared_ptr<CHierarchyObject2D> object = m_affectedObjects[i].lock())
            object->SetInputMode(m_savedInputModes[i]);
    }
}

void CPlayCursorAnimationAction::OnLeave() {
    CActionLogic::OnLeave();
    ShowCursor();
}

void CPlayCursorAnimationAction::DetachFromHierarchy() {
    // Ends the run before the base class detaches the action, while it is still attached.
    ShowCursor();
    CActionLogic::DetachFromHierarchy();
}

} // namespace Orvex
