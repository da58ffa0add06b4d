// The wide-image drawable's own operations: an image that the texture
// atlas may hold whole or cut into a left, a right and a centre piece,
// drawn as one picture at a size in pixels. The drawable is also an
// IGfxObject2D (cast the pointer) for its colour, blend mode, placement and
// attachment.
//
// SetTexture is the scene objects' name of SetImage; both answer false
// whether or not the image loads.
#pragma once

#include <string>

namespace Orvex {

class IGfxWideImage2D {
public:
    virtual ~IGfxWideImage2D() = default;
    virtual bool SetTexture(const std::string& name) = 0;
    // The drawn size in pixels (applied at draw time).
    virtual bool SetSize(float width, float height) = 0;
    // The size of the whole image in pixels; 0 without one.
    virtual float GetImageWidth() = 0;
    virtual float GetImageHeight() = 0;

    virtual const std::string& GetImageName() {
        static const std::string kNone;
        return kNone;
    }
    virtual bool SetImage(const std::string& name) { return SetTexture(name); }
    virtual float GetWidth() { return 0.0f; }
    virtual float GetHeight() { return 0.0f; }
};

} // namespace Orvex
