// What code below the hidden-object scenes asks of the hidden-object
// inventory: the instance whose round it lists now. The active inventory
// registers itself here (weakly) while its round runs; every caller copes
// with its absence.
#pragma once

#include <memory>

namespace Orvex {

class IHOInstance;

class IHOInventory {
public:
    virtual ~IHOInventory() = default;

    // The instance whose items the inventory lists; empty when none.
    virtual std::shared_ptr<IHOInstance> GetCurrentInstance() const = 0;
    // Runs the hidden-object effects still playing to their end (a close-up
    // about to close asks it); nothing here.
    virtual void CompleteEffects() {}

    // The active inventory; empty when none.
    static std::shared_ptr<IHOInventory> GetActive() { return Active().lock(); }
    // Makes the inventory the active one (empty: none).
    static void SetActive(const std::shared_ptr<IHOInventory>& inventory) { Active() = inventory; }

private:
    static std::weak_ptr<IHOInventory>& Active()
    {
        static std::weak_ptr<IHOInventory> active;
        return active;
    }
};

} // namespace Orvex
