// What code below the hint system asks of it: whether a loaded scene still
// holds hint targets, pointing the player at a list of objects (the map
// button) and cancelling the hint on screen. The current hint system
// registers itself here (weakly) when it is loaded; every caller copes with
// its absence.
#pragma once

#include <memory>
#include <vector>

namespace Orvex {

class IHierarchy;
class IHierarchyObject;

class IHintSystem {
public:
    virtual ~IHintSystem() = default;

    // Runs the target search over the hierarchy without presenting
    // anything: true when any target exists, false for an empty hierarchy.
    virtual bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) = 0;
    // Points the player at the objects (the hint arrow over the first).
    virtual void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) = 0;
    // Stops the hint effects on screen.
    virtual void CancelHint() = 0;

    // The current hint system; empty when none is loaded.
    static std::shared_ptr<IHintSystem> GetInstance() { return Current().lock(); }
    // Makes the hint system the current one (empty: none).
    static void SetInstance(const std::shared_ptr<IHintSystem>& hints) { Current() = hints; }

private:
    static std::weak_ptr<IHintSystem>& Current() {
        static std::weak_ptr<IHintSystem> current;
        return current;
    }
};

} // namespace Orvex
