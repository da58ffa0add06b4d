/*
 * Keeps the state common to all drawables: registration for the object's whole life, attachment,
 * transform, parent link and sort key. Attach and detach change the flag and then call a virtual
 * hook, through which derived classes take or return resources. The world transform is computed on
 * request from the local matrix and the weakly held parent, so a moved parent needs no
 * notification.
 */
#include "graphics/GfxObject.h"

#include "Source/LowLevel/IRenderer.h"
#include "core/rtti/IHierarchyObject.h"
#include "core/rtti/RttiClass.h"
#include "graphics/InstanceRegistry.h"


namespace Orvex {

namespace GfxObjectLocal {
namespace {

using DrawableRegistry = TInstanceRegistry<CGfxObject>;

// Each thread's own: a drawable made while a location loads asks for its
// world transform on the loader thread.
thread_local Matrix4 g_worldResult;

} // namespace
} // namespace GfxObjectLocal

using namespace GfxObjectLocal;

CGfxObject::CGfxObject() { DrawableRegistry::Add(this); }

CGfxObject::~CGfxObject() { DrawableRegistry::Remove(this); }

void CGfxObject::ForEachDrawable(const std::function<void(CGfxObject&)>& visit) { DrawableRegistry::ForEach(visit); }

size_t CGfxObject::GetDrawableCount() { return DrawableRegistry::Count(); }

bool CGfxObject::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    return true;
}

bool CGfxObject::Render(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    return true;
}

bool CGfxObject::IsVisible() { return m_attached && m_visible; }

// Returns the drawable's own matrix when it is absolute, has no living parent, or is not combined
// with one. Otherwise the product goes into the calling thread's single slot, so copy it before
// asking another drawable.
const Matrix4* CGfxObject::GetWorldTransform() {
    if (m_absolute)
        return &m_transform;
    std::shared_ptr<IHierarchyObject> parent = m_parent.lock();
    if (!parent)
        return &m_transform;
    const Matrix4* global = parent->GetWorldMatrix();
    g_worldResult = global ? m_transform * *global : m_transform;
    return &g_worldResult;
}

bool CGfxObject::DoSetVisible(bool visible) {
    m_visible = visible;
    return true;
}

bool CGfxObject::DoAttach() {
    if (m_attached)
        return false;
    // Set before the hook runs, because hooks such as the image's read IsAttached. A repeated
    // attach returns false above without reaching the hook.
    m_attached = true;
    return OnAttach();
}

bool CGfxObject::DoDetach() {
    if (!m_attached)
        return false;
    m_attached = false;
    return OnDetach();
}

bool CGfxObject::DoSetTransform(const Matrix4* matrix) {
    // A null matrix keeps the stored values and changes only how they are read: relative here,
    // absolute in DoSetAbsoluteTransform.
    if (matrix)
        m_transform = *matrix;
    m_absolute = false;
    return true;
}

bool CGfxObject::DoSetAbsoluteTransform(const Matrix4* matrix) {
    if (matrix)
        m_transform = *matrix;
    m_absolute = true;
    return true;
}

bool CGfxObject::DoSetOrder(uint32_t order) {
    // Order bits above 27 are cut off so they can't spill into the layer: 0x10000005 is stored as
    // 5.
    m_drawKey = (m_drawKey & 0xF0000000u) | (order & 0x0FFFFFFFu);
    return true;
}

bool CGfxObject::DoSetLayer(int32_t layer) {
    // Only the low four bits of the layer survive the shift: 2 gives 0x20000000, 18 also ends as
    // 2, and -1 becomes 15.
    m_drawKey = (m_drawKey & 0x0FFFFFFFu) | (static_cast<uint32_t>(layer) << 28);
    return true;
}

bool CGfxObject::DoSetParent(const std::weak_ptr<IHierarchyObject>& parent) {
    // The handle shares the given one's owner: the drawable keeps the
    // parent exactly as weakly as the caller's handle held it.
    std::shared_ptr<IHierarchyObject> held = parent.lock();
    // A null parent, or one that is not a CRttiClass, clears the link.
    CRttiClass* object = dynamic_cast<CRttiClass*>(held.get());
    if (object)
        m_parent = std::shared_ptr<CRttiClass>(std::move(held), object);
    else
        m_parent.reset();
    return true;
}

std::shared_ptr<IHierarchyObject> CGfxObject::DoGetParent() const { return m_parent.lock(); }

} // namespace Orvex
