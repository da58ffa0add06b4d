// What code below the cloth layer asks of a waving cloth: a new point grid.
// The cloth widget implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <string>

namespace Orvex {

class ICloth2D {
public:
    virtual ~ICloth2D() = default;

    // Stores the text as "Points DescriptionRelative" (without a property
    // change), rebuilds the grid from it at once and goes on waving from where
    // the points are, so that the picture does not jump.
    virtual void SetRelativePoints(const std::string& description) = 0;
};

} // namespace Orvex
