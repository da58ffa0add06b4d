// The 2D image drawable, as far as the engine root uses it to measure an
// image: give it an image name and read the image's size.
#pragma once

#include <string>

namespace Orvex {

class IGfxImage2D {
public:
    virtual ~IGfxImage2D() = default;
    // Takes the image of that name (loading it when the drawable needs it).
    virtual bool SetImage(const std::string& name) = 0;
    // The size of the held image in pixels (0 when there is none).
    virtual float GetImageWidth() = 0;
    virtual float GetImageHeight() = 0;
};

} // namespace Orvex
