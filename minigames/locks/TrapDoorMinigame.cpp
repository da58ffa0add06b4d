/*
 * Turns handle pictures by dragging separate pieces, matched to them by position in two lists.
 * Set-up fills the lists and wires the drag triggers, and the start lets input in. A drag start
 * picks the held piece, and drag updates only decide whether it must be let go. The turning itself
 * happens in the frame, which reads the piece's last drag point. A hold ends by docking in the
 * frame, by a drop that springs the picture back, or by a skip; after the first two, later drag
 * events of that piece find nothing held and do nothing.
 */
#include "minigames/locks/TrapDoorMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/LockFields.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cmath>

namespace Orvex {

namespace TrapDoorMinigameFile {
namespace {

// The same constants name the methods at registration and in the trigger connections, so the two
// can't drift apart.
const char* const kPressMethod = "SicklePressed";
const char* const kFocusMethod = "SickleCheckFocus";
const char* const kLostMethod = "SickleLostFocus";
const char* const kOnDrop = "OnSickleDrop";
const char* const kOnInserted = "OnSickleInserted";
const char* const kFinalAngleNames[CTrapDoorMinigame::kSickles] = {"Sickle Final Angle 1", "Sickle Final Angle 2",
                                                                   "Sickle Final Angle 3", "Sickle Final Angle 4",
                                                                   "Sickle Final Angle 5", "Sickle Final Angle 6"};

} // namespace
} // namespace TrapDoorMinigameFile

namespace TDF = TrapDoorMinigameFile;

ORVEX_REGISTER_CLASS(CTrapDoorMinigame, 0) {
    using C = CTrapDoorMinigame;
    b.Field("Sickle MG objects", &C::m_sickleObjects);
    b.Field("Sickle images", &C::m_sickleImages);
    b.Field("Minimum Angle factor", &C::m_minimumAngleFactor);
    b.Field("Dock sickle time", &C::m_dockTime);
    b.Field("Sound on rotate", &C::m_rotateSound);
    b.Field("Time to fire sound", &C::m_soundInterval);
    RegisterFieldArray(b, TDF::kFinalAngleNames, &C::m_finalAngles);
    b.Event("Events", TDF::kOnDrop);
    b.Event("Events", TDF::kOnInserted);
    b.Method(TDF::kPressMethod, &C::SicklePressed);
    b.Method(TDF::kFocusMethod, &C::SickleCheckFocus);
    b.Method(TDF::kLostMethod, &C::SickleLostFocus);
}

CTrapDoorMinigame::CTrapDoorMinigame() { m_finalAngles.fill(kDefaultFinalAngle); }

// --- queries -------------------------------------------------------------------------------------

int CTrapDoorMinigame::GetSickleIndex(const std::shared_ptr<IHierarchyObject>& object) const {
    // Without this test a null object would match a null entry in the list.
    if (!object)
        return -1;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        if (m_pieces[i].get() == object.get())
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<CMinigameObject> CTrapDoorMinigame::GetSickleImage(
    const std::shared_ptr<CMinigameObject>& piece) const {
    // The sign is tested before the cast, since -1 as size_t would be a huge index. A piece beyond
    // the end of the picture list gets null.
    const int index = GetSickleIndex(piece);
    return index >= 0 && static_cast<size_t>(index) < m_images.size() ? m_images[static_cast<size_t>(index)] : nullptr;
}

float CTrapDoorMinigame::GetDragAngle(const std::shared_ptr<CMinigameObject>& piece) const {
    // A null piece has no picture either, so the piece is dereferenced only when it exists.
    std::shared_ptr<CMinigameObject> image = GetSickleImage(piece);
    return image ? CLeverDrag::DragAngle(image->GetWorldPosition(), piece->GetLastDragPoint()) : 0.0f;
}

float CTrapDoorMinigame::GetFinalAngle(size_t n) const { return CLeverDrag::FinalAngle(m_finalAngles, n); }

// The pictures are measured, not the docked marks, so a piece that has docked counts only once its
// picture has arrived.
bool CTrapDoorMinigame::AllSicklesAtFinalAngle() { return CLeverDrag::AllAtFinalAngle(m_images, m_finalAngles); }

// --- set-up and start ----------------------------------------------------------------------------

void CTrapDoorMinigame::SetUpGame() {
    m_pieces.clear();
    m_images.clear();
    CollectObjects(m_sickleObjects.lock(), m_pieces, nullptr, std::string());
    CollectObjects(m_sickleImages.lock(), m_images, nullptr, std::string());
    // Sized after the pieces are collected, to give one mark per piece.
    m_docked.assign(m_pieces.size(), false);
    if (!IsFirstTimeInitialized()) {
        // A restored door: the sickles whose pictures stand at their final
        // angles were docked when it was saved.
        for (size_t n = 0; n < m_docked.size() && n < m_images.size(); ++n)
            m_docked[n] = m_images[n] && CLeverDrag::AtFinalAngle(*m_images[n], m_finalAngles, n);
        return;
    }
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const auto& piece : m_pieces) {
        piece->SetAllowDrag(true);
        // The piece stays put under the pointer; its drag only supplies points for the angle.
        piece->SetMoveWithDrag(false);
        piece->DisableInput();
        piece->ConnectTriggerOnce("OnDragStart", self, TDF::kPressMethod);
        piece->ConnectTriggerOnce("OnDragUpdate", self, TDF::kFocusMethod);
        piece->ConnectTriggerOnce("OnDragEnd", self, TDF::kLostMethod);
    }
}

void CTrapDoorMinigame::StartGame() { SetObjectsInputEnabled(m_pieces, true); }

// --- the drags -----------------------------------------------------------------------------------

void CTrapDoorMinigame::SicklePressed(const SEventCallInfo& info) {
    // A second drag begun while one piece is held is ignored and can't take over.
    if (!m_active || m_held)
        return;
    auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!piece)
        return;
    m_held = piece;
    m_lever.Press(GetDragAngle(piece));
}

void CTrapDoorMinigame::SickleCheckFocus(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!m_active || !m_held || info.sender.get() != m_held.get())
        return;
    // This copy keeps the piece alive when the drop below resets m_held.
    const std::shared_ptr<CMinigameObject> held = m_held;
    // The piece's own area is tested, not its turning picture. Without a record only the crossing
    // test below applies.
    if (record && !held->HitTest(record->position.x, record->position.y)) {
        SickleLostFocus(info);
        return;
    }
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    auto under = hierarchy
                     ? std::dynamic_pointer_cast<CMinigameObject>(hierarchy->Pick(held->GetLastDragPoint(), false))
                     : nullptr;
    if (!under || under == held)
        return;
    // Only a later piece that has not docked stops the drag; any other
    // object under the point leaves the held piece alone.
    const int index = GetSickleIndex(under);
    // With piece 1 held, an undocked piece 3 ends the drag; piece 0 or a docked piece 3 does not.
    if (index >= 0 && !IsDocked(static_cast<size_t>(index)) && index > GetSickleIndex(held))
        SickleLostFocus(info);
}

void CTrapDoorMinigame::SickleLostFocus(const SEventCallInfo& info) {
    if (!m_active || !m_held || info.sender.get() != m_held.get())
        return;
    DropHoldObject();
}

void CTrapDoorMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    if (!m_held)
        return;
    // The picture is looked up through m_held, so the reset comes last. A piece without a picture
    // is released with no event.
    if (std::shared_ptr<CMinigameObject> image = GetSickleImage(m_held)) {
        CLeverDrag::SpringBack(*this, image);
        FireEventActions(TDF::kOnDrop);
    }
    m_held.reset();
}

// --- the frame -----------------------------------------------------------------------------------

void CTrapDoorMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!m_active || m_finished || (hierarchy && hierarchy->IsEditorHierarchy()))
        return;
    // Tested before the turning, so the finish waits for a frame in which the docking turn is
    // complete.
    if (AllSicklesAtFinalAngle()) {
        SetObjectsInputEnabled(m_pieces, false);
        Finish();
        return;
    }
    TurnHeldLever(timeStep);
}

void CTrapDoorMinigame::TurnHeldLever(float timeStep) {
    std::shared_ptr<CMinigameObject> image = m_held ? GetSickleImage(m_held) : nullptr;
    if (!image) {
        // Each new hold starts its sound interval from zero.
        m_soundTimer = 0.0f;
        return;
    }
    const float dragAngle = GetDragAngle(m_held);
    // For a piece past the sixth this value only drives the sound; its picture is not rotated.
    float turn = m_lever.Way(dragAngle);
    const int index = GetSickleIndex(m_held);
    if (index >= 0 && static_cast<size_t>(index) < kSickles) {
        const float finalAngle = GetFinalAngle(static_cast<size_t>(index));
        turn = m_lever.Turn(dragAngle, finalAngle);
        image->SetWorldRotation(turn);
        // With the defaults, a final angle of 120 degrees and a factor of 0.8, the piece docks
        // past 96 degrees. The angles here are in radians.
        if (CLeverDrag::Docks(turn, finalAngle, m_minimumAngleFactor)) {
            m_docked[static_cast<size_t>(index)] = true;
            m_held->DisableInput();
            m_held->SetAllowDrag(false);
            CLeverDrag::Dock(*this, image, turn, finalAngle, m_dockTime);
            // Let go without DropHoldObject, so the picture doesn't spring back, and before the
            // event, whose actions then find nothing held.
            m_held.reset();
            FireEventActions(TDF::kOnInserted);
        }
    }
    // The turn is the picture's angle, not its change since the last frame, so time also counts
    // while the handle is held still away from zero.
    if (m_held && turn != 0.0f)
        m_soundTimer += timeStep;
    // At 0.2 s and frames of 0.06 s the sound plays on the fourth frame, at 0.24; the extra 0.04
    // is discarded.
    if (m_soundInterval <= m_soundTimer) {
        m_soundTimer = 0.0f;
        PlaySoundByName(m_rotateSound);
    }
}

// --- solve and tear-down -------------------------------------------------------------------------

void CTrapDoorMinigame::Solve() {
    SetObjectsInputEnabled(m_pieces, false);
    // Reset directly, so no spring-back competes with the turn home and no drop event runs.
    m_held.reset();
    CLeverDrag::TurnAllHome(*this, m_images, m_finalAngles, kSolveSeconds);
}

void CTrapDoorMinigame::DetachFromHierarchy() {
    m_pieces.clear();
    m_images.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
