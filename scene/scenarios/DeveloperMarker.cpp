/*
 * Builds the marker once as a graphic item of its owner, then only moves or recolours it. Create
 * settles the size before it calls Place, which needs half of it for centring. While helpers are
 * off no item exists, and the later calls do nothing.
 */
#include "scene/scenarios/DeveloperMarker.h"

#include "core/engine/IConfig.h"
#include "core/engine/ILorq.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/Matrix4.h"

namespace Orvex {

bool AreDeveloperHelpersEnabled() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IConfig> config = root ? root->GetConfig() : nullptr;
    return config && config->IsHelpersEnabled(false);
}

void CDeveloperMarker::Create(CHierarchyObject2D& owner) {
    if (m_item || !AreDeveloperHelpersEnabled())
        return;
    m_item = owner.CreateGfxImage();
    if (!m_item)
        return;
    if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(m_item)) {
        image->SetImage(m_texture);
        // The picture must be set first, as its size is read from the image.
        if (m_iconSize)
            m_size = vec2{image->GetImageWidth(), image->GetImageHeight()};
        image->SetSize(m_size.x, m_size.y);
    }
    m_item->SetBlendMode(1);
    m_item->SetVisible(owner.IsVisibleInHierarchy());
    PushColor();
    Place(owner);
}

void CDeveloperMarker::Place(CHierarchyObject2D& owner) {
    if (!m_item)
        return;
    const vec2 pivot = owner.GetPivot();
    // A pivot at (50, 50) and a size of 16 put the corner at (42, 42).
    const Matrix4& offset = Matrix4::Translation(pivot.x - m_size.x * 0.5f, pivot.y - m_size.y * 0.5f, 0.0f);
    m_item->SetTransform(&offset);
}

void CDeveloperMarker::PushColor() {
    if (m_item)
        m_item->SetColor(m_colour);
}

} // namespace Orvex
