/*
 * Draws a rectangle frame with two custom drawables, an outline and a fill, and gives the 2D
 * scenes a function that makes such frames. Position, size and colour setters store their value
 * and call Rebuild, which sends the whole geometry again; the two show flags meet in
 * ApplyVisibility instead. Methods that touch the drawables first test m_graphicsCreated, so
 * without a renderer the setters still store their values.
 */
#include "effects/BoundingRectangle2D.h"

#include "core/engine/ILorq.h"
#include "graphics/IGfxCustom2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxScene.h"
#include "scene/scenarios/BaseScene2D.h"

namespace Orvex {
namespace BoundingRectangle2DCpp {
namespace {

constexpr int32_t kTriangles = 1;
constexpr int32_t kLines = 2;

// The 2D scenes make their editor frames through this maker.
const bool s_boundingRectangleMakerRegistered = [] {
    // Runs during static initialisation; the bool exists only so that the lambda is called once at
    // load.
    CBaseScene2D::SetBoundingRectangleMaker(
        []() -> std::shared_ptr<IBoundingRectangle2D> { return CBoundingRectangle2D::Create(); });
    return true;
}();

} // namespace
} // namespace BoundingRectangle2DCpp

std::shared_ptr<CBoundingRectangle2D> CBoundingRectangle2D::Create() {
    return std::make_shared<CBoundingRectangle2D>();
}

CBoundingRectangle2D::CBoundingRectangle2D() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (renderer) {
        m_outline = renderer->CreateCustom2D();
        m_fill = renderer->CreateCustom2D();
    }
    // Both drawables or neither: a half-made pair is dropped, so the rest of the class can test
    // this one flag and then use both pointers unchecked.
    m_graphicsCreated = m_outline && m_fill;
    if (!m_graphicsCreated) {
        m_outline.reset();
        m_fill.reset();
        return;
    }
    m_outline->Attach();
    m_outline->SetOrder(kOutlineOrder);
    m_fill->Attach();
    m_fill->SetOrder(kFillOrder);
    m_fill->SetBlendMode(1);
    // Pushes the hidden state to the new drawables, since m_visible being false does not reach
    // them by itself.
    SetVisible(false);
}

CBoundingRectangle2D::~CBoundingRectangle2D() = default;

// Sends four vertices and four colours per drawable in the first build and in updates alike. The
// indices are given only the first time and stay valid because the vertex count and order never
// change.
void CBoundingRectangle2D::Rebuild() {
    if (!m_graphicsCreated)
        return;
    auto outline = std::dynamic_pointer_cast<IGfxCustomGeometry>(m_outline);
    auto fill = std::dynamic_pointer_cast<IGfxCustomGeometry>(m_fill);
    if (!outline || !fill)
        return;
    if (m_built) {
        outline->BeginUpdate();
        fill->BeginUpdate();
    } else {
        outline->Begin(BoundingRectangle2DCpp::kLines);
        fill->Begin(BoundingRectangle2DCpp::kTriangles);
    }
    const float x = m_position.x;
    const float y = m_position.y;
    const float w = m_size.x;
    const float h = m_size.y;
    // Position (10, 20) with size 100 by 50 gives (9, 19), (110, 19), (110, 70) and (9, 70), so
    // the line runs around the filled area.
    const vec2 corners[4] = {{x - 1.0f, y - 1.0f}, {x + w, y - 1.0f}, {x + w, y + h}, {x - 1.0f, y + h}};
    for (const vec2& corner : corners) {
        outline->AddVertex(corner);
        outline->AddColor(m_color);
    }
    const color faint{m_color.r, m_color.g, m_color.b, m_color.a * 0.25f};
    const vec2 area[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    for (const vec2& corner : area) {
        fill->AddVertex(corner);
        fill->AddColor(faint);
    }
    if (m_built) {
        outline->EndUpdate();
        fill->EndUpdate();
        return;
    }
    // Index pairs, one per line: 0-1, 1-2, 2-3, and 3-0 to close the frame.
    for (uint16_t index : {0, 1, 1, 2, 2, 3, 3, 0})
        outline->AddIndex(index);
    fill->AddQuad(0, 1, 2, 3);
    outline->End();
    fill->End();
    m_built = true;
}

void CBoundingRectangle2D::ApplyVisibility() {
    if (!m_graphicsCreated)
        return;
    m_outline->SetVisible(m_visible);
    m_fill->SetVisible(m_visible && m_filled);
}

void CBoundingRectangle2D::SetVisible(bool visible) {
    m_visible = visible;
    ApplyVisibility();
}

void CBoundingRectangle2D::SetFilled(bool filled) {
    m_filled = filled;
    ApplyVisibility();
}

void CBoundingRectangle2D::SetPosition(const vec2& position) {
    m_position = position;
    Rebuild();
}

void CBoundingRectangle2D::SetSize(float width, float height) {
    m_size = vec2{width, height};
    Rebuild();
}

void CBoundingRectangle2D::SetColor(float r, float g, float b, float a) {
    m_color = color{r, g, b, a};
    Rebuild();
}

void CBoundingRectangle2D::SetOrder(int32_t base) {
    if (!m_graphicsCreated)
        return;
    // The base shifts both orders alike, keeping the outline one above the fill: base 100 gives
    // 32590 and 32589.
    m_outline->SetOrder(uint32_t(base + kOutlineOrder));
    m_fill->SetOrder(uint32_t(base + kFillOrder));
}

// Leaves the old scene, if it still lives, before joining the new one; null only leaves. The scene
// is remembered even when there are no drawables.
void CBoundingRectangle2D::SetScene(const std::shared_ptr<IGfxScene>& scene) {
    if (m_graphicsCreated) {
        if (std::shared_ptr<IGfxScene> old = m_scene.lock()) {
            old->RemoveObject(m_outline);
            old->RemoveObject(m_fill);
        }
        if (scene) {
            scene->AddObject(m_outline);
            scene->AddObject(m_fill);
        }
    }
    m_scene = scene;
}

// The owner also becomes the draw parent. A later SetDrawParent changes the parent alone and
// leaves m_owner as it is.
void CBoundingRectangle2D::SetOwner(const std::shared_ptr<IHierarchyObject>& owner) {
    m_owner = owner;
    SetDrawParent(owner);
}

void CBoundingRectangle2D::SetDrawParent(const std::shared_ptr<IHierarchyObject>& parent) {
    if (!m_graphicsCreated)
        return;
    m_outline->SetParent(parent);
    m_fill->SetParent(parent);
}

} // namespace Orvex
