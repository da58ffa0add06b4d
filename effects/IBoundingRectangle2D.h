// The editor's 2D helpers as the layers below the particle system see them:
// IHelper, IHelper2D and the bounding rectangle (an axis-aligned outline
// with an optional translucent fill). CBoundingRectangle2D
// (BoundingRectangle2D.h) implements them; the 2D scenes make their editor
// frames through the maker the effects layer registers with them.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class IGfxScene;
class IHierarchyObject;

class IHelper {
public:
    virtual ~IHelper() = default;
};

class IHelper2D : public IHelper {
public:
    virtual void SetVisible(bool visible) = 0;
    virtual void SetPosition(const vec2& position) = 0;
    // Kept for the editor; does nothing.
    virtual void SetHighlight(int32_t value) = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    // Kept for the editor; answers 12 (outside), the 2D hit test's code.
    virtual int32_t HitTest(float x, float y) = 0;
    virtual void SetOwner(const std::shared_ptr<IHierarchyObject>& owner) = 0;
    // Kept for the editor; they do nothing.
    virtual void Select() = 0;
    virtual void Deselect() = 0;
    virtual void Refresh() = 0;
};

class IBoundingRectangle2D : public virtual IHelper2D {
public:
    virtual void SetSize(float width, float height) = 0;
    virtual void SetFilled(bool filled) = 0;
    virtual void SetDrawParent(const std::shared_ptr<IHierarchyObject>& parent) = 0;
    // Draw orders base + 32490 (outline) and base + 32489 (fill).
    virtual void SetOrder(int32_t base) = 0;
    // Moves the drawables from the graphics scene held so far to this one.
    virtual void SetScene(const std::shared_ptr<IGfxScene>& scene) = 0;
};

} // namespace Orvex
