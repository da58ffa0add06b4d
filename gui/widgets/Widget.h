// CWidget: the base of every interactive 2D object. Widgets turn pointer
// input into named events; the scene's pick answers the widget under a
// point among those that accept input.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

class CWidget : public CHierarchyObject2D {
public:
    // True when the widget's "No Input" is clear.
    bool AcceptsInput() const { return !IsNoInput(); }
    // The widget's "No Input" setting (clear in the base).
    virtual bool IsNoInput() const { return false; }
};

} // namespace Orvex
