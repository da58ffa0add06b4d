// What code below the hidden-object scenes asks of an instance: whether it
// has been passed, and the reset of every instance of a hierarchy. Instances
// register themselves here (weakly, in the order they joined) when they are
// attached to a hierarchy; CHOInstance implements the interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class IHierarchy;

class IHOInstance {
public:
    virtual ~IHOInstance() = default;

    // "FoundItems" is at least "RealHoItemsToFound".
    virtual bool IsPassed() const = 0;
    // Clears the progress (only marks a reset pending while the round runs).
    virtual void Reset() = 0;
    // The hierarchy the instance lives in; empty when detached.
    virtual std::shared_ptr<IHierarchy> GetInstanceHierarchy() const = 0;
    // Starts the instance's game when it is not active, not finished, ready
    // and its "Conditions" hold; true when it started.
    virtual bool StartIfDue() { return false; }
    // Lets the label widget of each of the instance's items through the
    // active-widgets filter's category (a running tutorial asks it); an
    // instance without listed items lets nothing through.
    virtual void AllowItemLabels(int32_t category) {}

    // The HUD's per-frame auto-start: every registered live instance, in
    // registration order.
    static void StartAllDue() {
        // A copy: a start may register or drop instances.
        const std::vector<std::weak_ptr<IHOInstance>> instances = Registry();
        for (const std::weak_ptr<IHOInstance>& weak : instances)
            if (std::shared_ptr<IHOInstance> instance = weak.lock())
                instance->StartIfDue();
    }

    // Resets every registered live instance of the hierarchy, in
    // registration order; true when at least one was reset.
    static bool ResetAll(const std::shared_ptr<IHierarchy>& hierarchy) {
        if (!hierarchy)
            return false;
        bool any = false;
        // A copy: a reset may register or drop instances.
        const std::vector<std::weak_ptr<IHOInstance>> instances = Registry();
        for (const std::weak_ptr<IHOInstance>& weak : instances) {
            std::shared_ptr<IHOInstance> instance = weak.lock();
            if (instance && instance->GetInstanceHierarchy() == hierarchy) {
                instance->Reset();
                any = true;
            }
        }
        return any;
    }
    // Adds the instance once; gone instances leave the list.
    static void Register(const std::shared_ptr<IHOInstance>& instance) {
        std::vector<std::weak_ptr<IHOInstance>>& list = Registry();
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
        for (const auto& weak : list)
            if (weak.lock() == instance)
                return;
        list.push_back(instance);
    }

private:
    static std::vector<std::weak_ptr<IHOInstance>>& Registry() {
        static std::vector<std::weak_ptr<IHOInstance>> registry;
        return registry;
    }
};

} // namespace Orvex
