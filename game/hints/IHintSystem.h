// What code below the hint system asks of it: the list of what the player
// could do next, one record per action, the last the most useful. The
// current hint system registers itself here (weakly) when it is loaded;
// every caller copes with its absence.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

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

    // Fills the list with the next actions; it stays empty when nothing can
    // be done.
    virtual void CollectNextActions(std::vector<SHintAction>& actions) = 0;

    // The current hint system; empty when none is loaded.
    static std::shared_ptr<IHintSystem> GetInstance() { return Current().lock(); }
    static void SetInstance(const std::shared_ptr<IHintSystem>& system) { Current() = system; }

private:
    static std::weak_ptr<IHintSystem>& Current()
    {
        static std::weak_ptr<IHintSystem> current;
        return current;
    }
};

} // namespace Orvex
