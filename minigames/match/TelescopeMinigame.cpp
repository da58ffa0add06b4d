/*
 * Pans a panorama behind fixed clip windows and fires an event when a marked point reaches the
 * control area. Update drives it: UpdateMovement turns the pointer's or the drag's offset into a
 * step, MovePanorama applies the step together with the border rule, ClampPanorama corrects the
 * result, and UpdateScales moves the two markers to match. Two flags share the state: m_moving
 * says that the player has a pan running, while m_movingMode says whether the pan cursor and input
 * block are applied at the moment. SetUpGame has to come first, since it records the markers' rest
 * positions and connects the panels' triggers to methods by their registered names.
 */
#include "minigames/match/TelescopeMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "game/inventory/Inventory.h"
#include "gui/widgets/Widget.h"
#include "input/NewInput.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/PieceWiring.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace TelescopeFile {
namespace {

const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// This table and kFoundEvents are indexed with 0 to kControlPoints - 1, so both need an entry for
// each control point if that constant grows.
const char* const kControlPointNames[] = {"Control point 1", "Control point 2", "Control point 3",
                                          "Control point 4", "Control point 5", "Control point 6"};
const char* const kFoundEvents[] = {"OnFoundCtrlPoint_1", "OnFoundCtrlPoint_2", "OnFoundCtrlPoint_3",
                                    "OnFoundCtrlPoint_4", "OnFoundCtrlPoint_5", "OnFoundCtrlPoint_6"};
// Shared by the registration and the trigger connections in SetUpGame, which find the method by
// this name.
const char* const kStartStopMove = "StartStopMove";

// Empty when there is no engine root or its input is of another class, so callers test the result
// before using it.
std::shared_ptr<CNewInput> Input() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

// The desktop hosts show a cursor of their own while the view pans.
bool IsDesktop() {
    ILorq* root = GetEngineInterface();
    // Without an engine interface the device counts as Windows, and so as a desktop.
    const int32_t device = root ? root->GetDeviceClass() : DEVICE_CLASS_WINDOWS;
    return device == DEVICE_CLASS_WINDOWS || device == DEVICE_CLASS_MACOSX || device == DEVICE_CLASS_NONE;
}

// The overlap of two rectangles; empty (all 0) when they do not meet or
// either has no area.
SFloatRect Intersect(const SFloatRect& a, const SFloatRect& b) {
    if (a.right <= a.left || a.bottom <= a.top || b.right <= b.left || b.bottom <= b.top)
        return SFloatRect{};
    const SFloatRect overlap{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                             std::min(a.bottom, b.bottom)};
    // Rectangles that only touch do not meet: spans 0 to 10 and 10 to 20 give left 10 and right
    // 10, which is returned as empty.
    if (overlap.right <= overlap.left || overlap.bottom <= overlap.top)
        return SFloatRect{};
    return overlap;
}

// The share of the free travel, limited to [-1, 1]; -1 for what is not
// above -1 (a 0/0 too).
float ScaleShare(float offset, float travel) {
    const float share = offset / travel;
    // The test is negated because a NaN fails every comparison: 0/0 would slip past "share <= -1"
    // but is caught here. A nonzero offset over zero travel gives an infinity, which ends as -1 or
    // 1.
    if (!(share > -1.0f))
        return -1.0f;
    return std::min(share, 1.0f);
}

} // namespace
} // namespace TelescopeFile
namespace TF = TelescopeFile;

ORVEX_REGISTER_CLASS(CTelescopeMinigame, 0) {
    using C = CTelescopeMinigame;
    using WidgetRef = reference_ptr<CWidget>;
    // Registers one element of a reference array as a field of its own. The offset is the array's
    // start plus index times the size of a reference, so index 2 lies two references in; the array
    // has to hold WidgetRef elements for this to hit the right one.
    const auto element = [&b](const char* name, uint16_t arrayOffset, int index) {
        return b.Add(
            FieldFactory<WidgetRef>::Make("", name, static_cast<uint16_t>(arrayOffset + index * sizeof(WidgetRef))));
    };
    b.CurrentGroup("Logic");
    element("Close view group", b.OffsetOf(&C::m_viewGroups), 0).Desc("Close view group");
    element("Middle view group", b.OffsetOf(&C::m_viewGroups), 1).Desc("Middle view group");
    element("Far view group", b.OffsetOf(&C::m_viewGroups), 2).Desc("Far view group");
    element("Close clip window", b.OffsetOf(&C::m_clipWindows), 0);
    element("Middle clip window", b.OffsetOf(&C::m_clipWindows), 1);
    element("Far clip window", b.OffsetOf(&C::m_clipWindows), 2);
    b.Field("Panorama group", &C::m_panoramaGroup).Desc("Panorama group");
    b.Field("Center of Telescope", &C::m_centre).Desc("Center of Telescope");
    b.Field("Panorama size", &C::m_panoramaSize).Desc("Panorama size");
    b.Field("Max speed telescope", &C::m_maxSpeed).Desc("Max speed telescope");
    b.Field("Inclination scale", &C::m_inclinationScale).Desc("Inclination scale");
    b.Field("Direction scale", &C::m_directionScale).Desc("Direction scale");
    for (int i = 0; i < kControlPoints; ++i) {
        element(TF::kControlPointNames[i], b.OffsetOf(&C::m_controlPoints), i).Desc("Select a control point widget.");
        b.Event("Events", TF::kFoundEvents[i]);
    }
    b.Field("Control Area", &C::m_controlArea).Desc("Control Area");
    b.Field("Border widget", &C::m_borderWidget)
        .Desc("Select a HierarchyObject object to specify the boundaries for the telescope.");
    b.Field("Active cursor area radius", &C::m_activeRadius)
        .Desc("The radius where the pointer will be active and the telescope will be movable.");
    b.Field("Over cursor", &C::m_overCursor)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("Cur (*.cur)")
        .Desc("Select a filename for the cursor texture.");
    b.Field("Telescope move sound", &C::m_moveSound)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(TF::kSoundFilter)
        .Desc("Select a sound to indicate the movement of the telescope.");
    b.Field("Telescope distance to play sound", &C::m_soundDistance)
        .Desc("Specify the distance the telescope has to move to play the sound.");
    // MovePanorama fires this event by the same text, so the two strings have to stay equal.
    b.Event("Events", "Move out of border");
    b.Field("Back switcher", &C::m_backSwitcher).Desc("Select a location switcher to return to the location.");
    b.Field("Telescope moving panel", &C::m_movingPanel)
        .Desc("Select a panel on which the telesope will start to move.");
    b.Field("Telescope stop moving panel", &C::m_stopPanel);
    b.CurrentGroup("");
    b.Field("Current focus", &C::m_currentFocus).Flags(FIELDFLAG_MARKED);
    b.Field("Direction scale Pos", &C::m_directionScalePos).Flags(FIELDFLAG_MARKED);
    b.Field("Inclination scale Pos", &C::m_inclinationScalePos).Flags(FIELDFLAG_MARKED);
    b.Field("DragTelMov", &C::m_dragMove).Flags(FIELDFLAG_MARKED);
    b.Method("OnMovePanelTap", &C::OnMovePanelTap);
    b.Method("SwitchToCloseView", &C::SwitchToCloseView);
    b.Method("SwitchToMiddleView", &C::SwitchToMiddleView);
    b.Method("SwitchToFarView", &C::SwitchToFarView);
    b.Method(TF::kStartStopMove, &C::StartStopMove);
    b.Method("StartMove", &C::StartMove);
    b.Method("StopMove", &C::StopMove);
    b.Method("RemoveTelescopeBorder", &C::RemoveTelescopeBorder);
    b.Method("SkipToCtrlPoint1", &C::SkipToCtrlPoint1);
    b.Method("SkipToCtrlPoint2", &C::SkipToCtrlPoint2);
    b.Method("SkipToCtrlPoint3", &C::SkipToCtrlPoint3);
    b.Method("SkipToCtrlPoint4", &C::SkipToCtrlPoint4);
    b.Method("SkipToCtrlPoint5", &C::SkipToCtrlPoint5);
    b.Method("SkipToCtrlPoint6", &C::SkipToCtrlPoint6);
    b.Method("PauseGame", &C::PauseGame);
    b.Method("ResumeGame", &C::ResumeGame);
    // SetUpGame connects the drag triggers to this name, to "ViewDragEnd" and to "OnMovePanelTap"
    // as plain strings; renaming one here without the other breaks the connection.
    b.Method("ViewDragStart", &C::ViewDragStart);
    b.Method("ViewDragEnd", &C::ViewDragEnd);
}

CTelescopeMinigame::CTelescopeMinigame() : m_overCursor("telescope_cursor.png") {}

CTelescopeMinigame::~CTelescopeMinigame() = default;

// --- geometry ------------------------------------------------------------------------------------------

vec2 CTelescopeMinigame::GetSceneScale() {
    // Positions and sizes are all in the scene's own units (the scene maps
    // them to the screen when it draws and picks), so the panorama and the
    // windows meet at the scale 1 whatever the screen's resolution.
    if (m_sceneScale == vec2{})
        m_sceneScale = vec2{1.0f, 1.0f};
    return m_sceneScale;
}

vec2 CTelescopeMinigame::GetTelescopeCentre() {
    std::shared_ptr<CHierarchyObject2D> centre = m_centre.lock();
    return centre ? centre->GetWorldPosition() : vec2{kDefaultCentreX, kDefaultCentreY};
}

// Takes the world position as the top left corner. An unset object gives an all-zero rectangle,
// which Intersect treats as meeting nothing.
SFloatRect CTelescopeMinigame::RectOf(const std::shared_ptr<CHierarchyObject2D>& object) {
    if (!object)
        return SFloatRect{};
    const vec2 at = object->GetWorldPosition();
    const vec2 scale = GetSceneScale();
    return SFloatRect{at.x, at.y, at.x + object->GetWidth() * scale.x, at.y + object->GetHeight() * scale.y};
}

// The size is the authored m_panoramaSize, not the widget's own width and height, so clamping,
// centring and the markers all depend on that field being set.
SFloatRect CTelescopeMinigame::GetPanoramaRect() {
    std::shared_ptr<CWidget> panorama = m_panoramaGroup.lock();
    const vec2 at = panorama ? panorama->GetWorldPosition() : vec2{};
    const vec2 scale = GetSceneScale();
    return SFloatRect{at.x, at.y, at.x + m_panoramaSize.x * scale.x, at.y + m_panoramaSize.y * scale.y};
}

// The close view's window sets the limits for panning, border and markers whichever view is shown.
SFloatRect CTelescopeMinigame::GetCloseClipRect() { return RectOf(m_clipWindows[0].lock()); }

// --- views ---------------------------------------------------------------------------------------------

void CTelescopeMinigame::ShowViewWidget(const std::shared_ptr<CWidget>& widget, bool atOnce) {
    if (!widget)
        return;
    // A widget hidden at once is also invisible, so it is made visible before its alpha is raised.
    widget->SetVisible(true);
    if (atOnce)
        widget->SetAlpha(1.0f);
    else
        widget->FadeIn(kViewFadeSeconds);
}

void CTelescopeMinigame::HideViewWidget(const std::shared_ptr<CWidget>& widget, bool atOnce) {
    if (!widget)
        return;
    if (atOnce) {
        widget->SetAlpha(0.0f);
        widget->SetVisible(false);
        return;
    }
    // It stays shown, fully transparent.
    FadeObject(widget, 0, kViewFadeSeconds, kViewFadeDelay);
}

// A request for the current view or for an index above 2 changes nothing.
void CTelescopeMinigame::SwitchView(uint32_t view) {
    if (view == m_currentFocus || view > 2)
        return;
    for (uint32_t i = 0; i < 3; ++i) {
        if (i == view) {
            ShowViewWidget(m_viewGroups[i].lock(), false);
            ShowViewWidget(m_clipWindows[i].lock(), false);
        } else {
            // Only the view being left fades out; the third one is hidden at once. Going from 1 to
            // 0 fades view 0 in, fades view 1 out and hides view 2 directly.
            const bool atOnce = i != m_currentFocus;
            HideViewWidget(m_viewGroups[i].lock(), atOnce);
            HideViewWidget(m_clipWindows[i].lock(), atOnce);
        }
    }
    // Set after the loop, which still needs the old value to tell the view being left from the
    // other one.
    m_currentFocus = view;
}

// --- moving --------------------------------------------------------------------------------------------

void CTelescopeMinigame::SetMovingMode(bool on) {
    // Update calls this every frame, so the cursor and the input layer are touched only on a real
    // change.
    if (on == m_movingMode)
        return;
    m_movingMode = on;
    if (on) {
        if (TF::IsDesktop())
            SetCursorTexture(m_overCursor);
        if (std::shared_ptr<CWidget> stop = m_stopPanel.lock()) {
            // The whole class is blocked first and the stop panel is then let through as the
            // exception. Without a stop panel no block is set.
            BlockInputClass("CWidget");
            AdmitInputObject(stop);
        }
        return;
    }
    if (TF::IsDesktop())
        SetCursorTexture("");
    ClearInputLayer();
}

// The arguments say which panel accepts input, while SetNoInput takes the opposite, hence the
// negations.
void CTelescopeMinigame::SetMovePanelsInput(bool movingPanel, bool stopPanel) {
    if (std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        panel->SetNoInput(!movingPanel);
    if (std::shared_ptr<CWidget> stop = m_stopPanel.lock())
        stop->SetNoInput(!stopPanel);
}

void CTelescopeMinigame::StartStopMove() {
    // In drag mode the start and end of the drag own the pan, so a toggle is ignored.
    if (m_dragMove)
        return;
    if (m_moving)
        StopMove();
    else
        StartMove();
}

// StopMove mirrors each step here: the flag, the mode, the back switcher and the panels. A step
// added to one needs its counterpart in the other, or the state outlives the pan.
void CTelescopeMinigame::StartMove() {
    m_moving = true;
    SetMovingMode(true);
    // The way back takes no input while the pan runs, so a click meant for the view does not leave
    // the location.
    if (std::shared_ptr<CHierarchySwitcher> back = m_backSwitcher.lock())
        back->SetNoInput(true);
    SetMovePanelsInput(false, true);
}

void CTelescopeMinigame::StopMove() {
    m_moving = false;
    SetMovingMode(false);
    if (std::shared_ptr<CHierarchySwitcher> back = m_backSwitcher.lock())
        back->SetNoInput(false);
    SetMovePanelsInput(true, false);
}

// The point where the drag began becomes the neutral point that UpdateMovement measures from until
// the drag ends.
void CTelescopeMinigame::ViewDragStart() {
    if (std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        m_dragStart = panel->GetLastDragPoint();
    if (!m_moving)
        StartMove();
}

// Serves a cancelled drag as well as a finished one. The test leaves a pan that is already over
// alone.
void CTelescopeMinigame::ViewDragEnd() {
    if (m_moving)
        StopMove();
}

// Runs each frame and does nothing without a running pan, without input, or while the last pointer
// position lies outside.
void CTelescopeMinigame::UpdateMovement(float timeStep) {
    std::shared_ptr<CNewInput> input = TF::Input();
    if (!m_moving || !input || !input->WasLastPositionInside())
        return;
    vec2 offset;
    if (m_dragMove) {
        std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock();
        if (!panel)
            return;
        const vec2 from = WorldToLocal(m_dragStart, true);
        const vec2 to = WorldToLocal(panel->GetLastDragPoint(), true);
        // Start minus current point: dragging 100 units to the right gives x = -100 and the
        // panorama runs left. The offset is measured from the start of the drag and not from the
        // last frame, so a finger held still keeps the pan going.
        offset = vec2{from.x - to.x, from.y - to.y};
    } else {
        const vec2 centre = WorldToLocal(GetTelescopeCentre(), true);
        const vec2 pointer = WorldToLocal(input->GetPointerPosition(), true);
        offset = vec2{centre.x - pointer.x, centre.y - pointer.y};
    }
    const float length = offset.Length();
    // Out of range only this frame's step is skipped. m_moving stays set, so panning goes on when
    // the pointer comes back within the radius.
    if (length * GetSceneScale().x > m_activeRadius) {
        SetMovingMode(false);
        return;
    }
    SetMovingMode(true);
    // Speed grows linearly past the dead zone. At length 130, t = (130 - 30) / 200 = 0.5; with a
    // top speed of 500 and a frame of 0.02 s the step is 5 units. Below 30 the clamp makes t zero,
    // so the step is zero too.
    const float t = std::clamp((length - kDeadZone) / kSpeedRamp, 0.0f, 1.0f);
    const float speed = m_maxSpeed * timeStep * t;
    // The offset divided by its length gives the direction; a length of zero is kept out of the
    // division.
    const vec2 step = length > 0.0f ? vec2{offset.x / length * speed, offset.y / length * speed} : vec2{};
    m_distance += step.Length();
    // The distance adds up the length of the steps, not the net displacement, so panning back and
    // forth plays the sound as well. Any excess over m_soundDistance is dropped at the restart.
    if (m_distance >= m_soundDistance) {
        PlaySoundByName(m_moveSound);
        m_distance = 0.0f;
    }
    MovePanorama(step, timeStep);
    // Clamping follows the move, so an edge uncovered by this step is covered again within the
    // same call.
    ClampPanorama();
}

// The border rule looks only at downward moves (delta.y above 0); up and sideways moves pass
// freely. timeStep serves only to run down the border lock, so a caller passing 0 leaves the
// lock's time as it is.
void CTelescopeMinigame::MovePanorama(const vec2& delta, float timeStep) {
    std::shared_ptr<CWidget> panorama = m_panoramaGroup.lock();
    if (!panorama)
        return;
    panorama->MoveByWorld(delta);
    std::shared_ptr<CHierarchyObject2D> border = m_borderWidget.lock();
    if (border && delta.y > 0.0f) {
        SFloatRect overlap = TF::Intersect(GetCloseClipRect(), RectOf(border));
        if (!(overlap.bottom - overlap.top > 0.0f)) {
            // Once the close window and the border no longer overlap, the lock ends early,
            // whatever time is left.
            m_borderLock = 0.0f;
        } else if (m_borderLock > 0.0f) {
            // Only the vertical part is taken back, so sideways panning still works under the
            // lock. The lock runs down here and nowhere else, which means its 5 s count only while
            // the player keeps pushing down against the border.
            panorama->MoveByWorld(vec2{0.0f, -delta.y});
            m_borderLock = std::max(0.0f, m_borderLock - timeStep);
        }
        // Measured again because the step may just have been taken back.
        overlap = TF::Intersect(GetCloseClipRect(), RectOf(border));
        const float height = overlap.bottom - overlap.top;
        if (m_borderLock == 0.0f && height >= kBorderOverlap) {
            m_borderLock = kBorderLockSeconds;
            const vec2 at = panorama->GetWorldPosition();
            // The push is one unit less than the overlap, 23 for an overlap of 24. An overlap of
            // zero would clear the lock on the next downward move.
            MoveObjectLocal(panorama, vec2{at.x, at.y - (height - 1.0f)}, kBorderPushSeconds);
            FireEventActions("Move out of border");
        }
    }
    UpdateScales();
}

// The left and bottom edges are tested first, and the opposite edge only when they are in order.
// With the panorama's left at 40 and the window's at 10, the correction is 10 - 40 = -30 and the
// panorama moves left until the edges meet.
void CTelescopeMinigame::ClampPanorama() {
    const SFloatRect c = GetCloseClipRect();
    const SFloatRect p = GetPanoramaRect();
    vec2 correction;
    if (p.left > c.left)
        correction.x = c.left - p.left;
    else if (p.right < c.right)
        correction.x = c.right - p.right;
    if (p.bottom < c.bottom)
        correction.y = c.bottom - p.bottom;
    else if (p.top > c.top)
        correction.y = c.top - p.top;
    // The correction goes through MovePanorama so that the markers follow, with a time of 0 so
    // that it uses up none of the border lock. A downward correction is subject to the border rule
    // too.
    if (!(correction == vec2{}))
        MovePanorama(correction, 0.0f);
}

void CTelescopeMinigame::CenterPanorama() {
    if (std::shared_ptr<CWidget> panorama = m_panoramaGroup.lock()) {
        const vec2 centre = GetTelescopeCentre();
        const vec2 scale = GetSceneScale();
        // The position is the top left corner, so half the panorama's size is taken off the centre
        // on each axis.
        panorama->SetWorldPosition(
            vec2{centre.x - m_panoramaSize.x * scale.x / 2.0f, centre.y - m_panoramaSize.y * scale.y / 2.0f});
    }
    UpdateScales();
}

// Both markers have to be set; with only one of them, neither is moved.
void CTelescopeMinigame::UpdateScales() {
    std::shared_ptr<CWidget> inclination = m_inclinationScale.lock();
    std::shared_ptr<CWidget> direction = m_directionScale.lock();
    if (!inclination || !direction)
        return;
    const SFloatRect c = GetCloseClipRect();
    const SFloatRect p = GetPanoramaRect();
    // The travel is half of what the panorama has beyond the window. At widths 2000 and 800 it is
    // 600, so a panorama centre 300 to the right of the window's centre gives u = 0.5.
    const float u = TF::ScaleShare((p.left + p.right) / 2.0f - (c.left + c.right) / 2.0f,
                                   ((p.right - p.left) - (c.right - c.left)) / 2.0f);
    const float v = TF::ScaleShare((p.top + p.bottom) / 2.0f - (c.top + c.bottom) / 2.0f,
                                   ((p.bottom - p.top) - (c.bottom - c.top)) / 2.0f);
    // The markers go back to their rest positions first because MoveByWorld is relative; otherwise
    // the shifts would add up from call to call. At u = 0.5 a direction marker 100 wide then moves
    // 100 * 0.485 * 0.5 = 24.25 to the right.
    inclination->SetWorldPosition(m_inclinationScalePos);
    direction->SetWorldPosition(m_directionScalePos);
    inclination->MoveByWorld(vec2{0.0f, inclination->GetHeight() * kScaleTravel * v});
    direction->MoveByWorld(vec2{direction->GetWidth() * kScaleTravel * u, 0.0f});
}

// --- control points ------------------------------------------------------------------------------------

std::shared_ptr<CWidget> CTelescopeMinigame::ControlPointAt(const vec2& point) {
    if (!RectContainsPoint(RectOf(m_controlArea.lock()), point))
        return nullptr;
    for (const reference_ptr<CWidget>& reference : m_controlPoints) {
        std::shared_ptr<CWidget> controlPoint = reference.lock();
        if (controlPoint && controlPoint->IsVisibleInHierarchy() && controlPoint->HitTest(point.x, point.y))
            return controlPoint;
    }
    return nullptr;
}

bool CTelescopeMinigame::IsPointerOverControlPoint() {
    std::shared_ptr<CNewInput> input = TF::Input();
    return input && ControlPointAt(input->GetPointerPosition()) != nullptr;
}

// With touch input the moving panel receives the tap, so it is handed on to a control point found
// at that position. A tap elsewhere does nothing.
void CTelescopeMinigame::OnMovePanelTap(const vec2& position) {
    if (std::shared_ptr<CWidget> controlPoint = ControlPointAt(position))
        controlPoint->OnMouseClick(CLICK_TOUCH, position);
}

void CTelescopeMinigame::CheckControlPoints() {
    const SFloatRect area = RectOf(m_controlArea.lock());
    bool found = false;
    for (int i = 0; i < kControlPoints; ++i) {
        std::shared_ptr<CWidget> controlPoint = m_controlPoints[i].lock();
        // The test uses the control point's world position, a single point, and not its whole
        // area. A hidden control point is passed over, so hiding one also stops its reports.
        if (!controlPoint || !controlPoint->IsVisibleInHierarchy() ||
            !RectContainsPoint(area, controlPoint->GetWorldPosition()))
            continue;
        // A single point that stays in the area is reported on the first update only. Once the
        // area is empty m_pointInside is cleared, so the same point coming back is reported again.
        if (!(m_pointInside && m_lastReported == i)) {
            m_lastReported = i;
            FireEventActions(TF::kFoundEvents[i]);
        }
        found = true;
    }
    m_pointInside = found;
}

void CTelescopeMinigame::SkipToCtrlPoint(int index) {
    if (index < 0 || index >= kControlPoints)
        return;
    std::shared_ptr<CWidget> area = m_controlArea.lock();
    std::shared_ptr<CWidget> controlPoint = m_controlPoints[index].lock();
    if (!area || !controlPoint)
        return;
    const vec2 corner = WorldToLocal(area->GetWorldPosition(), true);
    const vec2 centre{corner.x + area->GetWidth() / 2.0f, corner.y + area->GetHeight() / 2.0f};
    const vec2 point = WorldToLocal(controlPoint->GetWorldPosition(), true);
    // Moves the panorama by the gap between the two: an area with its corner at 400 and a width of
    // 200 has its centre at 500, so a point at 650 gives -150. Near the panorama's edge the clamp
    // that follows may leave the point off centre.
    MovePanorama(vec2{centre.x - point.x, centre.y - point.y}, 1.0f);
    ClampPanorama();
}

// --- life cycle ----------------------------------------------------------------------------------------

void CTelescopeMinigame::SetUpGame() {
    if (IsFirstTimeInitialized()) {
        // The rest positions have to be read before CenterPanorama below, because its call to
        // UpdateScales places the markers from them.
        if (std::shared_ptr<CWidget> direction = m_directionScale.lock())
            m_directionScalePos = direction->GetWorldPosition();
        if (std::shared_ptr<CWidget> inclination = m_inclinationScale.lock())
            m_inclinationScalePos = inclination->GetWorldPosition();
        for (uint32_t i = 0; i < 3; ++i) {
            for (const std::shared_ptr<CWidget>& widget : {m_viewGroups[i].lock(), m_clipWindows[i].lock()}) {
                if (!widget)
                    continue;
                widget->SetVisible(true);
                if (i == m_currentFocus)
                    ShowViewWidget(widget, true);
                else
                    HideViewWidget(widget, true);
            }
        }
        CenterPanorama();
        if (std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock()) {
            std::shared_ptr<IHierarchyObject> self = GetSelfObject();
            // Touch input is chosen once, here, and m_dragMove keeps the choice for StartStopMove,
            // UpdateMovement and DetachFromHierarchy.
            if (IsTouchInputAvailable()) {
                m_dragMove = true;
                panel->SetAllowDrag(true);
                // The panel reports the drag but stays in place; only the panorama moves.
                panel->SetMoveWithDrag(false);
                panel->ConnectTriggerOnce("OnDragStart", self, "ViewDragStart");
                panel->ConnectTriggerOnce("OnDragEnd", self, "ViewDragEnd");
                panel->ConnectTriggerOnce("OnDragCancel", self, "ViewDragEnd");
                panel->ConnectTriggerOnce("OnClick", self, "OnMovePanelTap");
            } else {
                // Once only: the same panel twice (no stop panel) would
                // toggle the panning back at every click.
                panel->ConnectTriggerOnce("OnClick", self, TF::kStartStopMove);
                // With no stop panel the moving panel stands in for it.
                std::shared_ptr<IHierarchyObject> stop = m_stopPanel.lock();
                (stop ? stop : panel)->ConnectTriggerOnce("OnClick", self, TF::kStartStopMove);
            }
        }
    }
    // Done at every set-up, not just the first, so the game starts without a pan: the moving panel
    // takes input, the stop panel does not, and the back switcher works.
    StopMove();
}

void CTelescopeMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsHierarchyEdited())
        return;
    // With a stop panel set, the moving panel is disabled while an inventory item is selected, so
    // that a click with the item does not start a pan.
    if (std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock(); panel && m_stopPanel.lock()) {
        std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        panel->SetEnabled(!(inventory && inventory->GetSelectedItem()));
    }
    UpdateMovement(timeStep);
    // Over a control point both panels give up input and the pan cursor and block are lifted, so
    // the click can reach the point. m_moving is kept, and the branch below restores the mode from
    // it once the pointer has left.
    if (IsPointerOverControlPoint()) {
        SetMovePanelsInput(false, false);
        SetMovingMode(false);
    } else {
        SetMovePanelsInput(!m_moving, m_moving);
        SetMovingMode(m_moving);
    }
    // Points are reported only while the game is active, and after the movement, so the test sees
    // this frame's panorama position.
    if (IsActive())
        CheckControlPoints();
}

void CTelescopeMinigame::DetachFromHierarchy() {
    // A click-started pan is ended before the base class detaches, which restores the cursor, the
    // input layer and the back switcher.
    if (m_moving && !m_dragMove)
        StopMove();
    CBaseMinigame::DetachFromHierarchy();
}

void CTelescopeMinigame::Finish() {
    // Ends the pan before the base class finishes the game, so no input block or pan cursor
    // outlives it.
    StopMove();
    CBaseMinigame::Finish();
}

} // namespace Orvex
