// The running project's screen-transition faders: one fader scenario per
// ("Direction" 0 or 1, "Type" 0 to 2). Fader scenarios register themselves
// with the project that owns their hierarchy; without a project nothing is
// registered.
#pragma once

#include <memory>

namespace Orvex {

class CFaderScenario;
class IHierarchyObject;

class IFaderRegistry {
public:
    // Stores the fader for its pair; a pair holding another live fader
    // keeps it.
    virtual void RegisterFader(int direction, int type, const std::shared_ptr<CFaderScenario>& fader) = 0;
    // Clears the pair when it holds that very fader.
    virtual void UnregisterFader(int direction, int type, const CFaderScenario* fader) = 0;
    // The fader of the pair, or empty.
    virtual std::shared_ptr<CFaderScenario> FindFader(int direction, int type) const = 0;

protected:
    ~IFaderRegistry() = default;
};

// The fader registry of the project that owns the object's hierarchy; empty
// when the hierarchy has no project or the project keeps no faders.
std::shared_ptr<IFaderRegistry> FindFaderRegistry(const IHierarchyObject& object);

} // namespace Orvex
