// IGfxObject: a drawable of the 2D graphics layer as its owners see it.
//
// Every operation forwards to one implementation operation of CGfxObject
// (names beginning "Do"), so a drawable seen through several interface
// views overrides one function per operation. The operations the scene
// objects call (visibility, attach and detach, parent, order and layer) keep
// the scene objects' signatures; the answers of attach and detach are those
// of DoAttach and DoDetach.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvex {

class IHierarchyObject;
struct Matrix4;

// A shared clock for animated content (a movie's audio-video timer).
class IGfxTimeSource {
public:
    virtual ~IGfxTimeSource() = default;
};

class IGfxObject {
public:
    virtual ~IGfxObject() = default;
    virtual bool GetVisible() = 0;
    virtual void SetVisible(bool visible) = 0;
    // Starts and stops drawing the drawable.
    virtual void Attach() = 0;
    virtual void Detach() = 0;
    virtual bool IsAttached() = 0;
    // The owning scene object (held weakly).
    virtual std::shared_ptr<IHierarchyObject> GetParent() const = 0;
    virtual void SetParent(const std::shared_ptr<IHierarchyObject>& parent) = 0;
    virtual const Matrix4* GetTransform() = 0;
    // Local transform relative to the parent, or absolute.
    virtual bool SetTransform(const Matrix4* matrix) = 0;
    virtual bool SetAbsoluteTransform(const Matrix4* matrix) = 0;
    // Order within the layer (28 bits) and layer (0 to 15).
    virtual uint32_t GetOrder() = 0;
    virtual void SetOrder(uint32_t order) = 0;
    virtual uint32_t GetLayer() = 0;
    virtual void SetLayer(int32_t layer) = 0;
    virtual bool SetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) = 0;
};

} // namespace Orvex
