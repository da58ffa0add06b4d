/*
 * Carries a mini-game from set-up through start, pause, skip and finish, and keeps the HUD,
 * inventory, cursor, widget filter and project events in step with it. OnEnter sets the game up
 * and, outside a close-up, opens it; Start makes it active, Stop pauses it, Finish ends it for
 * good. The active, finished and skipped flags decide which calls take effect, so they change
 * before the triggers and actions that may call back. Open and Close show and hide a running game
 * without changing those flags. Update advances the delayed actions that the fade, rotate and move
 * helpers create, then moves the held object and reads keys.
 */
#include "minigames/framework/BaseMinigame.h"

#include "minigames/framework/PieceMoves.h"

#include "core/engine/Lorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "game/objects/Comment.h"
#include "game/objects/HUD.h"
#include "game/project/Console.h"
#include "game/project/IProfileManager.h"
#include "game/project/Project.h"
#include "game/zoom/ZoomContent.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/MinigameObject.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <algorithm>
#include <string>

namespace Orvex {

namespace BaseMinigameFile {
namespace {

const char* const kMinigameStarted = "Minigame started";
const char* const kMinigameStopped = "Minigame stopped";
const char* const kMinigameFinished = "Minigame finished";
const char* const kMinigameSkipped = "Minigame skipped";
// Serves as both the project trigger's name and the name of the method connected to it, so the
// registration, Open and Close must agree on it.
const char* const kOnOpenDialog = "OnOpenDialog";
const char* const kFinishingSound = "Minigame_Finishing";
const char* const kSkippingSound = "Minigame_Skipping";
const char* const kHelpTextProperty = "Help Text";
const char* const kHelpFontKey = "HelpText_MG";
const char* const kNoResetText = "Reset function not implemented in this minigame";
constexpr float kNoResetSeconds = 2.0f;

// Empty when there is no engine root or its input is of another class; callers test the result.
std::shared_ptr<CNewInput> EngineInput() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

std::shared_ptr<ICursor> EngineCursor() { return GetEngineCursor(); }

CActiveWidgetsFilter* EngineFilter() { return GetEngineWidgetsFilter(); }

} // namespace
} // namespace BaseMinigameFile

namespace BMF = BaseMinigameFile;

ORVEX_REGISTER_CLASS(CBaseMinigame, 0) {
    using C = CBaseMinigame;
    b.CurrentGroup("Logic");
    b.Field("Active", &C::m_active).Flags(FIELDFLAG_MARKED);
    b.Field("FirstTimeInitialized", &C::m_firstTimeInitialized).Flags(FIELDFLAG_MARKED);
    b.Field("FirstTimeStarted", &C::m_firstTimeStarted).Flags(FIELDFLAG_MARKED);
    b.Field("Finished", &C::m_finished).Flags(FIELDFLAG_MARKED);
    b.Field("Dont touch HUD", &C::m_dontTouchHUD).Flags(FIELDFLAG_MARKED);
    b.Field("Minigame Time", &C::m_minigameTime);
    b.Field("Minigame Advanced Time", &C::m_advancedTime);
    b.Field("Minigame Expert Time", &C::m_expertTime);
    b.Field(BMF::kHelpTextProperty, &C::m_helpText).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Guidelines popup", &C::m_guidelinesPopup);
    b.Field("ZoomingRectangle for game", &C::m_zoomingRectangle);
    b.Field("Plays mechanics sounds", &C::m_playsMechanicsSounds);
    // These names must match the strings passed to FireEventActions below, otherwise the authored
    // actions are not found.
    for (const char* event : {"OnStart", "OnPaused", "OnSkipped", "OnFinished", "OnShowHint"})
        b.Event("Events", event);
    b.CurrentGroup("");
    b.Method(BMF::kOnOpenDialog, &C::OnOpenDialog);
    b.Trigger<void()>(BMF::kMinigameStarted);
    b.Trigger<void()>(BMF::kMinigameStopped);
    b.Trigger<void()>(BMF::kMinigameFinished);
    b.Trigger<void()>(BMF::kMinigameSkipped);
    // What the actions and other objects call by name.
    b.Method("Start", &C::Start);
    b.Method("Finish", &C::Finish);
    b.Method("Stop", &C::Stop);
    b.Method("TrySkip", &C::TrySkip);
    b.Method("Reset", &C::Reset);
    b.Method("DropHoldObject", &C::DropHoldObject);
}

CBaseMinigame::CBaseMinigame() = default;

CBaseMinigame::~CBaseMinigame() = default;

void CBaseMinigame::PostMinigameEvent(int32_t action, int32_t result) {
    PostProjectEventTo(action, result, GAME_SUBJECT_MINIGAME, GetSelfObject(), -1.0f);
}

// --- life cycle ------------------------------------------------------------------------------------

void CBaseMinigame::EnsureSetUp() {
    // Start and OnEnter both come here, and whichever is first does the work. A finished game is
    // not set up again.
    if (m_finished || m_setUpDone)
        return;
    // SetUpGame runs while the first-time flag still has its old value, so it can tell a first
    // set-up from a repeated one. The done flag rises only after it returns, so a set-up must not
    // call Start on its own object: that would enter SetUpGame again.
    SetUpGame();
    m_firstTimeInitialized = false;
    m_setUpDone = true;
}

void CBaseMinigame::Start() {
    if (IsHierarchyEdited() || m_active || m_finished)
        return;
    EnsureSetUp();
    // Raised before StartGame, so a second Start from the game's code, the trigger or the actions
    // stops at the guard above.
    m_active = true;
    StartGame();
    FireTrigger(BMF::kMinigameStarted);
    FireEventActions("OnStart");
    ZoomToGame(true);
    AttachToHUD();
    // Cleared late, so StartGame, the trigger and the OnStart actions can still see that this is
    // the first start.
    m_firstTimeStarted = false;
    PostMinigameEvent(GAME_EVENT_ENTER, GAME_RESULT_NONE);
    PostMinigameEvent(GAME_EVENT_START, GAME_RESULT_NONE);
}

// Ends an active game once; without a Start, or after an earlier Finish, it does nothing. The
// flags are settled before the trigger and actions run, so a nested Finish or Stop returns at
// once.
void CBaseMinigame::Finish() {
    if (!m_active || m_finished)
        return;
    DetachFromHUD(false);
    // Copied before the flag is cleared, because the event posted further down reports
    // GAME_RESULT_SKIP or GAME_RESULT_NONE from it.
    const bool skipped = m_skipped;
    m_active = false;
    m_finished = true;
    m_skipped = false;
    DropHoldObject();
    FireTrigger(BMF::kMinigameFinished);
    FireEventActions("OnFinished");
    ZoomToGame(false);
    if (m_playsMechanicsSounds)
        PlayMechanicsSound(BMF::kFinishingSound);
    PostMinigameEvent(GAME_EVENT_FINISH, skipped ? GAME_RESULT_SKIP : GAME_RESULT_NONE);
    PostMinigameEvent(GAME_EVENT_LEAVE, GAME_RESULT_NONE);
    // Requested last, when the finished flag is set and the triggers and actions have been fired.
    if (std::shared_ptr<CProject> project = GetProject())
        project->RequestSave();
}

// Pauses rather than ends: the finished flag stays down, so a later Start is accepted, and it does
// not repeat the set-up because that is still marked done.
void CBaseMinigame::Stop() {
    if (!m_active || m_finished)
        return;
    DetachFromHUD(false);
    m_active = false;
    DropHoldObject();
    FireTrigger(BMF::kMinigameStopped);
    FireEventActions("OnPaused");
    PostMinigameEvent(GAME_EVENT_FINISH, GAME_RESULT_CANCEL);
    PostMinigameEvent(GAME_EVENT_LEAVE, GAME_RESULT_CANCEL);
}

void CBaseMinigame::Skip() {
    // Raised before anything else: it keeps ShowGuidelines from opening the popup, and it stays up
    // until Finish reads it and reports the result as a skip.
    m_skipped = true;
    FireTrigger(BMF::kMinigameSkipped);
    FireEventActions("OnSkipped");
    if (m_playsMechanicsSounds)
        PlayMechanicsSound(BMF::kSkippingSound);
    if (std::shared_ptr<CHUD> hud = GetHUD())
        hud->ResetSkipButton();
    Solve();
}

// Refuses while the cursor carries a custom image or an inventory item is selected, and when the
// HUD belongs to another hierarchy. With the HUD switched off, GetHUD and GetInventory return null
// and those two checks are passed over.
void CBaseMinigame::TrySkip() {
    if (!IsReady() || m_finished || m_customCursor)
        return;
    if (std::shared_ptr<CHUD> hud = GetHUD(); hud && hud->GetHierarchy() != GetHierarchy())
        return;
    if (std::shared_ptr<CInventory> inventory = GetInventory(); inventory && inventory->GetSelectedItem())
        return;
    Skip();
}

// Shows the game without starting it. A game that is already active posts ENTER and START again,
// which pairs with the FINISH and LEAVE that Close posted when it was hidden.
void CBaseMinigame::Open() {
    if (IsReady())
        AttachToHUD();
    if (m_active && !m_finished) {
        PostMinigameEvent(GAME_EVENT_ENTER, GAME_RESULT_NONE);
        PostMinigameEvent(GAME_EVENT_START, GAME_RESULT_NONE);
    }
    if (std::shared_ptr<CProject> project = GetProject())
        project->ConnectTriggerOnce(BMF::kOnOpenDialog, GetSelfObject(), BMF::kOnOpenDialog);
}

// The active flag stays as it is, so the next Open resumes the run. The cancel events go out only
// for a running game: after Stop or Finish the flag is already down, and their own events are not
// repeated.
void CBaseMinigame::Close() {
    DetachFromHUD(true);
    DropHoldObject();
    if (std::shared_ptr<CProject> project = GetProject())
        project->DisconnectTrigger(BMF::kOnOpenDialog, GetSelfObject(), BMF::kOnOpenDialog);
    if (m_active && !m_finished) {
        PostMinigameEvent(GAME_EVENT_FINISH, GAME_RESULT_CANCEL);
        PostMinigameEvent(GAME_EVENT_LEAVE, GAME_RESULT_CANCEL);
    }
}

void CBaseMinigame::OnEnter() {
    CGameObject::OnEnter();
    // Done for close-up games too, so their pieces are ready before the close-up opens them.
    EnsureSetUp();
    // A close-up opens its mini-games itself when it is shown.
    if (!GetZoomContent())
        Open();
}

void CBaseMinigame::OnLeave() {
    CGameObject::OnLeave();
    Close();
}

// The base has no state to restore and only shows a note for two seconds.
void CBaseMinigame::Reset() { CComment::ShowMinorComment(BMF::kNoResetText, BMF::kNoResetSeconds); }

// --- HUD, inventory and profile --------------------------------------------------------------------

std::shared_ptr<CHUD> CBaseMinigame::GetHUD() const { return m_dontTouchHUD ? nullptr : CHUD::GetInstance(); }

// Null under the same switch as GetHUD, so one field turns off both the HUD and the inventory
// branches in the other methods.
std::shared_ptr<CInventory> CBaseMinigame::GetInventory() const {
    return m_dontTouchHUD ? nullptr : CInventory::GetInstance();
}

// Asks for the HUD directly, so the "Dont touch HUD" switch has no effect on the answer. The
// comparison is by the address of the IMinigame part.
bool CBaseMinigame::IsCurrentHUDMinigame() const {
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    return hud && hud->GetCurrentMinigame().get() == static_cast<const IMinigame*>(this);
}

// Picks the skip time by the profile's difficulty: 1 gives the advanced time, 2 and 3 the expert
// time. Other values, such as 0, and a missing profile give the ordinary one.
float CBaseMinigame::GetSkipTime() const {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    std::shared_ptr<IProfile> profile = profiles ? profiles->GetActiveProfile() : nullptr;
    if (!profile)
        return m_minigameTime;
    switch (profile->GetDifficulty()) {
    case 1:
        return m_advancedTime;
    case 2:
    case 3:
        return m_expertTime;
    default:
        return m_minigameTime;
    }
}

// Start and Open both call this, since either may come first. A game started inside a hidden
// close-up gets no buttons here; it gets them when Open runs with the close-up visible.
void CBaseMinigame::AttachToHUD() {
    std::shared_ptr<CHUD> hud = GetHUD();
    if (!hud || hud->GetHierarchy() != GetHierarchy())
        return;
    if (std::shared_ptr<CZoomContent> zoom = GetZoomContent(); zoom && !zoom->IsVisibleInHierarchy())
        return;
    if (std::shared_ptr<CInventory> inventory = GetInventory())
        inventory->SetMinigameMode(true);
    hud->ShowMinigameButtons(GetSkipTime(), std::dynamic_pointer_cast<IMinigame>(GetSelfObject()));
    hud->ShowMinigameHelp(m_helpText);
}

// Undoes AttachToHUD and also hides the guidelines. Finish and Stop pass false, Close passes true,
// and the value goes on to the HUD's button hiding. Nothing happens when the HUD is in another
// hierarchy, so that one's buttons stay.
void CBaseMinigame::DetachFromHUD(bool immediately) {
    std::shared_ptr<CHUD> hud = GetHUD();
    if (!IsReady() || !hud || hud->GetHierarchy() != GetHierarchy())
        return;
    if (std::shared_ptr<CInventory> inventory = GetInventory())
        inventory->SetMinigameMode(false);
    hud->HideMinigameButtons(immediately);
    hud->HideMinigameHelp();
    ShowGuidelines(false, nullptr);
}

// Does not ask whether the game is active: one that is ready but not yet started counts as
// playable. Inside a close-up, the close-up must be ready too.
bool CBaseMinigame::IsPlayable() {
    if (!IsReady() || m_finished || m_dontTouchHUD)
        return false;
    std::shared_ptr<CZoomContent> zoom = GetZoomContent();
    return !zoom || zoom->IsReady();
}

// Hiding works at any time, while opening is refused once a skip has begun.
void CBaseMinigame::ShowGuidelines(bool show, const std::shared_ptr<IHierarchyObject>& sender) {
    std::shared_ptr<CPopUpContent> popup = m_guidelinesPopup.lock();
    if (!popup)
        return;
    if (!show)
        popup->Hide();
    else if (!m_skipped)
        popup->Open(sender);
}

void CBaseMinigame::ToggleGuidelines(const std::shared_ptr<IHierarchyObject>& sender) {
    std::shared_ptr<CPopUpContent> popup = m_guidelinesPopup.lock();
    if (!popup)
        return;
    // Opening goes through ShowGuidelines so that its skip check applies here as well.
    if (popup->IsVisibleInHierarchy())
        popup->Hide();
    else
        ShowGuidelines(true, sender);
}

// Zooming out passes a null rectangle to the scene. Without an authored rectangle the scene is
// left alone in both directions.
void CBaseMinigame::ZoomToGame(bool in) {
    std::shared_ptr<CZoomingRectangle> rect = m_zoomingRectangle.lock();
    if (!rect)
        return;
    if (std::shared_ptr<CBaseScene2D> scene = GetScene2D())
        scene->SetExternalZoomingRectangle(in ? rect : nullptr, kZoomSeconds);
}

// --- cursor, held object, input filters -------------------------------------------------------------

void CBaseMinigame::SetInputClassFilter(bool on) {
    CActiveWidgetsFilter* filter = BMF::EngineFilter();
    if (!filter)
        return;
    // Cleared first, so repeated calls do not pile up entries. This also drops what
    // BlockInputClass, AdmitInputObject and SetCursor added under the same key, so extra rules
    // must be added after this call.
    filter->ClearEntry(kFilterKey);
    if (!on)
        return;
    // Blocks widgets in general, then lets pieces and mini-games through, so that a held object
    // can still be used on them.
    filter->AddBlockedClass("CWidget", kFilterKey);
    filter->AddAllowedClass("CMinigameObject", kFilterKey);
    filter->AddAllowedClass("CBaseMinigame", kFilterKey);
}

void CBaseMinigame::BlockInputClass(const std::string& className) {
    if (CActiveWidgetsFilter* filter = BMF::EngineFilter())
        filter->AddBlockedClass(className, kFilterKey);
}

void CBaseMinigame::AdmitInputObject(const std::shared_ptr<IHierarchyObject>& object) {
    if (CActiveWidgetsFilter* filter = BMF::EngineFilter())
        filter->AddAllowedObject(object, kFilterKey);
}

void CBaseMinigame::ClearInputLayer() {
    if (CActiveWidgetsFilter* filter = BMF::EngineFilter())
        filter->ClearEntry(kFilterKey);
}

// An empty texture means the plain cursor. The custom flag set here is also what makes TrySkip
// refuse.
void CBaseMinigame::SetCursor(const std::string& texture, const vec2& hotspot) {
    const bool wasCustom = m_customCursor;
    m_customCursor = !texture.empty();
    if (std::shared_ptr<ICursor> cursor = BMF::EngineCursor())
        cursor->SetCursor(kCursorKey, texture, vec2{1.0f, 1.0f}, hotspot, 0.0f);
    // The filter changes only when the cursor turns custom or plain. Swapping one image for
    // another while carrying adds no second set of blocks.
    if (wasCustom == m_customCursor)
        return;
    CActiveWidgetsFilter* filter = BMF::EngineFilter();
    if (!filter)
        return;
    if (m_customCursor) {
        for (const char* blocked : {"CHierarchySwitcher", "CButton", "CImageButton"})
            filter->AddBlockedClass(blocked, kFilterKey);
    } else {
        // Clears the whole layer, including rules that the other filter methods added under this
        // key.
        filter->ClearEntry(kFilterKey);
    }
}

// Only records the object and sets the filter; the caller handles the cursor image. With
// carriedByCursor, Update moves the object itself to the pointer; without it, the piece's image is
// expected on the cursor. A null object lifts the filter.
void CBaseMinigame::SetHeldObject(const std::shared_ptr<CHierarchyObject2D>& object, bool carriedByCursor) {
    m_heldObject = object;
    m_heldByCursor = object && carriedByCursor;
    SetInputClassFilter(object != nullptr);
}

// Does nothing with empty hands, so Finish, Stop, Close and the right button can call it without
// checking first.
void CBaseMinigame::DropHoldObject() {
    if (!m_heldObject)
        return;
    // An object that followed the pointer only needs the cursor layer removed. Otherwise the
    // cursor goes back to plain, which also lowers the custom flag.
    if (m_heldByCursor) {
        if (std::shared_ptr<ICursor> cursor = BMF::EngineCursor())
            cursor->RemoveLayer(kCursorKey);
    } else {
        SetCursor(std::string(), vec2{});
        // The piece gave its image to the cursor: it gets it back.
        if (std::shared_ptr<CMinigameObject> piece = CastToMinigameObject(m_heldObject))
            piece->RestoreTexture();
    }
    // Released only after RestoreTexture, which still needs the piece.
    m_heldObject.reset();
    m_heldByCursor = false;
    SetInputClassFilter(false);
}

// --- pieces ----------------------------------------------------------------------------------------

void CBaseMinigame::SetObjectsHover(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on) {
    for (const auto& object : objects)
        if (object)
            object->SetHover(on ? CMinigameObject::kCursorHand : CMinigameObject::kCursorDefault);
}

void CBaseMinigame::SetObjectsUseHover(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on) {
    for (const auto& object : objects)
        if (object)
            object->SetHover(on ? CMinigameObject::kCursorUse : CMinigameObject::kCursorDefault);
}

// Looks at direct children only and skips those that are not pieces. Found pieces are appended in
// child order and the list is not cleared, so several parents can be gathered into one list, but a
// repeated call on the same list adds its pieces twice.
void CBaseMinigame::CollectObjects(const std::shared_ptr<IHierarchyObject>& parent,
                                   std::vector<std::shared_ptr<CMinigameObject>>& objects,
                                   const std::shared_ptr<IHierarchyObject>& handler, const std::string& method) {
    if (!parent)
        return;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        std::shared_ptr<CMinigameObject> piece = CastToMinigameObject(parent->GetChild(i));
        if (!piece)
            continue;
        objects.push_back(piece);
        // Once: a restored piece already holds the connection its saved
        // document gave back, and the set-up runs again after every load.
        if (handler && !method.empty())
            piece->ConnectTriggerOnce("OnMouseLeftButtonDown", handler, method);
    }
}

void CBaseMinigame::SetObjectsInputEnabled(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on) {
    for (const auto& object : objects) {
        if (!object)
            continue;
        if (on)
            object->EnableInput();
        else
            object->DisableInput();
    }
}

// --- frame -------------------------------------------------------------------------------------------

void CBaseMinigame::AdvanceDelayedActions(float timeStep) {
    for (size_t i = 0; i < m_delayedActions.size();) {
        // A copy of the pointer, so the action outlives its own Advance even if the list drops it
        // meanwhile.
        const std::shared_ptr<CForwarder> action = m_delayedActions[i];
        float step = timeStep;
        if (action->GetDelay() > 0.0f) {
            // The part of the frame left after the delay goes to the action. With a delay of 0.05
            // and a step of 0.08, left is -0.03, the delay becomes 0 and the action advances by
            // 0.03. A delay of 0.2 would just shrink to 0.12.
            const float left = action->GetDelay() - timeStep;
            if (left > 0.0f) {
                action->SetDelay(left);
                ++i;
                continue;
            }
            action->SetDelay(0.0f);
            step = -left;
        }
        action->Advance(step);
        // What the advance set off may have changed the list: go on with
        // the action after this one, wherever it now stands.
        auto it = std::find(m_delayedActions.begin(), m_delayedActions.end(), action);
        // The action was taken out during its own Advance, for instance by FinishAnimations
        // emptying the list. The index stays and is checked against the new size.
        if (it == m_delayedActions.end())
            continue;
        // Erasing moves the later actions down. If the one at index 1 of three is finished, the
        // index stays 1 and now names the former third, so none is passed over.
        if (action->IsFinished())
            i = static_cast<size_t>(m_delayedActions.erase(it) - m_delayedActions.begin());
        else
            i = static_cast<size_t>(it - m_delayedActions.begin()) + 1;
    }
}

void CBaseMinigame::WatchKeys() {
    std::shared_ptr<CNewInput> input = BMF::EngineInput();
    if (!input)
        return;
    // Dropping with the right button needs no cheat profile and works with the console open, so it
    // comes before those checks.
    if (input->WasPressed(kKeyRightButton))
        DropHoldObject();
    if (!GetHUD() || !IsCheatProfileActive())
        return;
    std::shared_ptr<CConsole> console = CConsole::GetInstance();
    // Without this, typing an S into the console would skip the game.
    if (console && console->IsVisible())
        return;
    if (input->WasPressed(kKeyF1) || input->WasPressed(kKeyS))
        TrySkip();
}

void CBaseMinigame::Update(float timeStep) {
    CGameObject::Update(timeStep);
    AdvanceDelayedActions(timeStep);
    // Placed after the delayed actions, so for an object held by the cursor the pointer position
    // wins over a move that is still running.
    if (m_heldObject && m_heldByCursor)
        if (std::shared_ptr<CNewInput> input = BMF::EngineInput())
            m_heldObject->SetWorldPosition(input->GetPointerPosition());
    if (IsHierarchyEdited())
        return;
    // Only the game the HUD currently shows reads keys, so several mini-games in one scene do not
    // all react to one press.
    if (IsReady() && !m_finished && IsCurrentHUDMinigame())
        WatchKeys();
}

bool CBaseMinigame::IsAnimating(float& remaining) {
    // Pending actions count as animation even while they wait for their delay. The remaining time
    // is given as 0, not as an estimate.
    if (!m_delayedActions.empty()) {
        remaining = 0.0f;
        return true;
    }
    return CGameObject::IsAnimating(remaining);
}

void CBaseMinigame::FinishAnimations() {
    CGameObject::FinishAnimations();
    // The list is taken first: what an ending sets off may add actions.
    std::vector<std::shared_ptr<CForwarder>> pending;
    // After the swap the member list is empty, so actions added by an ending are not finished here
    // and stay for the next Update. The taken ones are finished from the last added to the first.
    pending.swap(m_delayedActions);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        (*it)->FinishNow();
}

// --- delayed actions -----------------------------------------------------------------------------------

std::shared_ptr<CSimpleFader> CBaseMinigame::FadeObject(const std::shared_ptr<CHierarchyObject2D>& target,
                                                        int32_t direction, float duration, float delay) {
    return Append(std::make_shared<CSimpleFader>(target, direction, duration), delay);
}

// The turn is in degrees while scene objects hold radians: a caller with 1.5707964 must pass 90,
// as Angles::RadiansToDegrees gives.
std::shared_ptr<CRotator> CBaseMinigame::RotateObject(const std::shared_ptr<CHierarchyObject2D>& target, float degrees,
                                                      float time, float delay) {
    return Append(std::make_shared<CRotator>(target, degrees, time), delay);
}

std::shared_ptr<CPathWalker> CBaseMinigame::WalkObjectAlongPath(const std::shared_ptr<CHierarchyObject2D>& target,
                                                                const CLinePath& segment, float delay) {
    auto walker = std::make_shared<CPathWalker>(target);
    walker->AddSegment(segment);
    return Append(walker, delay);
}

// The point is in the same space as the target's own position. A time of zero or less places the
// target at once and returns null, as a missing target does, so callers must test the result
// before using the walker.
std::shared_ptr<CPathWalker> CBaseMinigame::MoveObject(const std::shared_ptr<CHierarchyObject2D>& target,
                                                       const vec2& point, float time) {
    if (!target)
        return nullptr;
    if (time <= 0.0f) {
        target->SetPosition(point);
        return nullptr;
    }
    const vec2 from = target->GetPosition();
    // The path is an offset, not an end point: from (10, 20) to (40, 60) it is (30, 40). It is
    // fixed at the call, so the target should not be moved by other means before the walk ends.
    return WalkObjectAlongPath(target, CLinePath(time, vec2{point.x - from.x, point.y - from.y}), 0.0f);
}

// Unlike MoveObject, the point is in world coordinates.
std::shared_ptr<CPathWalker> CBaseMinigame::MoveObjectLocal(const std::shared_ptr<CHierarchyObject2D>& target,
                                                            const vec2& point, float time) {
    if (!target)
        return nullptr;
    if (time <= 0.0f) {
        target->SetWorldPosition(point);
        return nullptr;
    }
    const vec2 from = target->GetWorldPosition();
    // The offset is converted with the mini-game's own transform, not the target's, so it suits
    // pieces whose positions are held in the mini-game's space.
    const vec2 way = WorldToLocalVector(vec2{point.x - from.x, point.y - from.y});
    return WalkObjectAlongPath(target, CLinePath(time, way), 0.0f);
}

// --- resources, texts, hints ------------------------------------------------------------------------

void CBaseMinigame::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    // In a hierarchy read for its resources the requests list the sounds.
    if (IsHierarchyEdited()) {
        RegisterMechanicsSound(BMF::kFinishingSound);
        RegisterMechanicsSound(BMF::kSkippingSound);
    }
}

bool CBaseMinigame::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                     const std::string& extra) {
    if (property == BMF::kHelpTextProperty) {
        // The help text is drawn by the HUD, so its font is named here by a fixed key plus the
        // edition's suffix. Other properties are left to the base class.
        fonts.push_back(BMF::kHelpFontKey + GetEditionSuffix(contentType));
        return true;
    }
    return CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CBaseMinigame::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    // Taken directly from CHUD rather than GetHUD, so the help text is listed even for a game that
    // leaves the HUD alone.
    std::shared_ptr<CHUD> hud = CHUD::GetInstance();
    if (!hud)
        return;
    std::string font;
    hud->GetHelpLabelFont(font);
    if (!font.empty())
        texts.emplace_back(font, m_helpText);
}

void CBaseMinigame::ApplyNewObjectDefaults() { SetNoInput(true); }

// The base hint is only what the author attached to the OnShowHint event.
void CBaseMinigame::ShowHint() { FireEventActions("OnShowHint"); }

} // namespace Orvex
