// CHoMinigameBase: a widget puzzle that runs beside a hidden-object round
// ("Ho Minigame" of the round). The round reveals, covers, starts, pauses
// and resumes it and tells it when the round is over.
//
// The least of it the rounds need: its state flags ("Minigame Active",
// "Minigame Paused", "First Enter", "Finished") and its round ("HO
// Instance"). Revealing shows the widget and covering hides it; the
// puzzle never starts by itself here (CanStart answers false).
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <memory>

namespace Orvex {

class CHOInstance;

class CHoMinigameBase : public CWidget {
    ORVEX_CLASS(CHoMinigameBase, CWidget)
public:
    CHoMinigameBase();
    ~CHoMinigameBase() override;

    virtual void Reveal() { Show(); }
    virtual void Cover() { Hide(); }
    virtual bool IsActive() const { return m_active; }
    virtual bool IsFinished() const { return m_finished; }
    virtual bool IsRevealed() const { return IsVisibleInHierarchy(); }
    virtual bool CanStart() const { return false; }
    virtual bool CanPause() const { return true; }
    virtual bool CanResume() const { return true; }

    // Takes the round as its own ("HO Instance").
    virtual void SetUpForRound(const std::shared_ptr<CHOInstance>& round);
    // Starts the puzzle when it is neither active nor finished and can start.
    virtual void StartForRound();
    // The round has found every item: the puzzle is over.
    virtual void FinishForRound();

    bool m_active = false;
    bool m_paused = false;
    bool m_firstEnter = true;
    bool m_finished = false;
    reference_ptr<CHOInstance> m_round;
};

} // namespace Orvex
