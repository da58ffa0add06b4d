// CZoomingRectangle: an authored rectangle that a 2D scene can take as its
// visible area (CSetZoomingRectangleAction). Its rectangle always follows
// the object's place and size: the top-left is the scene point under the
// object's world position, the size its "Width" x "Height"; in a wide-screen
// project it is cropped, centred, to the aspect of the scene's own visible
// rectangle. It stays axis-aligned.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/VisibleRect.h"

#include <memory>

namespace Orvex {

class CZoomingRectangle : public CHierarchyObject2D {
    ORVEX_CLASS(CZoomingRectangle, CHierarchyObject2D)
public:
    CZoomingRectangle();
    ~CZoomingRectangle() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }

    // Recomputes the record's rectangle from the object's place and size.
    void UpdateRect();
    const SVisibleRect& GetRect() const { return m_rect; }

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnTransformChanged() override;

    SVisibleRect m_rect;
    // The record the reflected "Allow deformation" reads and writes.
    SVisibleRect* m_rectPointer = nullptr;

private:
    void KeepAxisAligned();

    bool m_updating = false;
};

} // namespace Orvex
