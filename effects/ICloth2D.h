// What code below the cloth layer asks of a waving cloth: a new point grid.
// The cloth widget implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <string>

namespace Orvex {

class ICloth2D {
public:
    virtual ~ICloth2D() = default;

    // Stores the text as "Points DescriptionRelative", rebuilds the grid of
    // points from it at once and marks the points as changed.
    virtual void SetRelativePointsDescription(const std::string& description) = 0;
};

} // namespace Orvex
