// The project's hierarchy switching: the switchers of the current hierarchy,
// the transition faders, the switch itself, the saves around it, and the
// zoom scene and HUD that travel with the player.
#include "game/project/Project.h"

#include "audio/ISoundManager.h"
#include "game/objects/IComment.h"
#include "core/engine/Lorq.h"
#include "core/files/OsLayer.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/Trigger.h"
#include "game/project/Console.h"
#include "game/project/ProjectAchievements.h"
#include "game/project/ProjectSaves.h"
#include "game/project/ProjectJobs.h"
#include "game/zoom/IZoomScene.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <strings.h>

namespace Orvex {
namespace ProjectSwitchingCpp {
namespace {

// What GetTransitionDuration answers when no live fader is registered for the pair.
constexpr float kDefaultTransition = 0.5f;
// The game-event value of an entry's hierarchy, and the entered/left kinds.
constexpr int32_t kEntryEventValue = 8;
constexpr int32_t kEnteredKind = 1;
constexpr int32_t kLeftKind = 2;
// The reasons given to FinishAllMotions around a leave and around the
// leave of a save.
constexpr int32_t kBeforeLeave = 2;
constexpr int32_t kAfterLeave = 4;
constexpr int32_t kBeforeSaveLeave = 3;
constexpr int32_t kAfterSaveLeave = 5;

const std::string& ClassNameOf(const IHierarchyObject& object) { return object.GetTypeInfo()->GetName(); }

// The class is looked up by name at run time; a null object, a missing engine or an unknown name
// all answer false.
bool IsKindOf(const std::shared_ptr<IHierarchyObject>& object, const char* className) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CClassTypeInfo> cls = root ? root->FindClassByName(className) : nullptr;
    return object && cls && object->IsKindOf(cls.get());
}

// A null object or a missing property reads as false, so callers need no checks of their own.
bool ReadBool(const std::shared_ptr<IHierarchyObject>& object, const char* name) {
    std::shared_ptr<IProperty> property = object ? object->FindProperty(name, std::string()) : nullptr;
    bool value = false;
    if (property)
        property->GetBool(value);
    return value;
}

void WriteBool(const std::shared_ptr<IHierarchyObject>& object, const char* name, bool value) {
    if (std::shared_ptr<IProperty> property = object ? object->FindProperty(name, std::string()) : nullptr)
        property->SetBool(value);
}

// The link is weak: a custom zoom scene that has since been destroyed counts as none.
bool HasCustomZoomScene(const std::shared_ptr<CProject_Hierarchy>& entry) {
    return entry && entry->m_customZoomScene.lock() != nullptr;
}

// Moves the object towards the end of its parent's children as far as it goes.
void MoveLast(const std::shared_ptr<IHierarchyObject>& object) {
    std::shared_ptr<IHierarchyObject> parent = object ? object->GetParent() : nullptr;
    // The child count bounds the loop; it ends sooner, as soon as MoveDown returns false. A null
    // or parentless object makes no moves.
    for (int moves = parent ? parent->GetChildCount() : 0; moves > 0 && object->MoveDown(); --moves) {
    }
}

// The result is a borrowed pointer, valid only while the caller holds the object; null when the
// object is no zoom scene.
IZoomSceneSwitching* AsZoomScene(const std::shared_ptr<IHierarchyObject>& object) {
    return dynamic_cast<IZoomSceneSwitching*>(object.get());
}

std::shared_ptr<IHierarchySwitcher> AsSwitcher(const std::weak_ptr<IHierarchyObject>& weak) {
    return std::dynamic_pointer_cast<IHierarchySwitcher>(weak.lock());
}

// Hands the entry to the switcher, which decides whether it takes it.
void SetSwitchTarget(const std::weak_ptr<IHierarchyObject>& switcher, const std::shared_ptr<IHierarchyObject>& target) {
    if (std::shared_ptr<IHierarchySwitcher> object = AsSwitcher(switcher))
        object->SetTarget(target);
}

} // namespace
} // namespace ProjectSwitchingCpp

namespace PS = ProjectSwitchingCpp;

// --- the switcher's view of the project ------------------------------------------------------

std::shared_ptr<IHierarchy> CProject::FindHierarchyEntry(const std::shared_ptr<IHierarchyObject>& entry) {
    return GetHierarchyForEntry(std::dynamic_pointer_cast<CProject_Hierarchy>(entry));
}

float CProject::GetTransitionDuration(int kind, int index) {
    std::shared_ptr<CFaderScenario> fader = FindFader(kind, index);
    return fader ? fader->UpdateDuration() : PS::kDefaultTransition;
}

// --- faders ------------------------------------------------------------------------------------

void CProject::RegisterFader(int direction, int type, const std::shared_ptr<CFaderScenario>& fader) {
    // Only two directions (0 in, 1 out) and three types, the values TransitionIndexOf gives, have
    // a slot; other numbers are ignored.
    if (direction < 0 || direction > 1 || type < 0 || type > 2 || !fader)
        return;
    std::weak_ptr<CFaderScenario>& slot = m_faders[direction][type];
    std::shared_ptr<CFaderScenario> held = slot.lock();
    // The first live fader keeps the slot. Slots are weak, so one whose fader is gone can be taken
    // again.
    if (held && held != fader)
        return;
    slot = fader;
}

void CProject::UnregisterFader(int direction, int type, const CFaderScenario* fader) {
    if (direction < 0 || direction > 1 || type < 0 || type > 2)
        return;
    std::weak_ptr<CFaderScenario>& slot = m_faders[direction][type];
    // Only the holder can empty the slot: a fader that was refused at registration does not remove
    // the one that was accepted.
    if (slot.lock().get() == fader)
        slot.reset();
}

std::shared_ptr<CFaderScenario> CProject::FindFader(int direction, int type) const {
    if (direction < 0 || direction > 1 || type < 0 || type > 2)
        return nullptr;
    return m_faders[direction][type].lock();
}

// Picks the fader type for an entry: 1 for a cut scene, 2 for the entry named "mainmenu" in any
// letter case, 0 for the rest and for null. The cut scene test comes first, so a cut scene with
// that name still gives 1.
int CProject::TransitionIndexOf(const std::shared_ptr<CProject_Hierarchy>& entry) {
    if (!entry)
        return 0;
    if (std::dynamic_pointer_cast<CProject_CutScene>(entry))
        return 1;
    return strcasecmp(entry->GetName().c_str(), "mainmenu") == 0 ? 2 : 0;
}

// Kind 0 fades in and is done once the fader plays. Kind 1 fades out and leads to
// NotifyOnFadeOutEnd, either when the fader ends or at once when there is none to wait for.
void CProject::PlayTransition(int kind, const std::shared_ptr<CProject_Hierarchy>& entry) {
    std::shared_ptr<CFaderScenario> fader = FindFader(kind, TransitionIndexOf(entry));
    std::shared_ptr<IHierarchyObject> parent = fader ? fader->GetParent() : nullptr;
    if (parent)
        PS::MoveLast(parent);
    // A fader in another hierarchy is not played; a fade-out then finishes immediately instead of
    // waiting for its "OnEnd".
    const bool here = fader && m_currentHierarchy && fader->GetHierarchy() == m_currentHierarchy;
    if (kind == 0) {
        if (here)
            fader->Play();
        return;
    }
    // Raised before both ways on, since NotifyOnFadeOutEnd lowers it. While it is up, DetectSwitch
    // starts no second transition.
    m_switchInProgress = 1;
    if (!here) {
        NotifyOnFadeOutEnd();
        return;
    }
    m_fadeOutFader = fader;
    // Connected before Play, so an end that comes at once is still heard.
    fader->ConnectTriggerOnce("OnEnd", GetSelf(), "NotifyOnFadeOutEnd");
    if (parent)
        PS::WriteBool(parent, "Visible", true);
    fader->Play();
}

// Reached from the fader's trigger, or called directly when there is no fade. It does not switch
// by itself: DoSwitchMap is hooked to "SwitchMap" for one call and runs when that trigger fires.
void CProject::NotifyOnFadeOutEnd() {
    // On the direct path no fader is remembered and there is nothing to disconnect.
    if (std::shared_ptr<CFaderScenario> fader = m_fadeOutFader.lock())
        fader->DisconnectTrigger("OnEnd", GetSelf(), "NotifyOnFadeOutEnd");
    m_fadeOutFader.reset();
    m_switchInProgress = 0;
    ConnectTriggerOnce("SwitchMap", GetSelf(), "DoSwitchMap");
}

// --- switchers and requests ----------------------------------------------------------------------

void CProject::ForgetSwitchers() {
    // The two lists run in parallel, index by index, so they are cleared together.
    m_switchers.clear();
    m_switcherActive.clear();
}

void CProject::RegisterSwitchers() {
    ForgetSwitchers();
    if (!m_currentHierarchy)
        return;
    for (const std::shared_ptr<IHierarchyObject>& switcher :
         m_currentHierarchy->CollectObjectsOfType(IHierarchySwitcher::GetClassInfo())) {
        // The flag's handle is found once here: the poll reads it every
        // update, and the handle holds its switcher weakly.
        std::shared_ptr<IProperty> active = switcher->FindProperty("Active", std::string());
        m_switchers.push_back(switcher);
        // Pushed even when the property is missing, which keeps the indices of both lists in step;
        // the poll skips null handles.
        m_switcherActive.push_back(active);
        // A flag raised before the hierarchy became current is dropped, so an old request cannot
        // start a switch at the first poll.
        if (active && active->GetBoolValue())
            active->SetBool(false);
    }
}

// Takes the first raised switcher in list order that is acceptable and fills the request from it.
// With keepLooking, as saves use it, a target outside the game content is passed over and the
// search goes on.
bool CProject::PollSwitchRequests(SSwitchRequest& request, bool keepLooking) {
    std::shared_ptr<CTrigger> working = FindTrigger("UpdateWorkingThread");
    // While anything is connected to this trigger no request is taken; the flags stay raised for a
    // later poll.
    if (working && working->GetHandlerCount() > 0)
        return false;
    for (size_t i = 0; i < m_switchers.size(); ++i) {
        std::shared_ptr<IHierarchyObject> object = m_switchers[i].lock();
        auto switcher = std::dynamic_pointer_cast<IHierarchySwitcher>(object);
        const std::shared_ptr<IProperty>& active = m_switcherActive[i];
        if (!switcher || !active || !active->GetBoolValue())
            continue;
        // Lowered before the target is judged, so a request that is turned down is used up as
        // well.
        active->SetBool(false);
        request.requester = object;
        request.target = std::dynamic_pointer_cast<CProject_Hierarchy>(switcher->GetSwitchTarget());
        if (request.target) {
            if (!keepLooking || IsInsideGameContent(request.target))
                return true;
        } else if (switcher->IsExitGameSwitcher()) {
            // An exit switcher counts without a target; DoSwitchMap recognises it by its
            // requester.
            return true;
        }
        // Clears what the rejected switcher filled in, so a false result leaves the caller an
        // empty request.
        request = SSwitchRequest();
    }
    return false;
}

// Decides whether a switch is due, in this order: a target set by JumpTo, a wanted return to the
// main menu, then the switchers' own flags. It then starts the fade-out, whose end arranges for
// DoSwitchMap.
void CProject::DetectSwitch() {
    bool decided = false;
    if (std::shared_ptr<IHierarchyObject> target = m_pendingTarget.lock()) {
        m_request.target = std::dynamic_pointer_cast<CProject_Hierarchy>(target);
        m_request.requester.reset();
        // Cleared so that a jump is taken once.
        m_pendingTarget = reference_ptr<IHierarchyObject>();
        decided = true;
    } else if (m_returnToMainMenu) {
        if (std::shared_ptr<CProject_Hierarchy> menu = m_mainMenuEntry.lock()) {
            m_request.target = menu;
            m_request.requester.reset();
            m_pendingTarget = reference_ptr<IHierarchyObject>();
            decided = true;
        } else {
            // Without a main menu entry the wish cannot be met and is given up.
            m_returnToMainMenu = 0;
        }
    } else if (m_currentHierarchy && !m_request.requester.lock()) {
        // A request whose requester is still alive is already on its way, so no other switcher is
        // polled until DoSwitchMap has taken it.
        decided = PollSwitchRequests(m_request, false);
    }
    if (!decided)
        return;
    if (m_currentEntry && IsInsideGameContent(m_currentEntry)) {
        // The pop-ups close as the fade-out begins; DoSwitchMap closes them again for any opened
        // meanwhile.
        if (std::shared_ptr<IHierarchyObject> zoom = GetZoomScene(m_currentEntry))
            ClosePopUpsOnSwitch(zoom, PS::HasCustomZoomScene(m_request.target));
    }
    // A jump during a fade-out has already replaced the target above, so the running fade leads to
    // the newer one without a second transition.
    if (m_switchInProgress)
        return;
    std::shared_ptr<IHierarchySwitcher> requester =
        std::dynamic_pointer_cast<IHierarchySwitcher>(m_request.requester.lock());
    // Jumps and returns to the menu have no requester and therefore fade.
    if (!requester || !requester->IsNoFade())
        PlayTransition(1, m_currentEntry);
    else
        NotifyOnFadeOutEnd();
}

// --- highlights -------------------------------------------------------------------------------

void CProject::ShowSwitchersOnMissTap() {
    // A running tutorial keeps the taps to itself: the tap handler asks
    // before calling here.
    if (std::dynamic_pointer_cast<CProject_HOGame>(m_currentEntry) || !m_gameContent)
        return;
    // Showing one effect may remove another switcher's (the HUD's copies):
    // the list is taken first.
    const std::vector<std::weak_ptr<IHierarchyObject>> switchers = m_switchers;
    for (const std::weak_ptr<IHierarchyObject>& weak : switchers) {
        std::shared_ptr<IHierarchyObject> object = weak.lock();
        std::shared_ptr<IHierarchySwitcher> switcher = std::dynamic_pointer_cast<IHierarchySwitcher>(object);
        // Only location switchers that are ready light up; other kinds in the list, such as those
        // of another class, stay dark.
        if (switcher && PS::IsKindOf(object, "CLocationSwitcher") && switcher->IsSwitcherReady())
            switcher->ShowTouchEffect();
    }
}

void CProject::StopOtherHighlights(const std::shared_ptr<IHierarchyObject>& except) {
    // Copied for the same reason as in ShowSwitchersOnMissTap: removing an effect may change the
    // list during the loop.
    const std::vector<std::weak_ptr<IHierarchyObject>> switchers = m_switchers;
    for (const std::weak_ptr<IHierarchyObject>& weak : switchers) {
        std::shared_ptr<IHierarchyObject> object = weak.lock();
        std::shared_ptr<IHierarchySwitcher> switcher = std::dynamic_pointer_cast<IHierarchySwitcher>(object);
        // With a null exception the effect goes from all switchers that are ready.
        if (switcher && object != except && switcher->IsSwitcherReady())
            switcher->RemoveTouchEffect();
    }
}

// Only notes the target; the next DetectSwitch acts on it, ahead of the menu and the switchers.
void CProject::JumpTo(const std::shared_ptr<CProject_Hierarchy>& entry) { m_pendingTarget = entry; }

void CProject::RequestSave() {
    // Content of type 2 and a fast-forward make no save request.
    if ((m_gameContent && m_gameContent->GetContentType() == 2) || IsFastForwarding())
        return;
    m_saveRequested = 1;
    // The name is taken now because the save happens in DoSwitchMap, when another entry is already
    // current.
    m_saveRequestPlace = m_currentEntry ? m_currentEntry->GetName() : std::string();
}

// Sets a wish that DetectSwitch turns into a request. DoSwitchMap also reads the flag and, when it
// is up, leaves the content without saving it there.
void CProject::ReturnToMainMenu() {
    if (m_gameContent)
        WaitForContentTasks();
    if (m_currentHierarchy)
        m_currentHierarchy->CloseDialogsDownTo(nullptr, false, 0.0f);
    m_returnToMainMenu = 1;
}

void CProject::ExitGame() {
    // Drops the pending request, so no switch is left over while the window closes.
    m_request = SSwitchRequest();
    CloseMainWindow(GetMainHost());
}

void CProject::MarkForReload(const std::shared_ptr<CProject_Hierarchy>& entry) {
    // Nothing is reloaded yet: the mark is honoured when DoSwitchMap next makes the entry its
    // target. An entry without a record is ignored.
    if (SProjectHierarchyRecord* record = FindRecord(entry.get()))
        record->reload = 1;
}

// The result points into m_table and must not outlive the record; null when the entry has none.
SProjectHierarchyRecord* CProject::FindRecord(const CProject_Hierarchy* entry) {
    auto found = m_table.find(entry);
    if (found != m_table.end())
        return &found->second;
    return nullptr;
}

void CProject::ReloadRecord(SProjectHierarchyRecord& record) {
    if (record.hierarchy) {
        // The old hierarchy is shut down before its replacement is created, so the two are not
        // active together.
        record.hierarchy->Deactivate();
        record.hierarchy->Unload();
    }
    CLorq* root = GetEngineRoot();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root ? root->CreateHierarchy(false) : nullptr);
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    // The project is set before loading, so that it is already known while the file's objects come
    // in.
    if (hierarchy && self)
        hierarchy->SetProject(self);
    if (hierarchy && record.entry && !record.entry->GetFilename().empty())
        hierarchy->Load(record.entry->GetFilename(), true);
    record.hierarchy = hierarchy;
    // Lowered whatever the load gave; DoSwitchMap checks afterwards whether the hierarchy has a
    // root.
    record.reload = 0;
}

// --- the switch --------------------------------------------------------------------------------

void CProject::LeaveCurrentHierarchy(int32_t before, int32_t after, bool postEvent) {
    // The local pointer keeps the hierarchy alive to the end, even if something run by Leave
    // changes the current one.
    std::shared_ptr<CHierarchy> hierarchy = m_currentHierarchy;
    if (!hierarchy)
        return;
    hierarchy->FinishAllMotions(before);
    hierarchy->Leave();
    // The comment that spoke in the hierarchy falls silent with it.
    IComment::EndCurrentVoice(true);
    // Saves pass false here, so that leaving for a save does not count as the player leaving the
    // entry.
    if (postEvent && m_achievements && m_currentEntry && IsInsideGameContent(m_currentEntry))
        m_achievements->PostEvent(SProjectEventRecord(PS::kEntryEventValue, PS::kLeftKind, m_currentEntry));
    hierarchy->FinishAllMotions(after);
}

void CProject::RetargetBackSwitchers() {
    // Without a remembered way back, the first back switcher that has a target supplies it for the
    // others.
    if (!m_backEntry) {
        for (const std::weak_ptr<IHierarchyObject>& weak : m_switchers) {
            std::shared_ptr<IHierarchySwitcher> switcher = PS::AsSwitcher(weak);
            auto target = switcher && switcher->IsBackSwitcher()
                              ? std::dynamic_pointer_cast<CProject_Hierarchy>(switcher->GetSwitchTarget())
                              : nullptr;
            if (target) {
                m_backEntry = target;
                break;
            }
        }
    }
    // A way back to the entry itself would lead nowhere, so the switchers keep their targets.
    if (!m_backEntry || m_backEntry == m_currentEntry)
        return;
    for (const std::weak_ptr<IHierarchyObject>& weak : m_switchers) {
        std::shared_ptr<IHierarchySwitcher> switcher = PS::AsSwitcher(weak);
        if (switcher && switcher->IsBackSwitcher())
            PS::SetSwitchTarget(weak, m_backEntry);
    }
}

// Carries out the request that DetectSwitch prepared. The order matters: leaving, the zoom scene
// and the back entry work on the old current entry and hierarchy, and only from step 8 on do these
// members mean the target. A null target leaves no hierarchy current.
void CProject::DoSwitchMap() {
    std::shared_ptr<IHierarchySwitcher> requester =
        std::dynamic_pointer_cast<IHierarchySwitcher>(m_request.requester.lock());
    // 1. An exit-game switcher ends the game.
    if (requester && requester->IsExitGameSwitcher()) {
        // Returns before anything is left, saved or closed here.
        ExitGame();
        return;
    }
    // 2. The pop-ups of the zoom scene close.
    const bool wasInside = m_currentEntry && IsInsideGameContent(m_currentEntry);
    if (wasInside) {
        if (std::shared_ptr<IHierarchyObject> zoom = GetZoomScene(m_currentEntry))
            ClosePopUpsOnSwitch(zoom, PS::HasCustomZoomScene(m_request.target));
    }
    // 3. The request is taken.
    std::weak_ptr<IHierarchyObject> requesterObject = std::move(m_request.requester);
    // Moved out and cleared first, so a request raised while the old hierarchy is left lands in an
    // empty m_request.
    std::shared_ptr<CProject_Hierarchy> target = std::move(m_request.target);
    m_request = SSwitchRequest();
    m_inMainMenu = target && target->IsMainMenu() ? 1 : 0;
    // Remembered before the flag is lowered, because step 7 decides by it whether to save.
    const bool returnRequested = m_returnToMainMenu != 0;
    if (target && target == m_mainMenuEntry.lock())
        m_returnToMainMenu = 0;
    const bool forceNewGame = requester && requester->IsForceNewGameSwitcher();
    m_newGame = forceNewGame ? 1 : 0;

    // 4. The current hierarchy is left.
    if (m_currentHierarchy) {
        // m_currentEntry is still the old entry here, which is what the left event has to report.
        LeaveCurrentHierarchy(PS::kBeforeLeave, PS::kAfterLeave, true);
        SwitchTouchFeedback(false);
        m_currentHierarchy->Deactivate();
    }
    // 5. Its zoom scene.
    const bool targetInside = target && IsInsideGameContent(target);
    // Inside the content, a move to a cut scene or the strategy guide resets the zoom contents,
    // and one to another location does not; nor does a target with its own zoom scene or a move
    // out of the content. Coming from outside, the value stays true.
    bool resetZoom = true;
    if (wasInside && !targetInside)
        resetZoom = false;
    else if (wasInside && targetInside)
        resetZoom = PS::HasCustomZoomScene(target)
                        ? false
                        : (PS::ClassNameOf(*target) == "CProject_CutScene" ||
                           std::dynamic_pointer_cast<CProject_StrategyGuide>(target) != nullptr);
    // Must come before m_currentEntry and m_currentHierarchy change, as LeaveZoomScene finds the
    // scene through them.
    if (m_currentHierarchy)
        LeaveZoomScene(resetZoom);
    // 6. The scene cursor object goes.
    UnbindCursorObject();

    // 7. The game content and the back entry.
    std::shared_ptr<CProject_GameContent> targetContent = target ? GetGameContentOf(target) : nullptr;
    // The strategy guide does not count as a change of content: opening it keeps the running game
    // open and remembers the way back.
    const bool guide = std::dynamic_pointer_cast<CProject_StrategyGuide>(target) != nullptr;
    const bool otherContent = targetContent != m_gameContent && !guide;
    if (otherContent && targetContent) {
        // The old way back belongs to other content and would lead out of the new one.
        m_backEntry.reset();
        if (m_contentOpen)
            CloseGameContent();
        m_gameContent = targetContent;
        // A forced new game, or a project with saving disabled, starts from the beginning;
        // otherwise the save is loaded and the entry it returns replaces the requested target.
        const bool fresh = forceNewGame || m_savingDisabled;
        if (std::shared_ptr<CProject_Hierarchy> resumed = LoadGame(targetContent, !fresh); resumed && !fresh)
            target = resumed;
        m_contentOpen = 1;
    } else if (!otherContent) {
        if (targetInside || guide) {
            // Going from A to B makes A the way back. If A forbids it, the earlier back entry
            // stays, so B leads past A.
            if (!(m_currentEntry && m_currentEntry->m_forceNoBack))
                m_backEntry = m_currentEntry;
        } else {
            m_backEntry.reset();
        }
    } else {
        // Leaving the content: the player waits for this save.
        ProjectSaves::ScopedOccasion occasion(ProjectSaves::AwaitedOccasion());
        if (std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(target) && !m_savingDisabled &&
            !returnRequested) {
            // On the way to a working-thread cut scene the content is saved with the async flag
            // and stays open; the other branch closes it.
            SaveGameState(false, true);
        } else {
            if (!m_savingDisabled && !returnRequested)
                SaveGameState(false, false);
            CloseGameContent();
        }
        m_backEntry.reset();
    }

    // 8. The target becomes the current entry; every sound still playing
    // ends softly.
    if (CLorq* root = GetEngineRoot())
        if (std::shared_ptr<ISoundManager> sound = root->GetSoundManager())
            sound->ForceEndAll();
    // The old hierarchy is let go and its switchers forgotten before the reload below may unload
    // hierarchies.
    m_currentHierarchy.reset();
    ForgetSwitchers();
    m_currentEntry = target;
    // 9. A record marked for reload loads afresh.
    if (SProjectHierarchyRecord* record = FindRecord(target.get()); record && record->reload)
        ReloadRecord(*record);
    // 10. Its hierarchy.
    m_currentHierarchy = GetHierarchyForEntry(target);
    // A hierarchy without a root has nothing to enter and is treated as not loaded.
    if (m_currentHierarchy && !m_currentHierarchy->HasRoot())
        m_currentHierarchy.reset();
    if (!m_currentHierarchy && target)
        LogWarning("The hierarchy of %s is not loaded; no hierarchy is current.", target->GetName().c_str());

    // 11. The entry.
    if (m_currentHierarchy) {
        const std::string& kind = PS::ClassNameOf(*target);
        // The exact class name is compared, so derived kinds such as locations get the HUD, while
        // plain entries and cut scenes do not.
        if (kind != "CProject_Hierarchy" && kind != "CProject_CutScene" && targetInside)
            MoveHUDIntoCurrentHierarchy(true, true);
        BindCursorObject();
        // During a fast-forward that goes without resources the hierarchy is entered but not
        // activated.
        if (!(m_fastForwardPending && !m_fastForwardWithResources))
            m_currentHierarchy->Activate();
        // After the HUD has moved in, so that its switchers are found too; the back switchers are
        // then retargeted from this fresh list.
        RegisterSwitchers();
        RetargetBackSwitchers();
        std::shared_ptr<IHierarchyObject> requesterAlive = requesterObject.lock();
        // The requester may have gone with the old content or been taken out of its hierarchy;
        // only one still in a hierarchy is told.
        if (requesterAlive && requesterAlive->GetHierarchy())
            requesterAlive->FireTrigger("AfterEnterTarget");
        if (!m_savingDisabled && m_saveRequested && !IsFastForwarding()) {
            ProjectSaves::ScopedOccasion occasion(ProjectSaves::NewOccasion(m_saveRequestPlace, false));
            // The leave is skipped because the new hierarchy has not been entered yet; the save
            // takes the state just before the entry.
            SaveGameState(true, false);
            m_saveRequested = 0;
        }
        if (!requester || !requester->IsNoFade())
            PlayTransition(0, m_currentEntry);
        m_currentEntry->OnEntered(m_gameContent);
        // A working-thread cut scene is used once per load: marked now, it comes fresh from its
        // file at the next visit.
        if (std::dynamic_pointer_cast<CProject_CutSceneWorkingThread>(m_currentEntry))
            MarkForReload(m_currentEntry);
        if (m_achievements && targetInside)
            m_achievements->PostEvent(SProjectEventRecord(PS::kEntryEventValue, PS::kEnteredKind, m_currentEntry));
        // Entered last, once switchers, HUD and cursor are in place, since what runs on entry may
        // already raise a switch.
        m_currentHierarchy->Enter();
        CConsole::GetInstance()->SetHierarchy(m_currentHierarchy);
        RaiseInputReset();
    }
    // 12. The frame capture follows the entry.
    m_renderToBitmapCountdown = kRenderToBitmapDelay;
    LogInfo("Switched to %s.", target ? target->GetName().c_str() : "nothing");
}

// --- saving ---------------------------------------------------------------------------------

int CProject::CountEntries() {
    // Counts the hierarchy entries in the project tree; SaveGameState uses the number as its limit
    // of rounds.
    int count = 0;
    auto self = std::dynamic_pointer_cast<CProject>(GetSelf());
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (std::dynamic_pointer_cast<CProject_Hierarchy>(object))
            ++count;
    return count;
}

// Saves the profile, the open content and the achievements. With skipLeave the current state is
// saved as it stands; otherwise the hierarchy is left first and open switches are followed. The
// async flag reaches only the content's save.
void CProject::SaveGameState(bool skipLeave, bool asyncFlag) {
    m_saveRequested = 0;
    if (!skipLeave && m_currentHierarchy) {
        // Pending switches are carried out without fades, so that the saved
        // position is a stable one. Scenes whose entry raises a switch back
        // could do so for ever: the pass stops after as many rounds as the
        // project has entries.
        LeaveCurrentHierarchy(PS::kBeforeSaveLeave, PS::kAfterSaveLeave, false);
        m_currentHierarchy->Deactivate();
        SSwitchRequest request = std::move(m_request);
        m_request = SSwitchRequest();
        // A request already under way is used if its requester lives and its target is inside the
        // content; failing that, the switchers are asked.
        if (!request.requester.lock() || !request.target || !IsInsideGameContent(request.target)) {
            request = SSwitchRequest();
            PollSwitchRequests(request, true);
        }
        int rounds = CountEntries();
        // Tells whether the current entry is one a save should not rest on. Cut scenes,
        // hidden-object games and mini-games are left for any target, a location only for a cut
        // scene: a switch from location to location is not followed, and the save stays at the
        // first.
        auto passesThrough = [this](const std::shared_ptr<CProject_Hierarchy>& target) {
            if (!m_currentEntry)
                return false;
            if (std::dynamic_pointer_cast<CProject_CutScene>(m_currentEntry) ||
                std::dynamic_pointer_cast<CProject_HOGame>(m_currentEntry) ||
                std::dynamic_pointer_cast<CProject_MiniGame>(m_currentEntry))
                return true;
            return std::dynamic_pointer_cast<CProject_Location>(m_currentEntry) &&
                   std::dynamic_pointer_cast<CProject_CutScene>(target);
        };
        while (request.target && passesThrough(request.target)) {
            // With three entries, three switches are followed and a fourth ends the pass with the
            // warning.
            if (rounds-- <= 0) {
                LogWarning("Saving stopped following switches at %s: they do not settle.",
                           m_currentEntry->GetName().c_str());
                break;
            }
            std::shared_ptr<CProject_Hierarchy> target = request.target;
            const bool cutScene = std::dynamic_pointer_cast<CProject_CutScene>(target) != nullptr;
            // Has to run while m_currentEntry is still the old entry, whose zoom scene is to be
            // hidden.
            LeaveZoomScene(IsInsideGameContent(target) && !PS::HasCustomZoomScene(target) && !cutScene);
            m_currentEntry = target;
            // An entry without a file has no hierarchy of its own, so the one before stays
            // current.
            if (!target->GetFilename().empty())
                m_currentHierarchy = GetHierarchyForEntry(target);
            RegisterSwitchers();
            if (!cutScene)
                MoveHUDIntoCurrentHierarchy(true, true);
            PlayTransition(0, target);
            if (m_currentHierarchy) {
                // Entered and left at once: the entry's actions run and may raise the next switch,
                // which the poll below picks up.
                m_currentHierarchy->Enter();
                LeaveCurrentHierarchy(PS::kBeforeSaveLeave, PS::kAfterSaveLeave, false);
            }
            request = SSwitchRequest();
            PollSwitchRequests(request, true);
        }
    }
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<ISoundManager> sound = root ? root->GetSoundManager() : nullptr)
        sound->PauseAll(true);
    SaveProfile();
    // Without open content, as in the menu, only the profile and the achievements are saved.
    if (m_gameContent)
        SaveGame(m_gameContent, asyncFlag);
    SaveAchievements();
}

// --- the game content ---------------------------------------------------------------------------

void CProject::LoadGameContent(const std::shared_ptr<CProject_GameContent>& content) { LoadGame(content, false); }

// Returns the entry to resume at, which DoSwitchMap may take as its target; null when there is no
// content.
std::shared_ptr<CProject_Hierarchy> CProject::LoadGame(const std::shared_ptr<CProject_GameContent>& content,
                                                       bool fromSave) {
    return content ? content->LoadGame(fromSave) : nullptr;
}

void CProject::SaveGame(const std::shared_ptr<CProject_GameContent>& content, bool asyncFlag) {
    if (content)
        content->SaveGame(asyncFlag);
}

// --- zoom scene and HUD ------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CProject::GetZoomScene(const std::shared_ptr<CProject_Hierarchy>& entry) {
    // The entry's own zoom scene comes first, then the common one, and last the first one found
    // below the current hierarchy's HUD. A null entry gets the common one or null.
    std::shared_ptr<IHierarchyObject> common = m_commonZoomScene.lock();
    if (!entry)
        return common;
    if (std::shared_ptr<IHierarchyObject> custom = entry->m_customZoomScene.lock())
        return custom;
    if (common)
        return common;
    std::shared_ptr<IHierarchyObject> root = m_currentHierarchy ? m_currentHierarchy->GetRoot() : nullptr;
    std::shared_ptr<IHierarchyObject> hud = root ? root->FindChild("HUDScene") : nullptr;
    if (!hud)
        return nullptr;
    // The walk begins with the HUD itself, which is therefore excluded.
    for (CHierarchyObjectIterator it(hud); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (object != hud && PS::IsKindOf(object, "CZoomScene"))
            return object;
    return nullptr;
}

// Hides the zoom scene of the current entry and returns the HUD of the current hierarchy, null if
// it has none. The contents go back only when that HUD is present.
std::shared_ptr<IHierarchyObject> CProject::LeaveZoomScene(bool resetContents) {
    std::shared_ptr<IHierarchyObject> root = m_currentHierarchy ? m_currentHierarchy->GetRoot() : nullptr;
    std::shared_ptr<IHierarchyObject> hud = root ? root->FindChild("HUDScene") : nullptr;
    if (std::shared_ptr<IHierarchyObject> zoom = GetZoomScene(m_currentEntry)) {
        PS::WriteBool(zoom, "Visible", false);
        if (resetContents && hud)
            ResetZoomContents(zoom);
    }
    return hud;
}

void CProject::MoveHUDIntoCurrentHierarchy(bool createIfMissing, bool restoreShared) {
    std::shared_ptr<IHierarchyObject> hud = GetHUDScene();
    std::shared_ptr<IHierarchyObject> root = m_currentHierarchy ? m_currentHierarchy->GetRoot() : nullptr;
    if (!root)
        return;
    if (!hud) {
        if (createIfMissing && m_gameContent) {
            // The HUD went with the hierarchy that held it: the content
            // hierarchy is loaded again.
            m_gameContent->LoadContentHierarchy();
            // Called with createIfMissing false, so a reload that brings no HUD ends here instead
            // of repeating for ever.
            MoveHUDIntoCurrentHierarchy(false, restoreShared);
        }
        return;
    }
    // A HUD already in place is not moved again, but the ordering and restoring below still
    // happen.
    if (hud->GetHierarchy() != m_currentHierarchy)
        m_currentHierarchy->MoveObject(hud, root, false);
    // The moved HUD may have come in behind this scene, so it is put last again; when the root has
    // no such child nothing happens.
    PS::MoveLast(root->FindChild("TopScene2D"));
    if (restoreShared)
        RestoreSharedObjects();
}

// An object that is null or no zoom scene is passed over silently; the two methods below do the
// same.
void CProject::ClosePopUpsOnSwitch(const std::shared_ptr<IHierarchyObject>& zoomScene, bool targetHasCustom) {
    if (IZoomSceneSwitching* zoom = PS::AsZoomScene(zoomScene))
        zoom->ClosePopUpsOnSwitch(targetHasCustom);
}

void CProject::ResetZoomContents(const std::shared_ptr<IHierarchyObject>& zoomScene) {
    if (IZoomSceneSwitching* zoom = PS::AsZoomScene(zoomScene))
        zoom->ReturnContents();
}

void CProject::RefreshZoomContents(const std::shared_ptr<IHierarchyObject>& zoomScene) {
    if (IZoomSceneSwitching* zoom = PS::AsZoomScene(zoomScene))
        zoom->GatherContents();
}

void CProject::RestoreSharedObjects() {
    // Only an entry of the open content has its zoom scene restored; the guide or an entry of
    // other content is left alone.
    if (!m_currentEntry || !m_gameContent || GetGameContentOf(m_currentEntry) != m_gameContent)
        return;
    // Shared objects travel with the game content's own lists, which come
    // with the content; the zoom scene's visibility is restored here.
    std::shared_ptr<IHierarchyObject> zoom = GetZoomScene(m_currentEntry);
    if (!zoom)
        return;
    const bool wasVisible = PS::ReadBool(zoom, "Was Visible");
    // A zoom scene that was closed first gives its contents back and then gathers anew; one that
    // was open keeps what it shows and only gathers.
    if (!wasVisible)
        ResetZoomContents(zoom);
    RefreshZoomContents(zoom);
    // LeaveZoomScene hid the scene during the switch, so one that was open has to be shown again.
    if (wasVisible)
        PS::WriteBool(zoom, "Visible", true);
}

} // namespace Orvex
