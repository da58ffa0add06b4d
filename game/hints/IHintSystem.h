// What code below the hint system asks of it: whether a loaded scene still
// holds hint targets, pointing the player at a list of objects (the map
// button), cancelling the hint on screen, the hint button's place beside the
// mini-game buttons, and the list of what the player could do next (one
// record per action, the last the most useful). The current hint system
// registers itself here (weakly) when it is loaded; every caller copes with
// its absence.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IHierarchy;
class IHierarchyObject;

// One thing the player could do: its kind (0 to 9), the object it concerns
// and the item to use on it (empty for a click).
struct SHintAction {
    int32_t kind = 0;
    std::shared_ptr<IHierarchyObject> object;
    std::shared_ptr<IHierarchyObject> item;
};

// Kinds of SHintAction.
enum EHintActionKind : int32_t {
    HINT_ACTION_ACTIVATE = 4,
    HINT_ACTION_CLOSE_ZOOM = 8,
    HINT_ACTION_MAP = 9,
};

class IHintSystem {
public:
    virtual ~IHintSystem() = default;

    // Runs the target search over the hierarchy without presenting
    // anything: true when any target exists, false for an empty hierarchy.
    virtual bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) = 0;
    // Points the player at the objects (the hint effect plays on the first).
    virtual void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) = 0;
    // Stops the hint effects on screen.
    virtual void CancelHint() = 0;
    // The HUD's mini-game buttons take the hint button's place: true fades
    // the "Hint button" in over 0.5 s and resumes a paused "Recharge hint
    // scenario"; false fades the button out and pauses the scenario while it
    // plays. Nothing here.
    virtual void SetHintButtonShown(bool shown) {}
    // Fills the list with the next actions (the hint system's search of the
    // current scene, unshuffled, one action per found record); it stays
    // empty when nothing can be done.
    virtual void CollectNextActions(std::vector<SHintAction>& actions) {}

    // The current hint system; empty when none is loaded.
    static std::shared_ptr<IHintSystem> GetInstance() { return Current().load().lock(); }
    // Makes the hint system the current one (empty: none).
    static void SetInstance(const std::shared_ptr<IHintSystem>& hints) { Current() = hints; }

private:
    // Set by the hint system's load, on whichever thread loads it.
    static std::atomic<std::weak_ptr<IHintSystem>>& Current() {
        static std::atomic<std::weak_ptr<IHintSystem>> current;
        return current;
    }
};

} // namespace Orvex
