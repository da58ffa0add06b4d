// What code below the HUD asks of it: the hover text shown next to the
// pointer, the font of its hover label, the scenario a touch device plays
// over a switcher, and the black bars of a cut-scene (they leave through the
// HUD object's script method "HideBlackbars"). The current HUD registers itself here (weakly)
// when it is loaded; every caller copes with its absence.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CScenario;
class IHierarchyObject;

class IHUD {
public:
    virtual ~IHUD() = default;

    // The HUD as a scene object; copies of its scenarios are made under it.
    virtual std::shared_ptr<IHierarchyObject> GetHudObject() = 0;
    // Shows the text key's text in the hover label next to the pointer, in
    // that colour; the third argument is the background texture the label
    // takes meanwhile (buttons), empty to keep the label's own. Nothing
    // for an empty text or without a hover label.
    virtual void ShowHoverText(const std::string& textKey, const color& colour, const std::string& style) = 0;
    // Hides the hover label, empties it and restores what ShowHoverText
    // changed.
    virtual void HideHoverText() = 0;
    // Names the object the hover text is placed beside (map locations,
    // inventory slots) instead of the pointer; empty: the pointer again.
    virtual void SetHoveredObject(const std::shared_ptr<IHierarchyObject>& object) {}
    // The resolved "Touch Device switcher scenario", or empty.
    virtual std::shared_ptr<CScenario> GetTouchSwitcherScenario() = 0;
    // Appends the hover label's font name; false when it names none.
    virtual bool CollectLabelFont(std::vector<std::string>& fonts) = 0;
    // Shows the cut-scene black bars; a HUD without bars shows nothing.
    virtual void ShowBlackBars() {}
    // Whether the HUD can serve the game now (a fast-forward asks before it
    // asks the hint system).
    virtual bool IsAvailable() const { return true; }

    // The current HUD; empty when none is loaded.
    static std::shared_ptr<IHUD> GetInstance() { return Current().load().lock(); }
    // Makes the HUD the current one (empty: none) and answers the previous.
    static std::shared_ptr<IHUD> SetInstance(const std::shared_ptr<IHUD>& hud) {
        return Current().exchange(hud).lock();
    }

private:
    // Set by the HUD's load, on whichever thread loads it.
    static std::atomic<std::weak_ptr<IHUD>>& Current() {
        static std::atomic<std::weak_ptr<IHUD>> current;
        return current;
    }
};

} // namespace Orvex
