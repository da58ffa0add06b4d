// CGfxObject: the base of every drawable of the 2D graphics layer.
//
// It holds a visible flag, an attached flag, a local transform (relative to
// the owning scene object, or absolute), a 32-bit draw key (layer in bits
// 28-31, default 7; order in bits 0-27) by which scenes sort, and a weak
// reference to the owning scene object. Every live drawable is listed in a
// process-wide registry that the graphics renderer walks to release and
// recreate renderer resources. Main thread only.
#pragma once

#include "graphics/IGfxObject.h"
#include "scene/hierarchy/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Orvex {

class CRttiClass;
class IRenderer;
template <typename T>
class TInstanceRegistry;

class CGfxObject : public IGfxObject {
public:
    static constexpr uint32_t kDefaultDrawKey = 0x70000000u;

    CGfxObject();
    ~CGfxObject() override;
    CGfxObject(const CGfxObject&) = delete;
    CGfxObject& operator=(const CGfxObject&) = delete;

    // IGfxObject: one-line forwarders.
    bool GetVisible() override { return DoGetVisible(); }
    void SetVisible(bool visible) override { DoSetVisible(visible); }
    void Attach() override { DoAttach(); }
    void Detach() override { DoDetach(); }
    bool IsAttached() override { return DoIsAttached(); }
    std::shared_ptr<IHierarchyObject> GetParent() const override { return DoGetParent(); }
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override { DoSetParent(parent); }
    const Matrix4* GetTransform() override { return DoGetTransform(); }
    bool SetTransform(const Matrix4* matrix) override { return DoSetTransform(matrix); }
    bool SetAbsoluteTransform(const Matrix4* matrix) override { return DoSetAbsoluteTransform(matrix); }
    uint32_t GetOrder() override { return DoGetOrder(); }
    void SetOrder(uint32_t order) override { DoSetOrder(order); }
    uint32_t GetLayer() override { return DoGetLayer(); }
    void SetLayer(int32_t layer) override { DoSetLayer(layer); }
    bool SetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) override { return DoSetTimeSource(source); }

    virtual bool IgnoreValue(int32_t value) { return DoIgnoreValue(value); }
    // Called once per frame on every collected drawable, then Render per
    // target and viewport.
    virtual bool PrepareRender(std::shared_ptr<IRenderer> renderer);
    virtual bool Render(std::shared_ptr<IRenderer> renderer);
    // Attached and visible.
    virtual bool IsVisible();
    // Local x parent's world matrix; the answer is shared by all drawables
    // and valid until the next call.
    virtual const Matrix4* GetWorldTransform();
    virtual bool OnAttach() { return true; }
    virtual bool OnDetach() { return true; }
    virtual void ReleaseRenderResources() {}
    virtual void RecreateRenderResources() {}
    virtual bool OnRendererSwitched() { return true; }
    virtual bool DoGetVisible() { return m_visible; }
    virtual bool DoSetVisible(bool visible);
    virtual bool DoAttach();
    virtual bool DoDetach();
    virtual bool DoIsAttached() { return m_attached; }
    virtual bool DoIgnoreValue(int32_t) { return true; }
    virtual bool DoSetTransform(const Matrix4* matrix);
    virtual bool DoSetAbsoluteTransform(const Matrix4* matrix);
    virtual const Matrix4* DoGetTransform() { return &m_transform; }
    virtual bool DoSetOrder(uint32_t order);
    virtual uint32_t DoGetOrder() { return m_drawKey & 0x0FFFFFFFu; }
    virtual bool DoSetLayer(int32_t layer);
    virtual uint32_t DoGetLayer() { return m_drawKey >> 28; }
    virtual bool DoSetParent(const std::weak_ptr<IHierarchyObject>& parent);
    virtual std::shared_ptr<IHierarchyObject> DoGetParent() const;
    // SetParent for an owner that gives its own weak handle of itself (a
    // scene object making its drawables): the handle is kept as given, with
    // no handle of the owner taken.
    void SetParentLink(std::weak_ptr<CRttiClass> parent) { m_parent = std::move(parent); }
    virtual bool DoSetTimeSource(const std::shared_ptr<IGfxTimeSource>& source) { return false; }

    uint32_t GetDrawKey() const { return m_drawKey; }
    bool IsAbsolute() const { return m_absolute; }

    // Calls `visit` on every live drawable (in no particular order).
    static void ForEachDrawable(const std::function<void(CGfxObject&)>& visit);
    static size_t GetDrawableCount();

protected:
    bool m_visible = true;
    bool m_attached = false;
    bool m_absolute = false;
    Matrix4 m_transform;
    uint32_t m_drawKey = kDefaultDrawKey;
    // The owning scene object (every scene object is of the reflected base).
    std::weak_ptr<CRttiClass> m_parent;

private:
    template <typename T>
    friend class TInstanceRegistry;
    // Its place in the registry of live drawables.
    size_t m_registrySlot = 0;
};

} // namespace Orvex
