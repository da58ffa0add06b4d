// The interface of a 2D drawable (image, text, custom geometry, particle
// emitter, wide image) as the scene objects that own drawables use it: the
// drawable base plus a colour, a blend mode and a time step.
//
// Blend modes: 0 opaque, 1 alpha blending (the default), 2 additive,
// 3 subtractive, 4 colour fill (the colour replaces the texture's colour,
// the texture's alpha still shapes it); other codes draw as 1.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/GfxObject.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class IGfxImage2D;
class IGfxText2D;

class IGfxObject2D : public CGfxObject {
public:
    // The stored colour; valid for the drawable's lifetime, changed by the
    // next SetColor.
    virtual const color* GetColor() = 0;
    virtual void SetColor(const color& value) = 0;
    virtual int32_t GetBlendMode() = 0;
    virtual bool SetBlendMode(int32_t mode) = 0;
    // Advances animated content by a time step in seconds.
    virtual void Update(float timeStep) = 0;
    // The drawable's image and text views when it is one and knows it (the
    // engine's drawables); null otherwise, where the owner casts.
    virtual IGfxImage2D* AsImage2D() { return nullptr; }
    virtual IGfxText2D* AsText2D() { return nullptr; }
};

// A view of a drawable: the drawable's own answer (as) when it gives one,
// else a cast; null when it is none.
template <class View>
View* DrawableViewOf(IGfxObject2D* item, View* (IGfxObject2D::*as)()) {
    if (!item)
        return nullptr;
    if (View* view = (item->*as)())
        return view;
    return dynamic_cast<View*>(item);
}

// The same view sharing the drawable's ownership; empty when it is none.
template <class View>
std::shared_ptr<View> DrawableView(const std::shared_ptr<IGfxObject2D>& item, View* (IGfxObject2D::*as)()) {
    View* view = DrawableViewOf(item.get(), as);
    return view ? std::shared_ptr<View>(item, view) : nullptr;
}

} // namespace Orvex
