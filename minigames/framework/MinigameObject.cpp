/*
 * Turns gesture, pointer and property events into changes of one piece: its place, rotation, over
 * cursor, texture and glow. RegisterGestureKinds offers gestures by the allow switches, and the
 * gesture handlers then act on the position, offset or rotation in the record they are given.
 * Over-cursor changes meet in UpdateOverCursor, which depends on the stored type and on whether
 * the pointer is over the piece.
 */
#include "minigames/framework/MinigameObject.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxObject2D.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"

namespace Orvex {

namespace MinigameObjectFile {
namespace {

// The flag of "Over cursor" (a cursor-type field).
constexpr uint32_t kCursorTypeFieldFlag = 0x40;
const char* const kOnGetExpectedGestures = "OnGetExpectedGestures";

// Filled when the class is registered, and tested before it is fired.
std::shared_ptr<CTriggerDef> s_onGetExpectedGestures;

// Looked up anew at each use; empty without an engine root, so callers check the result.
std::shared_ptr<ICursor> PieceCursor() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

} // namespace
} // namespace MinigameObjectFile

namespace MOF = MinigameObjectFile;

ORVEX_REGISTER_CLASS(CMinigameObject, 0) {
    using C = CMinigameObject;
    b.Field("Render after children", &C::m_renderAfterChildren);
    b.Field("Over cursor", &C::m_overCursor).Flags(MOF::kCursorTypeFieldFlag);
    b.Field("Hide over cursor with empty texture", &C::m_hideOverCursorWithEmptyTexture);
    b.Field("Auto MOve On Top", &C::m_autoMoveOnTop);
    b.Field("Position saved", &C::m_positionSaved).Flags(FIELDFLAG_MARKED);
    b.Field("Index saved X", &C::m_indexSavedX).Flags(FIELDFLAG_MARKED);
    b.Field("Index saved Y", &C::m_indexSavedY).Flags(FIELDFLAG_MARKED);
    b.Field("State 0", &C::m_state0).Flags(FIELDFLAG_MARKED);
    b.Field("State 1", &C::m_state1).Flags(FIELDFLAG_MARKED);
    b.Field("Texture copy", &C::m_textureCopy).Flags(FIELDFLAG_MARKED);
    b.Field("Allow Tap", &C::m_allowTap).Flags(FIELDFLAG_MARKED);
    b.Field("Allow Drag", &C::m_allowDrag).Flags(FIELDFLAG_MARKED);
    b.Field("Allow Grab", &C::m_allowGrab).Flags(FIELDFLAG_MARKED);
    b.Field("Hide cursor on grab", &C::m_hideCursorOnGrab).Flags(FIELDFLAG_MARKED);
    b.Field("Move with drag", &C::m_moveWithDrag).Flags(FIELDFLAG_MARKED);
    b.Field("Drag with offset", &C::m_dragWithOffset);
    b.Field("Drag default rendergroup", &C::m_dragDefaultRendergroup).Flags(FIELDFLAG_MARKED);
    b.Trigger<void()>("OnRotationEnd");
    MOF::s_onGetExpectedGestures = b.Trigger<void()>(MOF::kOnGetExpectedGestures);
}

CMinigameObject::CMinigameObject() = default;

CMinigameObject::~CMinigameObject() = default;

// --- frame and drawing ---------------------------------------------------------------------------

void CMinigameObject::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    m_glimmer.Update(*this, timeStep);
}

void CMinigameObject::RefreshGraphics() {
    CLogicObject::RefreshGraphics();
    // The call is virtual, so an existing glow gets its new number here as well.
    if (m_renderAfterChildren)
        RestampDrawOrder();
}

void CMinigameObject::RestampDrawOrder(bool flag) {
    CLogicObject::RestampDrawOrder(flag);
    if (const std::shared_ptr<IGfxObject2D>& overlay = m_glimmer.GetOverlay())
        StampOnTop(overlay);
}

void CMinigameObject::OnLoaded() {
    CLogicObject::OnLoaded();
    // The panel is asked by class name because the piece's own GetTextureName falls back to the
    // copy. An empty name leaves the copy as it was.
    if (!CPanel::GetTextureName().empty())
        m_textureCopy = CPanel::GetTextureName();
}

void CMinigameObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLogicObject::OnPropertyChanged(property);
    if (!property || !m_glimmer.GetOverlay())
        return;
    const std::shared_ptr<CClassField> field = property->GetField();
    if (s_widthField.Matches(field) || s_heightField.Matches(field))
        m_glimmer.Resize(*this);
}

void CMinigameObject::SetHighlight(bool on) {
    // Read before Switch, which may make the overlay; one that existed already keeps its draw
    // number.
    const bool made = m_glimmer.GetOverlay() != nullptr;
    m_glimmer.Switch(*this, on);
    // A fresh overlay is drawn after the object's own image.
    if (!made && m_glimmer.GetOverlay())
        StampOnTop(m_glimmer.GetOverlay());
}

// --- texture -------------------------------------------------------------------------------------

void CMinigameObject::SetTexture(const std::string& name) {
    CLogicObject::SetTexture(name);
    // An empty name must not reach the copy: after "knot" and then "", the copy is still "knot"
    // and RestoreTexture can bring it back.
    if (!name.empty())
        m_textureCopy = name;
}

std::string CMinigameObject::GetTextureName() const {
    return CPanel::GetTextureName().empty() ? m_textureCopy : CPanel::GetTextureName();
}

void CMinigameObject::RestoreTexture() {
    if (CPanel::GetTextureName().empty() && !m_textureCopy.empty())
        SetTexture(m_textureCopy);
}

// Uses the panel's own name; GetTextureName would answer the copy and count a piece whose image
// was taken away as textured.
bool CMinigameObject::HasVisibleTexture() { return IsVisibleInHierarchy() && !CPanel::GetTextureName().empty(); }

bool CMinigameObject::IsReady() { return HasVisibleTexture() && !IsNoInput() && IsEnabled(); }

std::shared_ptr<CBaseMinigame> CMinigameObject::GetOwningMinigame() const {
    // Walks up the tree on each call without a cache, so a piece moved under another mini-game
    // finds the new one at once; empty outside any.
    return FindAncestorOfClass<CBaseMinigame>(*this);
}

// --- state ---------------------------------------------------------------------------------------

void CMinigameObject::SetState(int32_t index, bool value) {
    if (index == 0)
        m_state0 = value;
    else if (index == 1)
        m_state1 = value;
}

void CMinigameObject::GetState(int32_t index, bool& value) const {
    if (index == 0)
        value = m_state0;
    else if (index == 1)
        value = m_state1;
}

// --- over cursor ---------------------------------------------------------------------------------

void CMinigameObject::SetHover(int32_t cursorType) {
    // The old cursor has to go here, since UpdateOverCursor returns early for the default type: a
    // change from 2 to 0 would otherwise leave the hand on the layer.
    if (cursorType != m_overCursor)
        if (std::shared_ptr<ICursor> cursor = MOF::PieceCursor())
            cursor->SetNamedCursor(kOverCursorLayer, std::string());
    m_overCursor = cursorType;
    UpdateOverCursor();
}

void CMinigameObject::UpdateOverCursor() {
    // Pieces share one cursor layer, so a piece of the default type leaves it alone and does not
    // wipe another piece's cursor when the pointer passes.
    if (m_overCursor == kCursorDefault)
        return;
    std::shared_ptr<ICursor> cursor = MOF::PieceCursor();
    if (!cursor)
        return;
    // With the pointer over a piece that hides its cursor for want of a visible texture, the layer
    // is neither set nor cleared.
    if (!m_pointerOver)
        cursor->SetNamedCursor(kOverCursorLayer, std::string());
    else if (!m_hideOverCursorWithEmptyTexture || HasVisibleTexture())
        cursor->SetTypedCursor(kOverCursorLayer, m_overCursor);
}

void CMinigameObject::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CLogicObject::OnMouseEnter(previous, position);
    // Set before the refresh, which reads it. SetHover relies on it too when the type changes
    // while the pointer rests on the piece.
    m_pointerOver = true;
    UpdateOverCursor();
}

void CMinigameObject::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CLogicObject::OnMouseLeave(next, position);
    m_pointerOver = false;
    UpdateOverCursor();
}

// --- gestures ------------------------------------------------------------------------------------

void CMinigameObject::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // The trigger lets scripts answer before the piece adds its own kinds.
    auto* self = const_cast<CMinigameObject*>(this);
    // The allow switches are read after this call, so a change made to them by a script here
    // already counts.
    if (MOF::s_onGetExpectedGestures)
        self->FireTrigger(MOF::s_onGetExpectedGestures);
    // A finished mini-game's pieces start nothing new.
    if (std::shared_ptr<CBaseMinigame> game = GetOwningMinigame(); game && game->IsFinished())
        return;
    // Kinds are only added, so whatever the set held stays. With the member defaults a piece adds
    // just the tap.
    if (m_allowTap)
        kinds.insert(GESTURE_TAP);
    if (m_allowDrag)
        kinds.insert(GESTURE_DRAG);
    if (m_allowGrab)
        kinds.insert(GESTURE_GRAB);
    if (m_rotationEnabled)
        kinds.insert(GESTURE_ROTATION);
}

void CMinigameObject::MoveToPointer(const vec2& point, const vec2& offset) {
    SetWorldPosition(vec2{point.x + offset.x, point.y + offset.y});
}

void CMinigameObject::DoDragStart(SDragGestureEventInfo& record) {
    // Without the switch or a porting manager, the record keeps the offset it came with.
    if (m_dragWithOffset) {
        CLorq* root = GetEngineRoot();
        if (std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr)
            record.offset = porting->GetDragOffset();
    }
    if (m_dragDefaultRendergroup)
        record.inputMode = INPUT_MODE_DEFAULT;
    m_lastPoint = record.position;
}

void CMinigameObject::DoDragUpdate(SDragGestureEventInfo& record) {
    m_lastPoint = record.position;
    // Both offsets are added to the pointer: position (200, 100), record offset (0, -20) and extra
    // offset (5, 0) put the piece at (205, 80).
    if (m_moveWithDrag)
        MoveToPointer(record.position,
                      vec2{record.offset.x + m_extraDragOffset.x, record.offset.y + m_extraDragOffset.y});
}

void CMinigameObject::DoDragEnd(SDragGestureEventInfo& record) {
    m_lastPoint = record.position;
    // Held weakly, so the piece does not keep the widget alive; GetDropTarget answers it until a
    // later drag ends or is cancelled.
    m_dropTarget = record.dropTarget;
    if (m_moveWithDrag)
        MoveToPointer(record.position, record.offset);
    if (!m_autoMoveOnTop)
        return;
    std::shared_ptr<CHierarchyObject> parent = SceneCast<CHierarchyObject>(GetParent());
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    // The call does the work and the body is empty; the loop ends when the parent answers false,
    // that is, when the piece can go no further.
    if (parent)
        while (parent->MoveChildDown(self)) {
        }
}

// The piece is not moved back here: it stays where the last update put it, and the last drag point
// is kept as well.
void CMinigameObject::DoDragCancel(SDragGestureEventInfo& record) { m_dropTarget.reset(); }

void CMinigameObject::DoGrabStart(SGrabGestureEventInfo& record) {
    // The switch should keep its value from the start to the end or cancel of a grab, because
    // those test it again before removing the layer disabled here.
    if (!m_hideCursorOnGrab)
        return;
    if (std::shared_ptr<ICursor> cursor = MOF::PieceCursor())
        cursor->SetLayerEnabled(kGrabCursorKey, false);
}

void CMinigameObject::DoGrabUpdate(SGrabGestureEventInfo& record) {
    // This switch is no registered field; it starts true and is changed through SetGrabMoves.
    if (m_grabMoves)
        MoveToPointer(record.position, record.offset);
}

void CMinigameObject::DoGrabEnd(SGrabGestureEventInfo& record) {
    // With keepRaised the layer stays as the start left it, disabled; a cancel has no such
    // exception.
    if (!m_hideCursorOnGrab || record.keepRaised)
        return;
    if (std::shared_ptr<ICursor> cursor = MOF::PieceCursor())
        cursor->RemoveLayer(kGrabCursorKey);
}

void CMinigameObject::DoGrabCancel(SGrabGestureEventInfo& record) {
    if (!m_hideCursorOnGrab)
        return;
    if (std::shared_ptr<ICursor> cursor = MOF::PieceCursor())
        cursor->RemoveLayer(kGrabCursorKey);
}

void CMinigameObject::DoRotateUpdate(SRotateGestureEventInfo& record) {
    // Counted from the rotation at the start of the gesture, not added to the current one, so
    // repeated updates do not pile up: start 30 and rotation 15 give 45 each time.
    if (m_rotationEnabled)
        SetRotation(record.startRotation + record.rotation);
}

void CMinigameObject::DoRotateEnd(SRotateGestureEventInfo& record) {
    if (m_rotationEnabled)
        FireTrigger("OnRotationEnd");
}

void CMinigameObject::DoRotateCancel(SRotateGestureEventInfo& record) {
    // A cancel fires the same trigger as an end, so scripts hear of both alike; the rotation
    // reached so far stays.
    if (m_rotationEnabled)
        FireTrigger("OnRotationEnd");
}

} // namespace Orvex

namespace Orvex {

std::shared_ptr<CMinigameObject> CastToMinigameObject(const std::shared_ptr<IHierarchyObject>& object) {
    // Defined here because the cast needs the complete class, which the helpers header only
    // declares; this class's header includes that one.
    return SceneCast<CMinigameObject>(object);
}

} // namespace Orvex
