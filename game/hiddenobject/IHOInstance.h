// What code below the hidden-object scenes asks of a round: whether all its
// items are found, its reset, and the labels a running tutorial lets
// through. Rounds register themselves in HORoundList (weakly, in the order
// they joined) when they are created in a hierarchy; CHOInstance implements
// the interface. The HUD's frame runs the automatic start of every
// registered round from here.
#pragma once

#include "core/rtti/WeakList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IHierarchy;

class IHOInstance {
public:
    virtual ~IHOInstance() = default;

    // "FoundItems" is at least "RealHoItemsToFound".
    virtual bool AreAllItemsFound() const = 0;
    // Clears the progress (only marks a reset pending while the round runs
    // or its finish events wait).
    virtual void Reset() = 0;
    // The hierarchy the round lives in; empty when detached.
    virtual std::shared_ptr<IHierarchy> GetInstanceHierarchy() const = 0;
    // Starts the round when it is idle, not complete, of the current game
    // content and its "Conditions" hold; a round the player is not at is
    // only marked to start on its next enter (or close-up open).
    virtual void TryAutoStart() {}
    // Lets the object that stands for each of the round's items through the
    // active-widgets filter's category (a running tutorial asks it).
    virtual void AllowItemLabels(int32_t category) {}

    // The HUD's per-frame automatic start: every registered live round, in
    // registration order. The list is walked by index and its length read
    // again after each entry, so a round registered by a start is tried in
    // the same walk.
    static void AutoStartRounds() {
        Rounds::Walk walk(Registry());
        std::shared_ptr<IHOInstance> round;
        for (size_t i = 0; Registry().At(i, round); ++i)
            if (round)
                round->TryAutoStart();
    }

    // Resets every registered live round of the hierarchy, in registration
    // order; true when at least one was reset.
    static bool ResetAll(const std::shared_ptr<IHierarchy>& hierarchy) {
        if (!hierarchy)
            return false;
        Rounds::Walk walk(Registry());
        bool any = false;
        std::shared_ptr<IHOInstance> round;
        for (size_t i = 0; Registry().At(i, round); ++i) {
            if (round && round->GetInstanceHierarchy() == hierarchy) {
                round->Reset();
                any = true;
            }
        }
        return any;
    }

    // Adds the round once. Rounds that are gone leave the list here, unless
    // a walk is under way (it goes by index).
    static void Register(const std::shared_ptr<IHOInstance>& round) { Registry().Add(round); }

    // HORoundList: the registered rounds, live or gone, in order.
    static std::vector<std::weak_ptr<IHOInstance>> GetRegistry() { return Registry().Entries(); }

private:
    // Rounds register from their load, on whichever thread loads them.
    using Rounds = TWeakList<IHOInstance>;
    static Rounds& Registry() {
        static Rounds registry;
        return registry;
    }
};

} // namespace Orvex
