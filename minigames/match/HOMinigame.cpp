/*
 * Moves a mini-game between front and background inside a hidden-object round and reports its
 * visits as events. SetHoMode makes the switch, while OnRoundItemsFound starts the ending; when a
 * win scenario was played, Update waits for it to stop and then ends the round through the
 * inventory. The visit flag guards the event posts, so a second opening or closing in a row posts
 * nothing. The active inventory is looked up anew on each call, and its steps are skipped when
 * there is none.
 */
#include "minigames/match/HOMinigame.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/HOInventory.h"
#include "gui/widgets/Widget.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHOMinigame, CLASSFLAG_NOT_LISTED) {
    using C = CHOMinigame;
    b.Field("Activate scenario", &C::m_activateScenario);
    b.Field("Deactivate scenario", &C::m_deactivateScenario);
    b.Field("Win game scenario", &C::m_winScenario);
    b.Field("Start game scenario", &C::m_startScenario);
    b.Field("loaded_from_save", &C::m_loadedFromSave).Flags(FIELDFLAG_MARKED);
    b.Field("is_paused", &C::m_paused).Flags(FIELDFLAG_MARKED);
    b.Field("start_scenario_played", &C::m_startScenarioPlayed).Flags(FIELDFLAG_MARKED);
    b.Field("Hint screen", &C::m_hintScreen);
    b.Field("Show HO visuals", &C::m_showHoVisuals);
    b.Field("is_mg_active", &C::m_isMgActive);
}

CHOMinigame::CHOMinigame() = default;

CHOMinigame::~CHOMinigame() = default;

// --- visits and visuals ------------------------------------------------------------------------------

void CHOMinigame::OpenVisit() {
    if (m_visitOpen)
        return;
    PostMinigameEvent(GAME_EVENT_ENTER, GAME_RESULT_NONE);
    PostMinigameEvent(GAME_EVENT_START, GAME_RESULT_NONE);
    m_visitOpen = true;
}

// The callers differ in the results they pass: a pause gives cancel and none, leaving the round or
// the scene gives cancel twice, and a win gives none twice.
void CHOMinigame::CloseVisit(int32_t finishResult, int32_t leaveResult) {
    if (!m_visitOpen)
        return;
    PostMinigameEvent(GAME_EVENT_FINISH, finishResult);
    PostMinigameEvent(GAME_EVENT_LEAVE, leaveResult);
    m_visitOpen = false;
}

// With "Show HO visuals" set, the inventory's own setting is left untouched in both directions.
void CHOMinigame::SwitchHoVisuals(const std::shared_ptr<CHOInventory>& inventory, bool on) {
    if (!m_showHoVisuals && inventory)
        inventory->SetShowVisualsOnHoItemFound(on);
}

// --- what the round asks -----------------------------------------------------------------------------

void CHOMinigame::SetHoMode(bool pause) {
    // Scripts run by the scenarios may let the mini-game go.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    if (inventory) {
        if (pause)
            inventory->Open();
        else
            inventory->Close();
    }
    // Set before a scenario is played, so scripts it runs already read the new state through
    // IsInHoMode.
    m_paused = pause;
    std::shared_ptr<CScenario> activate = m_activateScenario.lock();
    std::shared_ptr<CScenario> deactivate = m_deactivateScenario.lock();
    // With just one of the two set, neither is played: a pause could otherwise hide the game by
    // scenario with nothing to bring it back.
    const bool pairSet = activate && deactivate;
    if (pause) {
        if (pairSet)
            deactivate->Play();
        else
            SetVisible(false);
        SwitchHoVisuals(inventory, true);
        CloseVisit(GAME_RESULT_CANCEL, GAME_RESULT_NONE);
        return;
    }
    // Undoes the hiding of a pause without the pair, and has to come before the start or activate
    // scenario so that it plays on a visible game.
    SetVisible(true);
    // This class raises the flag only in StartGame, when no start scenario resolves. With one, the
    // activate scenario has its turn only after the stored field has been set.
    if (!m_startScenarioPlayed) {
        if (std::shared_ptr<CScenario> start = m_startScenario.lock())
            start->Play();
    } else if (pairSet) {
        activate->Play();
    }
    SwitchHoVisuals(inventory, false);
    OpenVisit();
}

// True also for a game in front while one of its scenarios plays, so false means both unpaused and
// idle.
bool CHOMinigame::IsInHoMode() const {
    if (m_paused)
        return true;
    for (const reference_ptr<CScenario>* scenario :
         {&m_activateScenario, &m_deactivateScenario, &m_winScenario, &m_startScenario})
        if (std::shared_ptr<CScenario> playing = scenario->lock(); playing && playing->IsPlaying())
            return true;
    return false;
}

void CHOMinigame::OnRoundItemsFound() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // With a scenario, m_winReached stays false until Update sees the scenario end. Without one it
    // is raised here, so MayEndRound answers true at once and Update does not call FinishRound.
    if (std::shared_ptr<CScenario> win = m_winScenario.lock())
        win->Play();
    else
        m_winReached = true;
    m_allFound = true;
    CloseVisit(GAME_RESULT_NONE, GAME_RESULT_NONE);
}

void CHOMinigame::OnRoundLeft() {
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        inventory->Open();
    CloseVisit(GAME_RESULT_CANCEL, GAME_RESULT_CANCEL);
}

// --- life cycle --------------------------------------------------------------------------------------

void CHOMinigame::Finish() {
    m_isMgActive = false;
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        inventory->Open();
}

void CHOMinigame::Solve() {
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        inventory->Open();
}

void CHOMinigame::StartGame() {
    // Marks the visit as open without posting Enter and Start, so the OpenVisit of a following
    // resume posts nothing, while the next pause does post Finish and Leave.
    m_visitOpen = true;
    m_isMgActive = true;
    // Counting an absent start scenario as played lets SetHoMode go straight to the activate
    // scenario.
    if (!m_startScenario.lock())
        m_startScenarioPlayed = true;
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        inventory->Close();
}

void CHOMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsHierarchyEdited() || !m_allFound || m_winReached || IsInHoMode())
        return;
    // Not paused and no scenario playing: the win scenario, if any, is over.
    // Ending the round unloads the mini-game.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
        inventory->FinishRound(true);
    // Either of these two changes makes the test above fail on the next frame, so FinishRound is
    // not called again. The local self reference keeps the object alive for both writes.
    m_winReached = true;
    m_allFound = false;
}

void CHOMinigame::OnEnter() {
    CBaseMinigame::OnEnter();
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    if (!inventory)
        return;
    if (IsInHoMode())
        inventory->Open();
    else
        inventory->Close();
}

void CHOMinigame::Open() {
    // The framework posts its visit while it runs; with the run flag down
    // for the call it posts none and does the rest of its opening.
    const bool running = m_active;
    m_active = false;
    CBaseMinigame::Open();
    // The earlier value is put back, not simply true, so a game that was not running stays that
    // way.
    m_active = running;
    // Back in the scene with the game in front and idle, the round starting
    // again reports the game's visit itself: the visit is open without a
    // post of its own.
    if (running && m_isMgActive && !IsInHoMode() && !m_allFound)
        m_visitOpen = true;
}

void CHOMinigame::Close() {
    const bool running = m_active;
    // The flag is lowered for the base call as in Open, which leaves CloseVisit below to post the
    // end of the visit.
    m_active = false;
    CBaseMinigame::Close();
    m_active = running;
    CloseVisit(GAME_RESULT_CANCEL, GAME_RESULT_CANCEL);
}

void CHOMinigame::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseMinigame::OnCreatedInHierarchy(loadedFromFile);
    if (loadedFromFile)
        SetDontTouchHUD(true);
}

void CHOMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    if (IsHierarchyEdited() || m_loadedFromSave)
        return;
    // This flag is a stored field: a state saved after the first load brings it back as true, the
    // test above returns, and the restored "is_paused" is kept.
    m_loadedFromSave = true;
    m_paused = true;
}

// --- the hint screen ---------------------------------------------------------------------------------

bool CHOMinigame::IsHintScreenShown() {
    std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    return screen && screen->IsVisibleInHierarchy();
}

void CHOMinigame::ShowHint() {
    std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    if (!screen)
        return;
    // The choice goes by visibility in the hierarchy, so a screen under a hidden parent counts as
    // not shown and is switched on.
    screen->SetVisible(!IsHintScreenShown());
}

} // namespace Orvex
