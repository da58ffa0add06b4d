// CHelper2D, the base of the 2D helpers, and CBoundingRectangle2D: a plain
// object (not reflected, in no hierarchy) drawing an axis-aligned rectangle
// as a one-pixel outline (custom geometry, lines, order 32490) and an
// optional fill of the colour at a quarter of its alpha (triangles, order
// 32489, alpha blending). It owns its two drawables; the graphics scene it
// is put into holds them weakly. Without a graphics renderer it only keeps
// its values.
//
// The outline runs through (x - 1, y - 1), (x + w, y - 1), (x + w, y + h),
// (x - 1, y + h); the fill covers (x, y) to (x + w, y + h). The geometry is
// built at the first change of position, size or colour and updated in
// place after. It starts hidden; the fill shows only while filled.
#pragma once

#include "effects/IBoundingRectangle2D.h"

#include <memory>

namespace Orvex {

class IGfxObject2D;

class CHelper2D : public virtual IHelper2D {
public:
    void SetVisible(bool visible) override {}
    void SetPosition(const vec2& position) override {}
    void SetHighlight(int32_t value) override {}
    void SetColor(float r, float g, float b, float a) override {}
    int32_t HitTest(float x, float y) override { return 12; }
    void SetOwner(const std::shared_ptr<IHierarchyObject>& owner) override { m_owner = owner; }
    void Select() override {}
    void Deselect() override {}
    void Refresh() override {}
    virtual void SetOrder(int32_t base) {}
    virtual void SetScene(const std::shared_ptr<IGfxScene>& scene) {}

protected:
    std::weak_ptr<IGfxScene> m_scene;
    std::weak_ptr<IHierarchyObject> m_owner;
    bool m_graphicsCreated = false;
};

class CBoundingRectangle2D final : public CHelper2D, public IBoundingRectangle2D {
public:
    static constexpr int32_t kOutlineOrder = 32490;
    static constexpr int32_t kFillOrder = 32489;

    static std::shared_ptr<CBoundingRectangle2D> Create();
    CBoundingRectangle2D();
    ~CBoundingRectangle2D() override;

    void SetVisible(bool visible) override;
    void SetPosition(const vec2& position) override;
    void SetColor(float r, float g, float b, float a) override;
    void SetOwner(const std::shared_ptr<IHierarchyObject>& owner) override;
    void SetOrder(int32_t base) override;
    void SetScene(const std::shared_ptr<IGfxScene>& scene) override;
    void SetSize(float width, float height) override;
    void SetFilled(bool filled) override;
    void SetDrawParent(const std::shared_ptr<IHierarchyObject>& parent) override;

    const vec2& GetSize() const { return m_size; }
    const vec2& GetPosition() const { return m_position; }
    const color& GetColor() const { return m_color; }
    bool IsVisible() const { return m_visible; }
    bool IsFilled() const { return m_filled; }
    const std::shared_ptr<IGfxObject2D>& GetOutline() const { return m_outline; }
    const std::shared_ptr<IGfxObject2D>& GetFill() const { return m_fill; }

private:
    void Rebuild();
    void ApplyVisibility();

    vec2 m_size;
    color m_color{1.0f, 0.33f, 0.0f, 1.0f};
    vec2 m_position;
    std::shared_ptr<IGfxObject2D> m_outline;
    std::shared_ptr<IGfxObject2D> m_fill;
    bool m_built = false;
    bool m_filled = true;
    bool m_visible = false;
};

} // namespace Orvex
