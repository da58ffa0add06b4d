// CWidget: the base of every interactive 2D object. Widgets turn pointer
// input into named events; the scene's pick answers the widget under a
// point among those that accept input.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

struct SCharEventRecord;
struct SKeyEventRecord;

class CWidget : public CHierarchyObject2D {
public:
    // True when the widget's "No Input" is clear.
    bool AcceptsInput() const { return !IsNoInput(); }
    // The widget's "No Input" setting (clear in the base).
    virtual bool IsNoInput() const { return false; }

    // Fades: FadeIn shows the widget and brings its alpha up over the time;
    // FadeOut brings it down and hides the widget at the end. The stand-in
    // completes both at once.
    virtual void FadeIn(float seconds) {
        SetAlpha(1.0f);
        Show();
    }
    virtual void FadeOut(float seconds) { Hide(); }
    // True while a fade runs.
    virtual bool IsFading() const { return false; }

    // Key and character input broadcast to every widget of a hierarchy.
    virtual void OnKeyDown(const SKeyEventRecord& event) {}
    virtual void OnKeyUp(const SKeyEventRecord& event) {}
    virtual void OnChar(const SCharEventRecord& event) {}
    // The pointer left the widget.
    virtual void OnMouseLeave(const vec2& position) {}
};

} // namespace Orvex
