// CZoomContent: the content of one close-up. Scene objects find the zoom
// content that encloses them (CHierarchyObject::GetZoomContent). While its
// active override is on, the content reports itself visible, enabled and
// accepting input, so that what lies inside a close-up that is not open can
// be judged as if it were.
#pragma once

#include "game/objects/LogicObject.h"

namespace Orvex {

class CZoomContent : public CLogicObject {
    ORVEX_CLASS(CZoomContent, CLogicObject)
public:
    bool IsVisibleInHierarchy() const override {
        return GetActiveOverride() || CLogicObject::IsVisibleInHierarchy();
    }
    bool IsEnabled() const override { return GetActiveOverride() || CLogicObject::IsEnabled(); }
    bool IsNoInput() const override { return !GetActiveOverride() && CLogicObject::IsNoInput(); }
};

} // namespace Orvex
