// The curve-capable properties of a particle object (emitters and particle
// templates): a fixed per-class list of property names, each of which may
// be driven by a vector of curves instead of its plain value. For each such
// property X the object also has the bool property "Use Curve" in the
// property group X, which says whether the curves are in use.
//
// The particle-system file form (ParticleSystemFile.h) reads and writes the
// curves through this interface; a particle object that does not offer it
// has no curve-capable properties.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class ICurve;

class ICurvePropertyOwner {
public:
    virtual ~ICurvePropertyOwner() = default;

    virtual int GetCurvePropertyCount() const = 0;
    // The name at index; "" outside the list.
    virtual std::string GetCurvePropertyName(int index) const = 0;
    // The curves of the property (an entry may be empty); empty for a
    // property that keeps none.
    virtual std::vector<std::shared_ptr<ICurve>> GetCurves(const std::string& property) = 0;
    // Replaces the curves of the property (an owner may ignore it).
    virtual void SetCurves(const std::string& property, const std::vector<std::shared_ptr<ICurve>>& curves) = 0;
};

} // namespace Orvex
