// What code below the hidden-object scenes asks of a round: whether all its
// items are found, its reset, and the labels a running tutorial lets
// through. Rounds register themselves in HORoundList (weakly, in the order
// they joined) when they are created in a hierarchy; CHOInstance implements
// the interface. The HUD's frame runs the automatic start of every
// registered round from here.
#pragma once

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
        WalkGuard guard;
        for (size_t i = 0; i < Registry().size(); ++i)
            if (std::shared_ptr<IHOInstance> round = Registry()[i].lock())
                round->TryAutoStart();
    }

    // Resets every registered live round of the hierarchy, in registration
    // order; true when at least one was reset.
    static bool ResetAll(const std::shared_ptr<IHierarchy>& hierarchy) {
        if (!hierarchy)
            return false;
        WalkGuard guard;
        bool any = false;
        for (size_t i = 0; i < Registry().size(); ++i) {
            std::shared_ptr<IHOInstance> round = Registry()[i].lock();
            if (round && round->GetInstanceHierarchy() == hierarchy) {
                round->Reset();
                any = true;
            }
        }
        return any;
    }

    // Adds the round once. Rounds that are gone leave the list here, unless
    // a walk is under way (it goes by index).
    static void Register(const std::shared_ptr<IHOInstance>& round) {
        std::vector<std::weak_ptr<IHOInstance>>& list = Registry();
        if (WalkDepth() == 0)
            list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
                       list.end());
        for (const auto& weak : list)
            if (weak.lock() == round)
                return;
        list.push_back(round);
    }

    // HORoundList: the registered rounds, live or gone, in order.
    static const std::vector<std::weak_ptr<IHOInstance>>& GetRegistry() { return Registry(); }

private:
    struct WalkGuard {
        WalkGuard() { ++WalkDepth(); }
        ~WalkGuard() { --WalkDepth(); }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
    };
    static std::vector<std::weak_ptr<IHOInstance>>& Registry() {
        static std::vector<std::weak_ptr<IHOInstance>> registry;
        return registry;
    }
    static int& WalkDepth() {
        static int depth = 0;
        return depth;
    }
};

} // namespace Orvex
