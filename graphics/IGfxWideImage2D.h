// The wide-image drawable's own operations: an image that the texture
// information may split into several textures, drawn at a size in pixels.
// The drawable is also an IGfxObject2D (cast the pointer) for its colour,
// blend mode, placement and attachment.
#pragma once

#include <string>

namespace Orvex {

class IGfxWideImage2D {
public:
    virtual ~IGfxWideImage2D() = default;
    virtual bool SetTexture(const std::string& name) = 0;
    virtual bool SetSize(float width, float height) = 0;
    // The size of the whole image in pixels; 0 without one.
    virtual float GetImageWidth() = 0;
    virtual float GetImageHeight() = 0;
};

} // namespace Orvex
