// The cursor drawn in the scene: shows the current cursor state when it is
// scaled or rotated, following the pointer.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <map>
#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CCursorObject : public CHierarchyObject2D {
    ORVEX_CLASS(CCursorObject, CHierarchyObject2D)
public:
    CCursorObject();

    // Shows the image file with the hot spot (pixels from the image centre),
    // scale, rotation and tint; false for an empty name or an image that
    // cannot be drawn.
    bool SetImage(const std::string& file, const vec2& hotspot, const vec2& scale, float rotation, const color& tint);
    void SetShown(bool shown);
    bool IsShown() const { return m_shown; }
    vec2 GetImageSize() const { return {m_width, m_height}; }

    // Hands the renderer the pivot it places the cursor image by.
    void Update(float timeStep) override;
    // While shown, registers the image with the renderer again and follows
    // the pointer.
    void RefreshGraphics() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;

private:
    void MoveToPointer();

    std::map<std::string, std::shared_ptr<IGfxObject2D>> m_drawables;
    std::shared_ptr<IGfxObject2D> m_current;
    float m_width = 0.0f;
    float m_height = 0.0f;
    bool m_shown = false;
};

} // namespace Orvex
