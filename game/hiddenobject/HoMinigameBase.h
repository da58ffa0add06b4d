// CHoMinigameBase: a widget puzzle that runs beside a hidden-object round
// ("Ho Minigame" of the round). It sits on a background panel
// (CHoMinigameBackground, "Background Object") inside the hidden-object
// scene and has its settings in "Config Object" (CHoMinigameConfig).
//
// When the round's mini-game hierarchy has loaded, SetUpForRound copies the
// background (and a configuration kept outside it) beside the puzzle,
// re-points the puzzle's references to the copies, aims the copy's actions
// that named the attach node at the puzzle, and moves the puzzle onto the
// copy, hidden. The round then reveals and starts it, covers (pauses) and
// reveals (resumes) it. Solving it finds the round's remaining items;
// the round's last find ends it. Either finish hides the background, which
// then removes itself with the puzzle.
//
//   set up ──StartForRound──► active ──FinishBySolving / FinishForRound──► finished
//              (Reveal first)   │ ▲
//                       Cover   ▼ │ Reveal
//                            paused
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <memory>

namespace Orvex {

class CHOInstance;
class CHoMinigameBackground;
class CHoMinigameConfig;
class GuidRemap;

class CHoMinigameBase : public CWidget {
    ORVEX_CLASS(CHoMinigameBase, CWidget)
public:
    CHoMinigameBase();
    ~CHoMinigameBase() override;

    // --- new operations, in slot order --------------------------------------------------
    // Shows / hides the background (nothing without one).
    virtual void Reveal();
    virtual void Cover();
    virtual bool IsActive() const { return m_active; }
    virtual bool IsFinished() const { return m_finished; }
    // The background is shown; without one, the puzzle is visible.
    virtual bool IsRevealed() const;
    // A hook kept for puzzles; nothing calls it.
    virtual void ReservedHook() {}
    // Asked just before the puzzle starts; a puzzle may prepare itself here.
    virtual bool CanStart() { return false; }
    virtual bool CanPause() const { return true; }
    virtual bool CanResume() const { return true; }
    // A query kept for puzzles; nothing calls it.
    virtual bool ReservedQuery() const { return false; }
    // Asked by FinishForRound before it ends the puzzle; the answer is not used.
    virtual bool OnBeforeFinish() { return true; }

    // --- the round's operations ----------------------------------------------------------
    // The nine-step set-up for the round; false (nothing changed) without a
    // parent, a background, or when the copy is no background.
    bool SetUpForRound(const std::shared_ptr<CHOInstance>& round);
    // Starts the puzzle when it is neither active nor finished and can start.
    void StartForRound();
    // The round has found every item: the puzzle ends ("Finish" with "Cancel").
    void FinishForRound();
    // The player solved the puzzle: it ends and the round finds its items.
    void FinishBySolving();

    std::shared_ptr<CHoMinigameBackground> GetBackground() const;
    std::shared_ptr<CHoMinigameConfig> GetConfig() const;
    std::shared_ptr<CHOInstance> GetRound() const;

    bool m_active = false;
    bool m_paused = false;
    bool m_firstEnter = true;
    bool m_finished = false;
    reference_ptr<CHoMinigameBackground> m_background;
    reference_ptr<CHoMinigameConfig> m_config;
    reference_ptr<CHOInstance> m_round;

private:
    // Clears "Minigame Paused" when the puzzle is paused, active and may resume.
    void ResumeIfAllowed();
    // Posts "Finish" (with the result) and "Leave"; clears "Minigame Active",
    // sets "Finished" and covers.
    void EndPlay(int32_t result);
};

// Every reference property of the object whose identifier the map holds
// takes the copy's identifier.
void RepointReferences(IHierarchyObject& object, const GuidRemap& map);

} // namespace Orvex
