// CHoMinigameBackground: the panel that carries a hidden-object mini-game in
// the scene. The mini-game sits under its attach node ("Minigame Attach
// Node", the background itself when empty); the background is shown by its
// "Show Scenario" and hidden by its "Hide Scenario", whose "OnEnd" calls
// back "ShowMinigameEnd" / "HideMinigameEnd". It takes no input while either
// runs. Hiding pauses an active puzzle and the end of showing resumes it,
// each when the puzzle allows. Once the puzzle is finished, the end of a hide
// removes the background, with everything under it, from its hierarchy.
//
//   shown ──HideMinigame──► hidden ──ShowMinigame──► shown
//
// A new background counts as shown; the hidden state is not saved.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Widget.h"

#include <memory>

namespace Orvex {

class CHoMinigameBase;
class CScenario;

class CHoMinigameBackground : public CWidget {
    ORVEX_CLASS(CHoMinigameBackground, CWidget)
public:
    CHoMinigameBackground();
    ~CHoMinigameBackground() override;

    // Plays the show scenario (or ends the show at once); only while hidden.
    virtual void ShowMinigame();
    // Pauses the puzzle and hides; at once (the hide scenario brought to its
    // end state) or played. Only while shown.
    virtual void HideMinigame(bool immediately);
    virtual void HideMinigameAnimated() { HideMinigame(false); }
    // "Minigame" resolved; empty when unset or gone.
    virtual std::shared_ptr<CHoMinigameBase> GetMinigame() const;
    virtual bool IsHidden() const { return m_hidden; }
    virtual bool IsShown() const { return !m_hidden; }

    // Places the mini-game under the attach node at (0, 0) and hides at once.
    // False, changing nothing, without a mini-game or when one is attached.
    bool AttachMinigame(const std::shared_ptr<CHoMinigameBase>& minigame);
    // "Minigame Attach Node" resolved; empty when unset or gone.
    std::shared_ptr<CWidget> GetAttachNode() const;
    // The ends of the show and hide transitions (bound by name).
    void ShowMinigameEnd();
    void HideMinigameEnd();

    bool m_hidden = false;
    reference_ptr<CHoMinigameBase> m_minigame;
    reference_ptr<CWidget> m_attachNode;
    reference_ptr<CScenario> m_showScenario;
    reference_ptr<CScenario> m_hideScenario;
};

} // namespace Orvex
