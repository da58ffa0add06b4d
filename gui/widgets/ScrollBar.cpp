/*
 * Shows a number within a range as a slider between two arrows and lets the pointer change it.
 * Clicks, drags and the setters write through the named properties, and OnPropertyChanged answers
 * a change by name: it loads textures at once but only marks the layout as pending. Update then
 * runs Layout, which derives the size and place of each image from the same geometry helpers that
 * the input code uses, so picture and hit zones agree. Visibility is handled apart from layout,
 * because some images also depend on having a source or on the pointer being over an arrow.
 */
#include "gui/widgets/ScrollBar.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

namespace ScrollBarFile {
namespace {

// The field flag the editor gives drop-down integers.
constexpr uint32_t kDropDownFieldFlag = 64;

// A null item gives null, as dynamic_cast passes null through, so callers need one test for both a
// missing item and one of another type.
IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

// The image's size, width by height.
void Size(const std::shared_ptr<IGfxObject2D>& item, float width, float height) {
    if (IGfxImage2D* image = ImageOf(item))
        image->SetSize(width, height);
}

// Dereferences item without a test, so it must exist; Layout checks all images before it gets
// here.
void Place(const std::shared_ptr<IGfxObject2D>& item, const Matrix4& placement) {
    Matrix4 copy = placement;
    item->SetTransform(&copy);
}

// A translation by distance along the axis.
Matrix4 AlongAxis(float distance, bool horizontal) {
    Matrix4 placement;
    placement.Translation(horizontal ? vec3{distance, 0.0f, 0.0f} : vec3{0.0f, distance, 0.0f});
    return placement;
}

// The rectangle (left, top)-(right, bottom) with its edges; an empty
// rectangle contains nothing.
bool Contains(float left, float top, float right, float bottom, const vec2& p) {
    if (right <= left || bottom <= top)
        return false;
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

} // namespace
} // namespace ScrollBarFile

using ScrollBarFile::ImageOf;

// The names are more than labels: WriteFloat looks properties up by them, OnPropertyChanged
// compares against them and FireTrigger uses the trigger's name. Renaming one here means changing
// those strings too, or the value is no longer written or the change no longer noticed.
ORVEX_REGISTER_CLASS(CScrollBar, 0) {
    using C = CScrollBar;
    b.Field("Min Value", &C::m_minValue).Desc("This property specifies the the minimum value of the scrollbar.");
    b.Field("Max Value", &C::m_maxValue).Desc("This property specifies the the maximum value of the scrollbar.");
    b.Field("Step", &C::m_step).Desc("Specifies the distance moved when scrolled.");
    b.Field("Value", &C::m_value).Desc("This property specifies the the current value of the scrollbar.");
    b.Field("Top Arrow Height", &C::m_topArrowHeight).Desc("This property specifies the height of the top arrow.");
    b.Field("Bottom Arrow Height", &C::m_bottomArrowHeight)
        .Desc("This property specifies the height of the bottom arrow.");
    b.Field("Slider Height", &C::m_sliderHeight).Desc("This property specifies the height of the scrollbar slider.");
    b.Field("Flip Bottom Arrow", &C::m_flipBottomArrow)
        .Desc("When this flag is set, the bottom arrow will be flipped.");
    b.Field("Horizontal Scrollbar", &C::m_horizontal);
    b.Field("Wrap Bar UV", &C::m_wrapBarUV).Desc("Wrap bar UV so graphics \"don't move\" while progress changes.");
    struct SImageField {
        const char* name;
        std::string C::*member;
        const char* help;
    };
    // These sources share the same flag, filter and kind of help text, so one loop registers them.
    // Registration follows the order of the table.
    const SImageField images[] = {
        {"Top Arrow Source", &C::m_topArrowSource,
         "Name of the image file to be used as a texture for the top arrow of the scroll bar."},
        {"Top Arrow Over Source", &C::m_topArrowOverSource,
         "Name of the image file to be used as a texture for the top arrow of the scroll bar when hovered."},
        {"Bottom Arrow Source", &C::m_bottomArrowSource,
         "Name of the image file to be used as a texture for the bottom arrow of the scroll bar."},
        {"Bottom Arrow Over Source", &C::m_bottomArrowOverSource,
         "Name of the image file to be used as a texture for the bottom arrow of the scroll bar when hovered."},
        {"Slider Source", &C::m_sliderSource, "Name of the image file to be used as a texture for the slider."},
        {"Background Source", &C::m_backgroundSource,
         "Name of the image file to be used as a texture for the background of the scroll bar."},
        {"Foreground Source", &C::m_foregroundSource,
         "Name of the image file to be used as a texture for the foreground of the scroll bar."},
    };
    for (const SImageField& image : images)
        b.Field(image.name, image.member).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter()).Desc(image.help);
    b.Field("Sound on drag end", &C::m_dragEndSound);
    b.Field("Arrow Over Alpha Blend Mode", &C::m_arrowOverBlendMode)
        .Flags(ScrollBarFile::kDropDownFieldFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Bar Source", &C::m_barSource)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Desc("Name of the image file to be used as a texture for the bar.");
    b.Trigger<void()>("On change value");
}

// Both arrows start with the same picture; with "Flip Bottom Arrow" set, Layout mirrors it for the
// far end.
CScrollBar::CScrollBar()
    : m_topArrowSource("scroll_arrow.png"), m_bottomArrowSource("scroll_arrow.png"),
      m_sliderSource("scroll_slider.png"), m_backgroundSource("scroll_background.png") {}

CScrollBar::~CScrollBar() = default;

// --- geometry ------------------------------------------------------------------------------------

float CScrollBar::GetLength() const { return m_horizontal ? GetWidth() : GetHeight(); }

// How far the slider's near edge can move: length 200, arrows of 20 and a slider of 40 leave 120.
// A bar too short for its parts gives a negative result, which callers have to handle.
float CScrollBar::GetTravel() const { return GetLength() - m_bottomArrowHeight - m_sliderHeight - m_topArrowHeight; }

// An empty range would divide by zero and counts as the start. The value is not clamped, so one
// outside the range gives a fraction outside 0..1.
float CScrollBar::GetFraction() const {
    const float range = m_maxValue - m_minValue;
    if (range == 0.0f)
        return 0.0f;
    return (m_value - m_minValue) / range;
}

float CScrollBar::GetSliderStart() const {
    const float travel = GetTravel();
    if (!(travel > 0.0f))
        return m_topArrowHeight;
    // With a top arrow of 20, travel 120 and fraction 0.4 the slider starts at 68.
    return m_topArrowHeight + GetFraction() * travel;
}

float CScrollBar::AxisOf(const vec2& world) {
    const vec2 local = WorldToLocal(world, true);
    return m_horizontal ? local.x : local.y;
}

// The active area's offset along the bar widens the click zones of the arrows and the grip zone of
// the slider.
float CScrollBar::Tolerance() const {
    const vec2& offset = GetActiveAreaOffset();
    return m_horizontal ? offset.x : offset.y;
}

// --- setters -------------------------------------------------------------------------------------

void CScrollBar::WriteFloat(const char* property, float value) {
    // Goes through the property rather than assigning the member, because the trigger and the new
    // layout hang on OnPropertyChanged. An unknown name is ignored.
    if (std::shared_ptr<IProperty> handle = FindProperty(property, std::string()))
        handle->SetFloat(value);
}

void CScrollBar::SetValue(float value) { WriteFloat("Value", value); }

void CScrollBar::SetStep(float step) { WriteFloat("Step", step); }

// The current value is left as it is, even if it falls outside the new range.
void CScrollBar::SetRange(float minimum, float maximum) {
    WriteFloat("Min Value", minimum);
    WriteFloat("Max Value", maximum);
}

void CScrollBar::SetValueFromPoint(float x, float y) {
    const float travel = GetTravel();
    // The slider has no room to move, so no point can stand for a value; the minimum is written
    // and the division by travel below is avoided.
    if (!(travel > 0.0f)) {
        WriteFloat("Value", m_minValue);
        return;
    }
    const float c = AxisOf(vec2{x, y});
    // The inverse of GetSliderStart, with the slider centred on the point. For a top arrow of 20,
    // a slider of 40 and travel 120, c = 100 gives h = 60, half the travel, so a range of 0 to 50
    // yields 25. Points beyond the ends are held at the limits, and the step size plays no part.
    const float h = std::min(std::max(c - m_topArrowHeight - m_sliderHeight / 2.0f, 0.0f), travel);
    WriteFloat("Value", m_minValue + (h / travel) * (m_maxValue - m_minValue));
}

// --- images --------------------------------------------------------------------------------------

const std::string& CScrollBar::SourceOf(int which) const {
    switch (which) {
    case IMAGE_TOP_ARROW:
        return m_topArrowSource;
    case IMAGE_TOP_ARROW_OVER:
        return m_topArrowOverSource;
    case IMAGE_BOTTOM_ARROW:
        return m_bottomArrowSource;
    case IMAGE_BOTTOM_ARROW_OVER:
        return m_bottomArrowOverSource;
    case IMAGE_BACKGROUND:
        return m_backgroundSource;
    case IMAGE_SLIDER:
        return m_sliderSource;
    case IMAGE_FOREGROUND:
        return m_foregroundSource;
    // Stands for the bar image. A new kind of image needs its own case, or it would silently get
    // the bar's source.
    default:
        return m_barSource;
    }
}

void CScrollBar::SetTexture(int which) {
    if (IGfxImage2D* image = ImageOf(m_images[which]))
        image->SetImage(SourceOf(which));
}

void CScrollBar::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    const int order[] = {
        IMAGE_BACKGROUND,        IMAGE_BAR,    IMAGE_TOP_ARROW, IMAGE_BOTTOM_ARROW, IMAGE_TOP_ARROW_OVER,
        IMAGE_BOTTOM_ARROW_OVER, IMAGE_SLIDER, IMAGE_FOREGROUND};
    // Has to be found out before the next loop, which replaces the old images. On a first
    // attachment it stays false, and the look is set by OnCreatedInHierarchy or OnLoaded instead.
    bool moved = false;
    for (int which : order) {
        if (m_images[which])
            moved = true;
    }
    for (int which : order) {
        std::shared_ptr<IGfxObject2D>& image = m_images[which];
        if (image)
            RemoveGfxItem(image);
        image = CreateGfxImage();
        if (!image)
            continue;
        SetTexture(which);
        // The highlights blend with the mode chosen in the properties, the other images with a
        // fixed one.
        const bool highlight = which == IMAGE_TOP_ARROW_OVER || which == IMAGE_BOTTOM_ARROW_OVER;
        image->SetBlendMode(highlight ? m_arrowOverBlendMode : 1);
    }
    // A bar moved into another hierarchy (a dialog shown over a scene) gets
    // new drawables there: they take the look and places of the old ones.
    if (moved) {
        RefreshLook();
        Layout();
    }
}

void CScrollBar::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A loaded bar must not have its size overwritten with the defaults; OnLoaded refreshes its
    // look.
    if (loadedFromFile)
        return;
    SetWidth(kCreatedWidth);
    SetHeight(kCreatedHeight);
    RefreshLook();
}

void CScrollBar::OnLoaded() {
    CWidget::OnLoaded();
    RefreshLook();
}

// The order matters: the first visibility loop also shows the background, bar and foreground, and
// UpdateOptionalImages at the end hides those without a source. Run earlier, its result would be
// overwritten.
void CScrollBar::RefreshLook() {
    for (int which = 0; which < IMAGE_COUNT; ++which)
        SetTexture(which);
    const bool visible = IsVisibleInHierarchy();
    for (int which :
         {IMAGE_TOP_ARROW, IMAGE_BOTTOM_ARROW, IMAGE_SLIDER, IMAGE_BACKGROUND, IMAGE_BAR, IMAGE_FOREGROUND}) {
        if (m_images[which])
            m_images[which]->SetVisible(visible);
    }
    for (int which : {IMAGE_TOP_ARROW_OVER, IMAGE_BOTTOM_ARROW_OVER}) {
        if (m_images[which])
            m_images[which]->SetBlendMode(m_arrowOverBlendMode);
    }
    UpdateArrowHighlights();
    UpdateOptionalImages();
}

// A highlight needs three things: a visible widget, the pointer over that arrow and a source to
// draw.
void CScrollBar::UpdateArrowHighlights() {
    const bool visible = IsVisibleInHierarchy();
    if (m_images[IMAGE_TOP_ARROW_OVER])
        m_images[IMAGE_TOP_ARROW_OVER]->SetVisible(visible && m_overTopArrow && !m_topArrowOverSource.empty());
    if (m_images[IMAGE_BOTTOM_ARROW_OVER])
        m_images[IMAGE_BOTTOM_ARROW_OVER]->SetVisible(visible && m_overBottomArrow && !m_bottomArrowOverSource.empty());
}

void CScrollBar::UpdateOptionalImages() {
    const bool visible = IsVisibleInHierarchy();
    for (int which : {IMAGE_BACKGROUND, IMAGE_FOREGROUND, IMAGE_BAR}) {
        if (m_images[which])
            m_images[which]->SetVisible(visible && !SourceOf(which).empty());
    }
}

void CScrollBar::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    const bool visible = IsVisibleInHierarchy();
    for (int which : {IMAGE_TOP_ARROW, IMAGE_BOTTOM_ARROW, IMAGE_SLIDER}) {
        if (m_images[which])
            m_images[which]->SetVisible(visible);
    }
    UpdateOptionalImages();
    UpdateArrowHighlights();
}

// The background takes the widget's own draw order. The others take numbers from the renderer one
// after another, so the list below decides how they stack: the bar comes before the arrows, each
// highlight right after its arrow, and the foreground last. Without a renderer just the background
// is updated.
void CScrollBar::RestampDrawOrder(bool flag) {
    CWidget::RestampDrawOrder(flag);
    if (m_images[IMAGE_BACKGROUND])
        m_images[IMAGE_BACKGROUND]->SetOrder(GetDrawOrder());
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    for (int which : {IMAGE_BAR, IMAGE_TOP_ARROW, IMAGE_TOP_ARROW_OVER, IMAGE_BOTTOM_ARROW, IMAGE_BOTTOM_ARROW_OVER,
                      IMAGE_SLIDER, IMAGE_FOREGROUND}) {
        if (m_images[which])
            m_images[which]->SetOrder(renderer->NextDrawOrder());
    }
}

void CScrollBar::PushColorToGfx() {
    CWidget::PushColorToGfx();
    const color effective = GetWorldColor();
    for (const std::shared_ptr<IGfxObject2D>& image : m_images) {
        if (image)
            image->SetColor(effective);
    }
}

// --- layout --------------------------------------------------------------------------------------

void CScrollBar::Update(float timeStep) {
    CWidget::Update(timeStep);
    // Several property changes between two updates, such as both ends of a range, cost a single
    // layout.
    if (m_layoutPending)
        Layout();
}

void CScrollBar::Layout() {
    // Cleared before the test for missing images, so a pass that returns early is not repeated
    // until something asks for a layout again.
    m_layoutPending = false;
    for (const std::shared_ptr<IGfxObject2D>& image : m_images) {
        if (!image)
            return;
    }
    using ScrollBarFile::Size;
    const bool across = m_horizontal;
    const float width = GetWidth();
    const float height = GetHeight();
    const float length = GetLength();
    // Held at zero because the bar's span below is computed from it and must not shrink when the
    // parts do not fit.
    const float travel = std::max(GetTravel(), 0.0f);
    const float fraction = GetFraction();
    // Width x height of an image spanning span along the axis.
    auto spanning = [&](const std::shared_ptr<IGfxObject2D>& image, float span) {
        if (across)
            Size(image, span, height);
        else
            Size(image, width, span);
    };
    spanning(m_images[IMAGE_TOP_ARROW], m_topArrowHeight);
    spanning(m_images[IMAGE_TOP_ARROW_OVER], m_topArrowHeight);
    spanning(m_images[IMAGE_BOTTOM_ARROW], m_bottomArrowHeight);
    spanning(m_images[IMAGE_BOTTOM_ARROW_OVER], m_bottomArrowHeight);
    spanning(m_images[IMAGE_SLIDER], m_sliderHeight);
    Size(m_images[IMAGE_BACKGROUND], width, height);
    Size(m_images[IMAGE_FOREGROUND], width, height);
    // The bar starts after the top arrow and ends under the middle of the slider. With travel 120,
    // fraction 0.4 and a slider of 40 it spans 68; from 20 that reaches 88, the centre of a slider
    // that starts at 68.
    spanning(m_images[IMAGE_BAR], fraction * travel + m_sliderHeight / 2.0f);

    const Matrix4 none;
    ScrollBarFile::Place(m_images[IMAGE_TOP_ARROW], none);
    ScrollBarFile::Place(m_images[IMAGE_TOP_ARROW_OVER], none);
    ScrollBarFile::Place(m_images[IMAGE_SLIDER], ScrollBarFile::AlongAxis(GetSliderStart(), across));
    ScrollBarFile::Place(m_images[IMAGE_BAR], ScrollBarFile::AlongAxis(m_topArrowHeight, across));
    Matrix4 bottom = ScrollBarFile::AlongAxis(length - m_bottomArrowHeight, across);
    if (m_flipBottomArrow) {
        const Matrix4 mirror = Matrix4::FromScale(across ? vec3{-1.0f, 1.0f, 1.0f} : vec3{1.0f, -1.0f, 1.0f});
        // A mirrored image extends backwards from its origin, so the shift is the whole length
        // instead of the length less the arrow. With length 200 and an arrow of 20, both variants
        // cover 180 to 200.
        bottom = mirror * ScrollBarFile::AlongAxis(length, across);
    }
    ScrollBarFile::Place(m_images[IMAGE_BOTTOM_ARROW], bottom);
    ScrollBarFile::Place(m_images[IMAGE_BOTTOM_ARROW_OVER], bottom);

    if (IGfxImage2D* bar = ImageOf(m_images[IMAGE_BAR])) {
        const float end = m_wrapBarUV ? 1.0f : fraction;
        if (across)
            bar->SetTextureRect(0.0f, 0.0f, end, 1.0f);
        else
            bar->SetTextureRect(0.0f, 0.0f, 1.0f, end);
    }
}

// Changes that affect geometry are gathered for the next Update, while textures are replaced at
// once. For "Value" the trigger fires before the layout, so its listeners run while the slider is
// still drawn at the old place.
void CScrollBar::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Width" || name == "Height" || name == "Min Value" || name == "Max Value" || name == "Wrap Bar UV" ||
        name == "Top Arrow Height" || name == "Bottom Arrow Height" || name == "Slider Height" ||
        name == "Flip Bottom Arrow" || name == "Horizontal Scrollbar") {
        m_layoutPending = true;
    } else if (name == "Value") {
        FireTrigger("On change value");
        m_layoutPending = true;
    } else if (name == "Top Arrow Source") {
        SetTexture(IMAGE_TOP_ARROW);
    } else if (name == "Bottom Arrow Source") {
        SetTexture(IMAGE_BOTTOM_ARROW);
    } else if (name == "Top Arrow Over Source") {
        SetTexture(IMAGE_TOP_ARROW_OVER);
    } else if (name == "Bottom Arrow Over Source") {
        SetTexture(IMAGE_BOTTOM_ARROW_OVER);
    } else if (name == "Slider Source") {
        SetTexture(IMAGE_SLIDER);
    } else if (name == "Background Source") {
        SetTexture(IMAGE_BACKGROUND);
    } else if (name == "Arrow Over Alpha Blend Mode") {
        RefreshLook();
    } else if (name == "Foreground Source") {
        SetTexture(IMAGE_FOREGROUND);
        // An empty source hides the foreground, so a new source can change its visibility as well
        // as its texture.
        UpdateOptionalImages();
    } else if (name == "Bar Source") {
        SetTexture(IMAGE_BAR);
        UpdateOptionalImages();
    }
}

// --- input ---------------------------------------------------------------------------------------

void CScrollBar::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CWidget::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// The bar is split along its axis. With length 200, arrows of 20 and a tolerance of 5, up to 25
// steps down, from 175 steps up, and anything between centres the slider on the point. The near
// arrow is tested first and wins if the zones overlap. Steps stop at the ends of the range, but
// the sound is played even when the value was already there.
void CScrollBar::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    const float c = AxisOf(position);
    const float t = Tolerance();
    if (c <= m_topArrowHeight + t) {
        WriteFloat("Value", std::max(m_value - m_step, m_minValue));
        PlaySoundByName(m_dragEndSound);
    } else if (c >= GetLength() - m_bottomArrowHeight - t) {
        WriteFloat("Value", std::min(m_value + m_step, m_maxValue));
        PlaySoundByName(m_dragEndSound);
    } else {
        SetValueFromPoint(position.x, position.y);
    }
}

void CScrollBar::DoDragStart(SDragGestureEventInfo& record) {
    const float c = AxisOf(record.position);
    const float t = Tolerance();
    const float start = GetSliderStart();
    // A drag counts if it begins on the slider: one that starts at 68, is 40 long and has a
    // tolerance of 5 can be gripped from 63 to 113. Drags begun elsewhere leave m_dragging unset,
    // and the other drag handlers then change nothing.
    if (c >= start - t && c <= start + m_sliderHeight + t)
        m_dragging = true;
}

// The slider's centre follows the pointer, so a slider gripped near its edge moves to centre
// itself at the first update.
void CScrollBar::DoDragUpdate(SDragGestureEventInfo& record) {
    if (m_dragging)
        SetValueFromPoint(record.position.x, record.position.y);
}

void CScrollBar::DoDragEnd(SDragGestureEventInfo& record) {
    if (!m_dragging)
        return;
    m_dragging = false;
    PlaySoundByName(m_dragEndSound);
}

// The value reached so far stays, and unlike a normal end no sound is played.
void CScrollBar::DoDragCancel(SDragGestureEventInfo& record) { m_dragging = false; }

// Unlike the click test this looks at both axes and adds no tolerance, so an arrow lights up when
// the pointer is within its drawn rectangle. An arrow of zero height gives an empty rectangle and
// is not highlighted.
void CScrollBar::OnMouseMoveOver(const vec2& position) {
    CWidget::OnMouseMoveOver(position);
    const vec2 local = WorldToLocal(position, true);
    const float width = GetWidth();
    const float height = GetHeight();
    const float top = m_topArrowHeight;
    const float bottom = m_bottomArrowHeight;
    using ScrollBarFile::Contains;
    if (m_horizontal) {
        m_overTopArrow = Contains(0.0f, 0.0f, top, height, local);
        m_overBottomArrow = Contains(width - bottom, 0.0f, width, height, local);
    } else {
        m_overTopArrow = Contains(0.0f, 0.0f, width, top, local);
        m_overBottomArrow = Contains(0.0f, height - bottom, width, height, local);
    }
    UpdateArrowHighlights();
}

// Both flags are cleared without testing the position, since no further move over the bar would
// come to reset them.
void CScrollBar::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    m_overTopArrow = false;
    m_overBottomArrow = false;
    UpdateArrowHighlights();
}

} // namespace Orvex
