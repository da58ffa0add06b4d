// CGfxObject: the common base of every drawable of the 2D graphics layer.
// Scene objects hand their drawables around as shared pointers to it; the
// 2D drawables (IGfxObject2D) derive from it.
#pragma once

namespace Orvex {

class CGfxObject {
public:
    CGfxObject() = default;
    virtual ~CGfxObject() = default;
    CGfxObject(const CGfxObject&) = delete;
    CGfxObject& operator=(const CGfxObject&) = delete;
};

} // namespace Orvex
