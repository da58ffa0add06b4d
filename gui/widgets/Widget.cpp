/*
 * Implements the shared behaviour of widgets: input switches, hit testing, the widescreen rescale
 * on load, and the turning of pointer and gesture calls into named triggers. The registration
 * block declares the triggers, and the handlers further down fire them by the same strings. A
 * gesture call first runs its overridable Do... handler, which may move, turn or scale the widget,
 * and then fires its event. The switches share one flags word, so each setter changes its own bit
 * and leaves the others as they are.
 */
#include "gui/widgets/Widget.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Trigger.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/WidgetFade.h"
#include "input/IInputService.h"
#include "input/ILowLevelInputSource.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/IHitMapCache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Orvex {

FieldRef CWidget::s_noInputField;
FieldRef CWidget::s_enabledField;

// The Ref fields are what the setters below pass to NotifyPropertyChanged.
ORVEX_REGISTER_CLASS(CWidget, 0) {
    using C = CWidget;
    b.Flag("No Input", &C::m_customWord, kNoInputBit)
        .Desc("When true, the object is transparent to input, regardless of other properties. Read the "
              "documentation for more information.")
        .Ref(s_noInputField);
    b.Flag("Enabled", &C::m_customWord, kEnabledBit)
        .Desc("When true, the object will receive input events. Read the documentation for more information.")
        .Ref(s_enabledField);
    // Read when the widget is loaded, so a change made afterwards does not rescale it until
    // OnLoaded runs again.
    b.Flag("FitWidescreen", &C::m_customWord, kFitWidescreenBit);
    b.Field("Tag", &C::m_tag).Desc("Tag");
    b.Field("Active Area Offset", &C::m_activeAreaOffset).Precision(1).Step(0.5f);
    b.Field("Hitmap file", &C::m_hitmapFile)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("")
        .Desc("Provide a filename of a hitmap file.");
    // The editor's list of the widget's components (children of class
    // "CWidgetComponent"): shown, never stored.
    b.EditorEvent("", "WidgetComponents").Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
    // The action list that OnMouseClick runs through FireEventActions, separate from the trigger
    // of the same name below.
    b.Event("Events", "OnClick");

    // Triggers are looked up by string when fired. A name changed here must change in the matching
    // FireTrigger or FireEventWithInfo call too, as the compiler does not compare them.
    b.Trigger<void()>("OnMouseEnter");
    b.Trigger<void()>("OnMouseLeave");
    b.Trigger<void()>("OnMouseMoveOver");
    b.Trigger<void()>("OnMouseButtonDown");
    b.Trigger<void()>("OnMouseLeftButtonDown");
    b.Trigger<void()>("OnMouseRightButtonDown");
    b.Trigger<void()>("OnMouseMiddleButtonDown");
    b.Trigger<void()>("OnMouseButtonUp");
    b.Trigger<void()>("OnMouseLeftButtonUp");
    b.Trigger<void()>("OnMouseRightButtonUp");
    b.Trigger<void()>("OnMouseMiddleButtonUp");
    // The value type must agree with what OnMouseClick passes, the address of a vec2, because it
    // travels as a void pointer.
    b.Trigger<void(vec2)>("OnClick");
    b.Trigger<void()>("OnTouchClick");
    b.Trigger<void()>("OnMouseClick");
    b.Trigger<void()>("OnMouseLeftClick");
    b.Trigger<void()>("OnMouseRightClick");
    b.Trigger<void()>("OnMouseMiddleClick");
    b.Trigger<void()>("OnRotateStart");
    b.Trigger<void()>("OnRotateUpdate");
    b.Trigger<void()>("OnRotateEnd");
    b.Trigger<void()>("OnRotateCancel");
    b.Trigger<void()>("OnZoomStart");
    b.Trigger<void()>("OnZoomUpdate");
    b.Trigger<void()>("OnZoomEnd");
    b.Trigger<void()>("OnZoomCancel");
    b.Trigger<void()>("OnFadeInFinished");
    b.Trigger<void()>("OnFadeOutFinished");
    // The value is itself a pointer, so the firing code passes the address of a pointer to the
    // record; see FireRecordEvent.
    b.Trigger<void(SDragGestureEventInfo*)>("OnDragStart");
    b.Trigger<void(SDragGestureEventInfo*)>("OnDragUpdate");
    b.Trigger<void(SDragGestureEventInfo*)>("OnDragEnd");
    b.Trigger<void(SDragGestureEventInfo*)>("OnDragCancel");
    b.Trigger<void(SGrabGestureEventInfo*)>("OnGrabStart");
    b.Trigger<void(SGrabGestureEventInfo*)>("OnGrabUpdate");
    b.Trigger<void(SGrabGestureEventInfo*)>("OnGrabEnd");
    b.Trigger<void(SGrabGestureEventInfo*)>("OnGrabCancel");
}

namespace WidgetFile {
namespace {

// The screen of a device without an input source.
constexpr float kDefaultScreenWidth = 1024.0f;
constexpr float kDefaultScreenHeight = 768.0f;
constexpr float kDefaultDotsPerInch = 96.0f;
// 4:3, and the widest x scale "FitWidescreen" gives.
constexpr float kBaseAspect = 1.3333333730697632f;
constexpr float kMaxWidescreenScale = 1.2499998807907104f;
// Inches per centimetre, as a float.
constexpr float kInchesPerCentimetre = 0.39370078f;

// The engine root's input source; empty without an input service or source.
std::shared_ptr<ILowLevelInputSource> InputSource() {
    // Looked up on each call and not cached. A missing root, service or source gives an empty
    // result, and callers then use the defaults above.
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IInputService> service =
        root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
    return service ? service->GetSource() : nullptr;
}

// Fires the drag or grab event with the record's address as its value.
template <class Record>
void FireRecordEvent(CWidget& widget, const char* name, Record& record) {
    // The event's one value is a record pointer, and a trigger argument is the address of its
    // value, hence the pointer to a pointer. The local variable lives only for the call, so a
    // receiver must not keep its address.
    Record* address = &record;
    widget.FireEventWithInfo(name, &address);
}

// The point turned by the angle (radians).
vec2 Rotated(const vec2& point, float angle) {
    // For example, (1, 0) turned by a quarter turn gives (0, 1).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return vec2{point.x * c - point.y * s, point.x * s + point.y * c};
}

} // namespace
} // namespace WidgetFile

// Sets "Enabled" and clears "FitWidescreen"; the other bits stay as the base constructor left
// them.
CWidget::CWidget() { SetCustomWord((GetCustomWord() | kEnabledBit) & ~kFitWidescreenBit); }

// Defined here because m_fade is a unique_ptr to a type that the header only declares; deleting it
// needs the full type from WidgetFade.h.
CWidget::~CWidget() = default;

// No run-time check is needed, as the object is this widget; an empty pointer stays empty through
// the cast.
std::shared_ptr<CWidget> CWidget::GetSelfWidget() const { return std::static_pointer_cast<CWidget>(GetSelfObject()); }

bool CWidget::InEditor() const {
    // A widget outside any hierarchy counts as not being in the editor.
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// --- switches -------------------------------------------------------------------------------

void CWidget::SetEnabled(bool enabled) {
    const uint32_t word = GetCustomWord();
    const uint32_t next = enabled ? (word | kEnabledBit) : (word & ~kEnabledBit);
    // An unchanged word ends the call, so setting the same state twice notifies once.
    if (next == word)
        return;
    SetCustomWord(next);
    NotifyPropertyChanged(s_enabledField);
}

void CWidget::SetNoInput(bool noInput) {
    const uint32_t word = GetCustomWord();
    const uint32_t next = noInput ? (word | kNoInputBit) : (word & ~kNoInputBit);
    if (next == word)
        return;
    SetCustomWord(next);
    NotifyPropertyChanged(s_noInputField);
}

void CWidget::SetVisible(bool visible) {
    if (IsVisibleFlagSet() == visible)
        return;
    const uint32_t word = GetCustomWord();
    SetCustomWord(visible ? (word | kVisibleBit) : (word & ~kVisibleBit));
    NotifyPropertyChanged(s_visibleField);
}

int32_t CWidget::GetTagAsInt() const {
    // Parsing stops at the first character that is not a digit: "12abc" gives 12 and "abc" gives
    // 0. The clamp matters where long is wider than 32 bits; elsewhere strtol already saturates.
    const long value = std::strtol(m_tag.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

int CWidget::FireEventWithInfo(const std::string& name, void* argument) {
    return FireTriggerWithArgument(*this, name, argument);
}

// --- hit test ---------------------------------------------------------------------------------

bool CWidget::IsPickable(const vec2& point) {
    // In the editor the test goes on to the real area, so that such a widget can be picked by its
    // own shape.
    if (IsNoInput() && !InEditor())
        return true;
    return HitTest(point.x, point.y);
}

bool CWidget::HitTest(float x, float y) { return HitTestActiveArea(vec2{x, y}, m_activeAreaOffset, false); }

void CWidget::LoadHitMap() {
    // Dropped first, so an empty file name leaves no map behind.
    m_hitMap.reset();
    if (!m_hitmapFile.empty())
        m_hitMap = GetHitMapCache().GetHitMap(m_hitmapFile);
}

bool CWidget::HitTestActiveArea(const vec2& point, const vec2& offset, bool force) {
    const vec2 local = WorldToLocal(point, true);
    // The editor tests the plain rectangle, whatever the offset.
    const vec2 d = InEditor() ? vec2{} : offset;
    const float width = GetWidth();
    const float height = GetHeight();
    // With a width of 100 and an x offset of 10, local x must lie strictly between -10 and 110.
    // Passing this test also means that width + 2 * d.x is above zero, which the divisions below
    // rely on.
    if (!(-d.x < local.x && local.x < width + d.x && -d.y < local.y && local.y < height + d.y))
        return false;
    // The absolute value is compared, so an offset narrowing the area by more than the limit skips
    // the hit map as well. One axis over the limit is enough.
    const bool widened = std::fabs(d.x) > kWidenedOffset || std::fabs(d.y) > kWidenedOffset;
    if (widened && !force)
        return true;
    // Loaded on demand. If the file yields no map, the next test that gets this far asks the cache
    // again.
    if (!m_hitMap && !m_hitmapFile.empty())
        LoadHitMap();
    if (!m_hitMap)
        return true;
    // Stretches the map over the whole active area, offset included. With a width of 100, an
    // offset of 10 and local x at 50, u is 60 / 120 = 0.5. The clamp keeps rounding from leaving
    // the 0 to 1 range.
    const float u = std::clamp((d.x + local.x) / (2.0f * d.x + width), 0.0f, 1.0f);
    const float v = std::clamp((d.y + local.y) / (2.0f * d.y + height), 0.0f, 1.0f);
    return m_hitMap->HitTest(u, v);
}

vec2 CWidget::GetTouchAreaGrowth(float centimetres) {
    std::shared_ptr<ILowLevelInputSource> source = WidgetFile::InputSource();
    const float dotsPerInch = source ? source->GetDpi() : WidgetFile::kDefaultDotsPerInch;
    return ComputeTouchAreaGrowth(centimetres, dotsPerInch);
}

vec2 CWidget::ComputeTouchAreaGrowth(float centimetres, float dotsPerInch) {
    // Centimetres become inches, then dots: 1 cm at 96 dots per inch is about 37.8.
    float size = 1.0f * centimetres;
    size = size * WidgetFile::kInchesPerCentimetre;
    size = size * dotsPerInch;
    const vec2 present{GetWidth() + m_activeAreaOffset.x, GetHeight() + m_activeAreaOffset.y};
    const float rotation = GetWorldRotation();
    // The present size in world units along the widget's own axes.
    const vec2 world = WidgetFile::Rotated(LocalToWorldVector(present), -rotation);
    // An axis that is already large enough gives zero, so the area never shrinks. An unscaled,
    // unrotated widget 20 wide without an offset, needing 37.8, falls short by 17.8 and grows by
    // 8.9 on each side.
    const vec2 shortfall = vec2::Max(vec2{size - world.x, size - world.y}, vec2{});
    const vec2 half{shortfall.x * 0.5f, shortfall.y * 0.5f};
    return WidgetFile::Rotated(WorldToLocalVector(half), rotation);
}

// --- loading ------------------------------------------------------------------------------------

void CWidget::OnLoaded() {
    // The base step comes first, since the rescale works from the scale the object has after
    // loading.
    CHierarchyObject2D::OnLoaded();
    FitToWidescreen();
}

void CWidget::FitToWidescreen() {
    // The editor keeps the scale as it was loaded.
    if (!IsFitWidescreen() || InEditor())
        return;
    ILorq* root = GetEngineInterface();
    // Without an engine root the class is not a desktop one, so the rescale goes on with the
    // default screen.
    const int32_t deviceClass = root ? root->GetDeviceClass() : DEVICE_CLASS_NONE;
    if (deviceClass == DEVICE_CLASS_WINDOWS || deviceClass == DEVICE_CLASS_MACOSX)
        return;
    vec2 screen{WidgetFile::kDefaultScreenWidth, WidgetFile::kDefaultScreenHeight};
    if (std::shared_ptr<ILowLevelInputSource> source = WidgetFile::InputSource()) {
        const vec2 size = source->GetClientSize();
        // A source without a size (a minimised window) keeps the default.
        if (size.x > 0.0f && size.y > 0.0f)
            screen = size;
    }
    // A 1280 x 800 screen has an aspect of 1.6 and gives 1.2. At 1280 x 720 the ratio is about
    // 1.33 and is cut to 1.25. Screens narrower than 4:3 give less than 1, as there is no lower
    // limit.
    const float factor = std::min((screen.x / screen.y) / WidgetFile::kBaseAspect, WidgetFile::kMaxWidescreenScale);
    const vec2 scale = GetScale();
    // A zero x scale has no ratio to keep: y stays.
    const float y = scale.x != 0.0f ? scale.y * factor / scale.x : scale.y;
    // The x scale is replaced, not multiplied: (2, 1) with a factor of 1.2 becomes (1.2, 0.6).
    // Running this again on the same screen changes nothing, because the ratio of y to x is kept.
    SetScale(vec2{factor, y});
}

// --- pointer --------------------------------------------------------------------------------------

void CWidget::OnMouseEnter(const std::shared_ptr<CWidget>&, const vec2&) { FireTrigger("OnMouseEnter"); }

void CWidget::OnMouseLeave(const std::shared_ptr<CWidget>&, const vec2&) { FireTrigger("OnMouseLeave"); }

void CWidget::OnMouseMoveOver(const vec2&) { FireTrigger("OnMouseMoveOver"); }

void CWidget::OnMouseButtonDown(int32_t button, const vec2&) {
    FireTrigger("OnMouseButtonDown");
    // Any other button code fires just the general event above.
    switch (button) {
    case WIDGET_BUTTON_LEFT:
        FireTrigger("OnMouseLeftButtonDown");
        break;
    case WIDGET_BUTTON_RIGHT:
        FireTrigger("OnMouseRightButtonDown");
        break;
    case WIDGET_BUTTON_MIDDLE:
        FireTrigger("OnMouseMiddleButtonDown");
        break;
    default:
        break;
    }
}

void CWidget::OnMouseButtonUp(int32_t button, const vec2&) {
    FireTrigger("OnMouseButtonUp");
    switch (button) {
    case WIDGET_BUTTON_LEFT:
        FireTrigger("OnMouseLeftButtonUp");
        break;
    case WIDGET_BUTTON_RIGHT:
        FireTrigger("OnMouseRightButtonUp");
        break;
    case WIDGET_BUTTON_MIDDLE:
        FireTrigger("OnMouseMiddleButtonUp");
        break;
    default:
        break;
    }
}

void CWidget::OnMouseClick(int32_t kind, const vec2& position) {
    // A copy, because the trigger takes a non-const address; a receiver that writes to it does not
    // change the caller's position.
    vec2 point = position;
    // Left and touch clicks break out to the shared "OnClick" part below. Right and middle clicks
    // return before it, and an unknown kind fires nothing.
    switch (kind) {
    case CLICK_LEFT:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseLeftClick");
        break;
    case CLICK_RIGHT:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseRightClick");
        return;
    case CLICK_MIDDLE:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseMiddleClick");
        return;
    case CLICK_TOUCH:
        FireTrigger("OnTouchClick");
        break;
    default:
        return;
    }
    FireEventWithInfo("OnClick", &point);
    FireEventActions("OnClick");
}

// --- gestures ---------------------------------------------------------------------------------------

void CWidget::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_TAP); }

void CWidget::FollowCarry(const vec2& pointer, const vec2& offset) {
    // The offset is a world vector; the widget moves by its own position, so
    // the world step is taken into its parent's space.
    const vec2 at = GetWorldPosition();
    // The step is measured from the widget's present world position, not from the last pointer
    // position, so errors do not add up and a repeated record causes no further movement. With the
    // pointer at (100, 50), an offset of (-10, 5) and the widget at (80, 50), the world step is
    // (10, 5).
    const vec2 step = WorldToParentVector(vec2{pointer.x + offset.x - at.x, pointer.y + offset.y - at.y});
    const vec2 local = GetPosition();
    SetPosition(vec2{local.x + step.x, local.y + step.y});
}

void CWidget::DoDragUpdate(SDragGestureEventInfo& record) { FollowCarry(record.position, record.offset); }

// Applies the final pointer position, which may differ from that of the last update. The call is
// virtual, so a subclass that replaces DoDragUpdate changes the end of the drag too.
void CWidget::DoDragEnd(SDragGestureEventInfo& record) { DoDragUpdate(record); }

void CWidget::DoGrabUpdate(SGrabGestureEventInfo& record) { FollowCarry(record.position, record.offset); }

void CWidget::DoGrabEnd(SGrabGestureEventInfo& record) { DoGrabUpdate(record); }

// Computed from the angle at the start, not added to the current one: a start of 0.5 with gesture
// angles of 0.25 and then 0.3 gives 0.75 and then 0.8.
void CWidget::DoRotateUpdate(SRotateGestureEventInfo& record) { SetRotation(record.startRotation + record.rotation); }

void CWidget::DoZoomUpdate(SZoomGestureEventInfo& record) {
    // Also relative to the start: a factor of 2 on a start scale of (0.5, 1) gives (1, 2), however
    // many updates came before.
    SetScale(vec2{record.scale * record.startScale.x, record.scale * record.startScale.y});
}

void CWidget::DragStart(SDragGestureEventInfo& record) {
    DoDragStart(record);
    // The event carries the same record the handler received, including any changes the handler
    // made to it.
    WidgetFile::FireRecordEvent(*this, "OnDragStart", record);
}

void CWidget::DragUpdate(SDragGestureEventInfo& record) {
    DoDragUpdate(record);
    WidgetFile::FireRecordEvent(*this, "OnDragUpdate", record);
}

void CWidget::DragEnd(SDragGestureEventInfo& record) {
    DoDragEnd(record);
    WidgetFile::FireRecordEvent(*this, "OnDragEnd", record);
}

void CWidget::DragCancel(SDragGestureEventInfo& record) {
    // The base handler is empty, so a cancelled drag leaves the widget where the last update put
    // it unless a subclass moves it back.
    DoDragCancel(record);
    WidgetFile::FireRecordEvent(*this, "OnDragCancel", record);
}

void CWidget::GrabStart(SGrabGestureEventInfo& record) {
    DoGrabStart(record);
    WidgetFile::FireRecordEvent(*this, "OnGrabStart", record);
}

void CWidget::GrabUpdate(SGrabGestureEventInfo& record) {
    DoGrabUpdate(record);
    WidgetFile::FireRecordEvent(*this, "OnGrabUpdate", record);
}

void CWidget::GrabEnd(SGrabGestureEventInfo& record) {
    DoGrabEnd(record);
    WidgetFile::FireRecordEvent(*this, "OnGrabEnd", record);
}

void CWidget::GrabCancel(SGrabGestureEventInfo& record) {
    DoGrabCancel(record);
    WidgetFile::FireRecordEvent(*this, "OnGrabCancel", record);
}

void CWidget::RotateStart(SRotateGestureEventInfo& record) {
    DoRotateStart(record);
    // Rotate and zoom triggers are declared without a value, so scripts get no record and must
    // read the result from the widget.
    FireTrigger("OnRotateStart");
}

void CWidget::RotateUpdate(SRotateGestureEventInfo& record) {
    DoRotateUpdate(record);
    FireTrigger("OnRotateUpdate");
}

void CWidget::RotateEnd(SRotateGestureEventInfo& record) {
    DoRotateEnd(record);
    FireTrigger("OnRotateEnd");
}

void CWidget::RotateCancel(SRotateGestureEventInfo& record) {
    DoRotateCancel(record);
    FireTrigger("OnRotateCancel");
}

void CWidget::ZoomStart(SZoomGestureEventInfo& record) {
    DoZoomStart(record);
    FireTrigger("OnZoomStart");
}

void CWidget::ZoomUpdate(SZoomGestureEventInfo& record) {
    DoZoomUpdate(record);
    FireTrigger("OnZoomUpdate");
}

void CWidget::ZoomEnd(SZoomGestureEventInfo& record) {
    DoZoomEnd(record);
    FireTrigger("OnZoomEnd");
}

void CWidget::ZoomCancel(SZoomGestureEventInfo& record) {
    // As with rotation, the base restores nothing: the scale of the last update stays.
    DoZoomCancel(record);
    FireTrigger("OnZoomCancel");
}

void CWidget::StampOnTop(const std::shared_ptr<IGfxObject2D>& item) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    // The order number is taken only when there is a drawable to receive it. Of several drawables,
    // stamp the topmost one last.
    if (renderer && item)
        item->SetOrder(renderer->NextDrawOrder());
}

} // namespace Orvex
