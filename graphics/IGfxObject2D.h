// The interface of a 2D drawable (image, text, custom geometry, particle
// emitter, wide image) as the scene objects that own drawables use it: the
// drawable base plus a colour and a time step.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/GfxObject.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class IGfxObject2D : public CGfxObject {
public:
    virtual void SetColor(const color& value) = 0;
    // Advances animated content by a time step in seconds.
    virtual void Update(float timeStep) = 0;
};

} // namespace Orvex
