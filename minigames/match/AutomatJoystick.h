// CAutomatJoystick: the claw machine's on-screen stick. A stick image runs
// from the widget's centre to a round knob; the player drags the knob, which
// is held on a circle of radius R = min(w, h) / 2 - "Knob Radius" around the
// centre and springs back to it at 200 pixels per second once let go. Four
// direction flags follow the knob: each is set while the knob lies closer
// than 0.43 R to that end of the cross (up, down, left, right), and the
// claw machine reads them every frame as a step of -1, 0 or +1 per axis.
//
// The widget takes drags only (never clicks); a drag counts only when it
// starts on the knob. It draws its two images itself and, every render
// pass, queues its cross and end marks as guide lines (an end mark is green
// while its flag is set, red otherwise). The knob position and the flags
// are not saved: after a load the knob starts at the centre.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CAutomatJoystick : public CWidget {
    ORVEX_CLASS(CAutomatJoystick, CWidget)
public:
    // The stick image's height, scaled to the stick's length.
    static constexpr float kStickImageHeight = 64.0f;
    // The stick is shifted left by this before it turns (half the default
    // "Stick Width", whatever the property holds).
    static constexpr float kStickShift = 8.0f;
    // Pixels per second of the spring-back.
    static constexpr float kSpringSpeed = 200.0f;
    // A flag is set while the knob lies closer than this share of R to its
    // end point.
    static constexpr float kFlagReach = 0.43f;
    // Half the length of a guide's end mark.
    static constexpr float kMarkHalf = 10.0f;

    CAutomatJoystick();
    ~CAutomatJoystick() override;

    // The step the flags ask for: x -1 left, +1 right; y -1 up, +1 down;
    // 0 where no flag of the axis is set (left before right, up before
    // down).
    virtual void GetDirection(vec2& direction) const;

    // The knob's travel R, the centre c, and the knob's place, in the
    // widget's own coordinates (origin at its top-left corner).
    float GetTravel() const;
    vec2 GetCentre() const;
    const vec2& GetKnob() const { return m_knob; }
    bool IsDragging() const { return m_dragging; }
    bool IsUp() const { return m_up; }
    bool IsDown() const { return m_down; }
    bool IsLeft() const { return m_left; }
    bool IsRight() const { return m_right; }
    // The two drawables (empty before the widget is in a hierarchy).
    const std::shared_ptr<IGfxObject2D>& GetStickImage() const { return m_stickImage; }
    const std::shared_ptr<IGfxObject2D>& GetKnobImage() const { return m_knobImage; }

    // The widget's update, the images placed, the spring-back, the flags.
    void Update(float timeStep) override;
    // The drawables' orders, then the guide lines.
    void RefreshGraphics() override;
    // "Pivot In Center" on, the images made, the knob on the centre.
    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // A new texture, stick width or knob radius reaches the images; a new
    // size puts a knob at rest back on the centre.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    // Drags only.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    std::string m_knobTexture;
    std::string m_stickTexture;
    float m_stickWidth = 16.0f;
    float m_knobRadius = 20.0f;

private:
    // The scene point in the widget's own coordinates.
    vec2 ToWidget(const vec2& point);
    void MakeImages();
    void RefreshImages();
    void PlaceImages();
    void UpdateFlags();

    bool m_dragging = false;
    bool m_up = false;
    bool m_down = false;
    bool m_left = false;
    bool m_right = false;
    vec2 m_knob;
    std::shared_ptr<IGfxObject2D> m_stickImage;
    std::shared_ptr<IGfxObject2D> m_knobImage;
};

} // namespace Orvex
