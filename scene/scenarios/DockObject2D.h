// CDockObject2D: a 2D object that keeps itself docked to an edge, a corner
// or the centre of its scene's own visible rectangle, whatever that
// rectangle's size (it differs between 4:3 and wide scenes). It is placed
// again on load, when its aligns change and whenever its transform was
// recomputed, so anything else that moves it is undone at the next update.
// With the developers' helpers on, a blue square marks its docking point.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/DeveloperMarker.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CDockObject2D : public CHierarchyObject2D {
    ORVEX_CLASS(CDockObject2D, CHierarchyObject2D)
public:
    // "Horizontal Align": other values act as kAlignLeft.
    enum EHorizontalAlign : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignCenterX = 2 };
    // "Vertical Align": other values (the default 1 included) act as top.
    enum EVerticalAlign : int32_t { kAlignTop = 1, kAlignCenterY = 2, kAlignBottom = 3 };

    // The colour of the developer's marker.
    static constexpr color kMarkerColour{0.2f, 0.53333336f, 0.93333334f, 1.0f};

    CDockObject2D();
    ~CDockObject2D() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Moves the object to the screen point of its docking point; nothing
    // outside a 2D scene.
    void Dock();

    // The developer's marker, or empty.
    const std::shared_ptr<IGfxObject2D>& GetMarker() const { return m_marker.GetItem(); }

    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnTransformChanged() override;
    void PushColorToGfx() override;

    int32_t m_horizontalAlign = kAlignLeft;
    int32_t m_verticalAlign = kAlignTop;

private:
    bool m_docking = false;
    CDeveloperMarker m_marker{kMarkerColour};
};

} // namespace Orvex
