// The interface of a 2D drawable (image, text, custom geometry, particle
// emitter, wide image) as the scene objects that own drawables use it.
//
// A drawable belongs to one scene object, its parent: the drawable's world
// transform is its own local transform multiplied by the parent's world
// matrix (IHierarchyObject::GetWorldMatrix). It is drawn only while attached.
// Drawables are sorted by layer first (4 bits kept, 0 to 15), then by order.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/GfxObject.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class IHierarchyObject;

class IGfxObject2D : public CGfxObject {
public:
    virtual void SetVisible(bool visible) = 0;
    // Starts and stops drawing the drawable.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    virtual std::shared_ptr<IHierarchyObject> GetParent() const = 0;
    // The drawable keeps its parent weakly.
    virtual void SetParent(const std::shared_ptr<IHierarchyObject>& parent) = 0;
    virtual void SetOrder(uint32_t order) = 0;
    virtual void SetLayer(int32_t layer) = 0;
    virtual void SetColor(const color& value) = 0;
    // Advances animated content by a time step in seconds.
    virtual void Update(float timeStep) = 0;
};

} // namespace Orvex
