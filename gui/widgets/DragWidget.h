// CDragWidget: a widget the player picks up and moves with the pointer or a
// finger. It follows the pointer while dragged (the widget's own drag
// update) and stays where it is dropped.
//
// It lights up while the pointer hovers over it, while it is pressed and
// while it is dragged: the next update after it enters that state runs its
// "OnLightUp" actions, the next update after it leaves it its "OnTurnOff"
// actions, so each change runs its list once however many of the three
// causes come and go in between. A tool box uses one as its handle.
#pragma once

#include "gui/widgets/Widget.h"

namespace Orvex {

class CDragWidget : public CWidget {
    ORVEX_CLASS(CDragWidget, CWidget)
public:
    CDragWidget();
    ~CDragWidget() override;

    // The widget's update, then the light's change, if any.
    void Update(float timeStep) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    // Moves to the pointer plus the grab offset, then the drag is over.
    void DoDragEnd(SDragGestureEventInfo& record) override;
    // The widget stays where the last update left it.
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // A press (kind 8) holds the widget pressed until it ends or is
    // cancelled; other kinds are ignored.
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override { DoGestureEnd(record); }
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Tap, press and drag.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    bool IsLit() const { return m_lit; }
    bool IsDragging() const { return m_dragging; }
    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }

private:
    bool m_lit = false;
    bool m_dragging = false;
    bool m_pressed = false;
    bool m_hovered = false;
};

} // namespace Orvex
