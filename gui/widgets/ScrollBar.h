// CScrollBar: a value between "Min Value" and "Max Value" shown as the
// position of a slider on a track between two arrows, vertical by default or
// horizontal ("Horizontal Scrollbar"). Clicking an arrow moves the value by
// "Step" (clamped to the range), clicking the track jumps to the point, and
// dragging the slider follows the pointer. Every change of "Value" fires
// "On change value".
//
// Along the bar's axis (y, or x when horizontal), with L its length, T and B
// the arrows' lengths and S the slider's: the travel is R = L - B - S - T,
// the fraction f = (Value - Min) / (Max - Min) and the slider spans P..P+S
// with P = T + f x R. A range of zero width gives f = 0; a travel of zero or
// less keeps the slider right after the top arrow and maps every point to
// "Min Value". Hit tests along the axis widen by the "Active Area Offset".
//
// Eight images, drawn in this order: background, bar (the filled track up
// to the slider's middle), top arrow, its highlight, bottom arrow, its
// highlight, slider, foreground.
#pragma once

#include "gui/widgets/Widget.h"

#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;

class CScrollBar : public CWidget {
    ORVEX_CLASS(CScrollBar, CWidget)
public:
    // The size a bar created at run time takes.
    static constexpr float kCreatedWidth = 17.0f;
    static constexpr float kCreatedHeight = 100.0f;

    CScrollBar();
    ~CScrollBar() override;

    // The setters write through the property interface: "On change value"
    // fires and the layout is redone when "Value" changes. No clamping.
    float GetValue() const { return m_value; }
    void SetValue(float value);
    void SetStep(float step);
    // "Min Value", then "Max Value"; "Value" stays.
    void SetRange(float minimum, float maximum);
    // The world point's place along the track as the value (the slider's
    // middle follows the point), kept within the range.
    virtual void SetValueFromPoint(float x, float y);

    void Update(float timeStep) override;
    // Creates the eight images.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void UpdateGfxVisibility() override;
    void RestampDrawOrder(bool flag) override;
    void PushColorToGfx() override;
    void RefreshLook() override;
    // A drag that starts on the slider (within the tolerance) moves it; its
    // end plays "Sound on drag end".
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseMoveOver(const vec2& position) override;
    // Left clicks and touches: top arrow, bottom arrow or track.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Tap and drag.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // Sizes and places the images; needs all eight.
    void Layout();
    bool IsLayoutPending() const { return m_layoutPending; }
    bool IsDragging() const { return m_dragging; }
    bool IsHorizontal() const { return m_horizontal; }
    // Geometry along the axis (see the top of the file).
    float GetLength() const;
    float GetTravel() const;
    float GetFraction() const;
    float GetSliderStart() const;

    // The images, for inspection.
    enum EImage : int {
        IMAGE_TOP_ARROW,
        IMAGE_TOP_ARROW_OVER,
        IMAGE_BOTTOM_ARROW,
        IMAGE_BOTTOM_ARROW_OVER,
        IMAGE_BACKGROUND,
        IMAGE_SLIDER,
        IMAGE_FOREGROUND,
        IMAGE_BAR,
        IMAGE_COUNT
    };
    const std::shared_ptr<IGfxObject2D>& GetImage(EImage which) const { return m_images[which]; }

private:
    // The name property of each image.
    const std::string& SourceOf(int which) const;
    void WriteFloat(const char* property, float value);
    // Local coordinate along the axis of a world point.
    float AxisOf(const vec2& world);
    float Tolerance() const;
    // Shows each highlight while the pointer is over its arrow.
    void UpdateArrowHighlights();
    // Background, foreground and bar: shown when their names are set.
    void UpdateOptionalImages();
    void SetTexture(int which);

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_step = 0.1f;
    float m_value = 0.0f;
    float m_topArrowHeight = 17.0f;
    float m_bottomArrowHeight = 17.0f;
    float m_sliderHeight = 17.0f;
    bool m_flipBottomArrow = true;
    bool m_horizontal = false;
    bool m_wrapBarUV = false;
    std::string m_topArrowSource;
    std::string m_topArrowOverSource;
    std::string m_bottomArrowSource;
    std::string m_bottomArrowOverSource;
    std::string m_sliderSource;
    std::string m_backgroundSource;
    std::string m_foregroundSource;
    std::string m_dragEndSound;
    int32_t m_arrowOverBlendMode = 1;
    std::string m_barSource;

    std::shared_ptr<IGfxObject2D> m_images[IMAGE_COUNT];
    bool m_overTopArrow = false;
    bool m_overBottomArrow = false;
    bool m_dragging = false;
    bool m_layoutPending = true;
};

} // namespace Orvex
