// CHOMinigame: the base of the mini-games played inside a hidden-object
// round (CHOInstance), taking turns on screen with the round's scene. The
// round pauses the mini-game when its hierarchy has loaded and whenever the
// player goes back to the scene (SetHoMode(true)), starts it the first time
// and resumes it when the player switches to it (SetHoMode(false)), asks in
// its click test whether it is in front and idle (IsInHoMode), and reports
// that every item is found (OnRoundItemsFound): the mini-game then plays its
// win scenario and ends the round through the active HO inventory.
//
//   loaded (paused) --Start, resume--> in front <--pause / resume--> behind
//   in front --all found--> win scenario --its end--> round ended (win reached)
//
// Around every switch it shows or hides the HO inventory, plays one of its
// scenarios ("Start game scenario" on every resume until
// "start_scenario_played" is set, else "Activate scenario"; "Deactivate
// scenario" when pausing: the pair is used only when both resolve, otherwise
// the mini-game itself is hidden and shown), switches the inventory's
// item-found visuals off while in front (unless "Show HO visuals"), and
// opens or closes an achievement visit (Enter and Start, Finish and Leave).
// The framework's own visit posts on scene enter and leave are held back:
// leaving the scene closes this class's visit once, and entering it again
// takes the visit the round's restart reports as open.
//
// It keeps off the HUD ("Dont touch HUD" on after a load): no skip timer, no
// help text. Finish only clears "is_mg_active" and shows the HO inventory,
// Solve only shows it; the round's own ending does the rest, so "Minigame
// finished", "OnFinished" and "Finished" never come from this class.
// Subclasses supply the game itself.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

namespace Orvex {

class CHOInventory;
class CScenario;
class CWidget;

class CHOMinigame : public CBaseMinigame {
    ORVEX_CLASS(CHOMinigame, CBaseMinigame)
public:
    CHOMinigame();
    ~CHOMinigame() override;

    // "Hint screen" resolves and is visible in its hierarchy.
    virtual bool IsHintScreenShown();

    // --- what the round asks -------------------------------------------------------------------
    // "is_mg_active".
    bool IsActive() const override { return m_isMgActive; }
    // Pauses (true) or resumes (false): the HO inventory shown or hidden,
    // "is_paused", the scenario, the visuals switch and the visit.
    void SetHoMode(bool pause) override;
    // "is_paused", or one of the four scenarios resolves and plays.
    bool IsInHoMode() const override;
    bool IsHoMinigame() const override { return true; }
    // "is_paused", or the win step is over.
    bool MayEndRound() const override { return m_paused || m_winReached; }
    // The win scenario plays (without one the win is reached at once); the
    // visit closes.
    void OnRoundItemsFound() override;
    // The HO inventory shown; an open visit closes as stopped.
    void OnRoundLeft() override;
    // Never offered by the hint system as a target of its own.
    bool CanInteract() override { return false; }

    // --- life cycle ------------------------------------------------------------------------------
    // "is_mg_active" cleared, the HO inventory shown.
    void Finish() override;
    // The HO inventory shown; nothing else.
    void Solve() override;
    // The visit open, "is_mg_active", "start_scenario_played" when there is
    // no start scenario, the HO inventory hidden.
    void StartGame() override;
    // The framework's update; once all items are found and the win scenario
    // (if any) has ended, the round ends through the HO inventory.
    void Update(float timeStep) override;
    // The framework's, then the HO inventory shown while paused or playing,
    // else hidden.
    void OnEnter() override;
    // The scene entered: the framework's opening without its own visit
    // post; with the game in front and idle the visit counts as open (the
    // round, starting again, reports it).
    void Open() override;
    // The scene left: the framework's closing, whose own visit post gives
    // way to this class's visit, closed as stopped when open.
    void Close() override;
    // A mini-game loaded from a file keeps off the HUD.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // A first load (not for the editor) starts paused; a restored one keeps
    // its saved state.
    void OnLoaded() override;
    // The hint button shows or hides "Hint screen".
    void ShowHint() override;
    void AttachToHUD() override {}
    void DetachFromHUD(bool immediately) override {}

    // --- state -----------------------------------------------------------------------------------
    bool IsPaused() const { return m_paused; }
    bool IsWinReached() const { return m_winReached; }
    bool AreAllFound() const { return m_allFound; }
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    bool IsStartScenarioPlayed() const { return m_startScenarioPlayed; }
    bool IsVisitOpen() const { return m_visitOpen; }

    bool m_isMgActive = false;
    bool m_paused = false;
    bool m_winReached = false;
    bool m_allFound = false;
    bool m_loadedFromSave = false;
    reference_ptr<CWidget> m_hintScreen;
    reference_ptr<CScenario> m_activateScenario;
    reference_ptr<CScenario> m_deactivateScenario;
    reference_ptr<CScenario> m_winScenario;
    reference_ptr<CScenario> m_startScenario;
    bool m_startScenarioPlayed = false;
    bool m_showHoVisuals = false;
    bool m_visitOpen = false;

private:
    // The item-found visuals of the inventory off while in front, unless the
    // mini-game shows them.
    void SwitchHoVisuals(const std::shared_ptr<CHOInventory>& inventory, bool on);
    // Enter and Start when no visit is open.
    void OpenVisit();
    // Finish and Leave (with their results) when a visit is open.
    void CloseVisit(int32_t finishResult, int32_t leaveResult);
};

} // namespace Orvex
