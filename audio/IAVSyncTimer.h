// The clock a movie follows in place of the frame step when it plays in
// step with the music. A movie drawable takes one as its time source
// (IGfxObject::SetTimeSource) and reads it each time it advances.
#pragma once

#include "graphics/IGfxObject.h"

namespace Orvex {

class IAVSyncTimer : public IGfxTimeSource {
public:
    // The movie's position in seconds, 0 at least.
    virtual float GetTime() const = 0;
    // False when the clock cannot be relied on: the movie then drops it and
    // goes back to the frame step.
    virtual bool IsValid() const = 0;
};

} // namespace Orvex
