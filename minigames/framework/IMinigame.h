// What code below the mini-games asks of them: the life-cycle operations
// the actions call (start, finish, the next stage of a staged mini-game),
// the "Finished" flag the conditions read, the HUD's skip and guidelines
// buttons, the hint system's questions, and the hooks of a hidden-object
// round that hosts a mini-game. CBaseMinigame and
// CStageMinigame implement these; callers reach them by cross-casting a
// scene object.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;

class IMinigame {
public:
    virtual ~IMinigame() = default;

    // Starts the mini-game; nothing when it is already active or finished.
    virtual void Start() = 0;
    // Finishes the mini-game; acts only while it is active and unfinished.
    virtual void Finish() = 0;
    // The "Finished" flag.
    virtual bool IsFinished() const = 0;
    // The HUD's skip button: skips when the mini-game allows it.
    virtual void TrySkip() {}
    // The HUD's guidelines button: hides the guidelines pop-up when it is
    // visible, otherwise opens it through the switcher.
    virtual void ToggleGuidelines(const std::shared_ptr<IHierarchyObject>& popupSwitcher) {}
    // The "Active" flag.
    virtual bool IsActive() const { return false; }

    // --- what the hint system asks ------------------------------------------------------
    // Whether the player can play it now (the hint search asks); true here.
    virtual bool CanInteract() { return true; }
    // Whether a hint on it starts the hint button's recharge (it then
    // counts as an ordinary hint candidate); false here.
    virtual bool CountsHint() { return false; }

    // --- what a hidden-object round asks of the mini-game it hosts ---------------------
    // Puts the mini-game into (true) or out of (false) the mode in which the
    // hidden-object list is in front; nothing here.
    virtual void SetHoMode(bool on) {}
    // Whether the mini-game is in that mode (or changing into or out of it).
    virtual bool IsInHoMode() const { return false; }
    // Whether it is a hidden-object style mini-game.
    virtual bool IsHoMinigame() const { return false; }
    // Asked before a complete round is finished.
    virtual bool MayEndRound() const { return true; }
    // The round's items are all found; nothing here.
    virtual void OnRoundItemsFound() {}
    // The round is left; nothing here.
    virtual void OnRoundLeft() {}
};

class IStageMinigame {
public:
    virtual ~IStageMinigame() = default;

    // False while a stage runs or when no unfinished stage is left;
    // otherwise starts the next stage and answers true.
    virtual bool StartNextStage() = 0;
};

} // namespace Orvex
