/*
 * Runs a puzzle in which objects are dragged or grabbed between slots until each sits in its
 * assigned one. A gesture start decides whether the pick counts, the gesture end asks DecideDrop
 * whether both sides agree, and only then does TakeNewSlot change any slot. The link between
 * object and slot is kept twice, as the slot's occupant and the object's m_startSlot, and
 * HoldObject writes both. InsertObject ignores an occupied slot, so movers empty the target first.
 * Landings and accepted drops lead to CheckSolved, which finishes the game.
 */
#include "minigames/game/SwapObjectsMinigame.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/ParticleEffect2D.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameHelpers.h"

#include <algorithm>

namespace Orvex {

namespace SwapObjectsFile {
namespace {

// Registration and firing share this constant, so the event name, spelling included, cannot differ
// between them.
const char* const kOnObjectDroped = "OnObjectDroped";

// Null when there is no engine root or its input is not a CNewInput; SwapTouchAvailable then
// answers false and a grab follows the mouse path.
std::shared_ptr<CNewInput> SwapInput() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

bool SwapTouchAvailable() {
    std::shared_ptr<CNewInput> input = SwapInput();
    return input && input->IsTouchAvailable();
}

} // namespace
} // namespace SwapObjectsFile

namespace SOF = SwapObjectsFile;

ORVEX_REGISTER_CLASS(CZP3SwapObjectsMinigame, 0) {
    using C = CZP3SwapObjectsMinigame;
    b.Field("Object picked particle effect", &C::m_objectPickedEffect);
    b.Field("Object inserted particle effect", &C::m_objectInsertedEffect);
    b.Field("Grab particle effect", &C::m_grabEffect)
        .Desc("Grab particle effect used on touch interfaces to highlight picked object");
    b.Field("Easy mode", &C::m_easyMode)
        .Desc("If easy mode is enabled then player can't pickup an object which is already in the correct slot");
}

ORVEX_REGISTER_CLASS(CZP3SwapObjectSlot, 0) {
    b.Field("Valid objects", &CZP3SwapObjectSlot::m_validObjects)
        .Desc("References to objects that can be inserted to the slot. If this is empty then all objects can be "
              "inserted.");
}

ORVEX_REGISTER_CLASS(CZP3SwapObject, 0) {
    b.CurrentGroup("Slot settings");
    b.Field("Proper slot", &CZP3SwapObject::m_properSlot);
    b.Field("Start slot", &CZP3SwapObject::m_startSlot);
    b.CurrentGroup("");
    b.Event("Events", SOF::kOnObjectDroped);
}

// --- the mini-game -------------------------------------------------------------------------------

void CZP3SwapObjectsMinigame::DetachFromHierarchy() {
    // SetUpGame appends, so emptying the list here keeps a later set-up from listing the same
    // objects twice.
    m_objects.clear();
    CBaseMinigame::DetachFromHierarchy();
}

void CZP3SwapObjectsMinigame::SetUpGame() {
    std::vector<std::shared_ptr<CZP3SwapObject>> found;
    CollectSubtreeOfClass<CZP3SwapObject>(GetSelfObject(), found);
    m_objects.insert(m_objects.end(), found.begin(), found.end());
}

// The order of the list does not matter. With A in slot 1 and B in slot 2, each belonging in the
// other, A's turn empties slot 2 and takes it; B still names slot 2 as its own, so its turn moves
// it to slot 1.
void CZP3SwapObjectsMinigame::Solve() {
    for (const auto& entry : m_objects)
        if (std::shared_ptr<CZP3SwapObject> object = entry.lock())
            object->MoveToProperSlot();
    Finish();
}

// One misplaced or flying object is enough to return. An object without a current slot or without
// a proper slot counts as misplaced and so keeps the game open, while entries whose object is gone
// are skipped.
void CZP3SwapObjectsMinigame::CheckSolved() {
    if (!IsReady())
        return;
    for (const auto& entry : m_objects) {
        std::shared_ptr<CZP3SwapObject> object = entry.lock();
        if (!object)
            continue;
        if (object->IsFlying() || !object->IsInProperSlot())
            return;
    }
    Finish();
}

// --- slots ---------------------------------------------------------------------------------------

std::shared_ptr<CZP3SwapObject> CZP3SwapObjectSlot::GetInsertedObject() const {
    std::shared_ptr<CZP3SwapObject> occupant = m_occupant.lock();
    // A detached occupant may still be alive through another reference; it counts as absent, so
    // the slot can be filled again.
    return occupant && !occupant->IsDetached() ? occupant : nullptr;
}

// Being occupied is no reason to refuse, because a swap replaces the occupant; DecideDrop asks the
// other slot about that one. Entries of the list whose object is gone match nothing, but they
// still keep the list from counting as empty.
bool CZP3SwapObjectSlot::CanInsert(const std::shared_ptr<CZP3SwapObject>& object) const {
    if (!object || object->IsNoInput())
        return false;
    if (std::shared_ptr<CZP3SwapObject> occupant = GetInsertedObject(); occupant && occupant->IsNoInput())
        return false;
    if (m_validObjects.empty())
        return true;
    return std::any_of(m_validObjects.begin(), m_validObjects.end(),
                       [&](const reference_ptr<CZP3SwapObject>& entry) { return entry.lock() == object; });
}

// Moves nothing on screen and leaves the object's former slot untouched, so the caller has to
// empty that slot itself.
void CZP3SwapObjectSlot::HoldObject(const std::shared_ptr<CZP3SwapObject>& object) {
    if (!object)
        return;
    m_occupant = object;
    object->SetCurrentSlot(SceneCast<CZP3SwapObjectSlot>(GetSelfObject()));
}

// Does nothing, without a report, when the slot is occupied. The slot is taken before the flight
// begins, so a flying object already owns its destination. Positions are passed on unconverted,
// which expects slot and object to share one coordinate space.
void CZP3SwapObjectSlot::InsertObject(const std::shared_ptr<CZP3SwapObject>& object, bool immediately) {
    if (!object || GetInsertedObject())
        return;
    HoldObject(object);
    if (immediately)
        object->SetPosition(GetPosition());
    else
        object->StartFlight(object->GetPosition(), GetPosition(), CZP3SwapObject::kFlightSeconds, false, 0);
}

// --- objects: slots and effects ------------------------------------------------------------------

std::shared_ptr<CZP3SwapObjectsMinigame> CZP3SwapObject::GetMinigame() const {
    return std::dynamic_pointer_cast<CZP3SwapObjectsMinigame>(GetOwningMinigame());
}

bool CZP3SwapObject::IsInProperSlot() const {
    // An empty current slot is tested first, since two empty references would otherwise compare as
    // equal.
    std::shared_ptr<CZP3SwapObjectSlot> current = m_startSlot.lock();
    return current && current == m_properSlot.lock();
}

void CZP3SwapObject::SetCurrentSlot(const std::shared_ptr<CZP3SwapObjectSlot>& slot) {
    m_startSlot = slot;
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    // The lock also makes CanInsert refuse this object and its slot from now on, so a move has to
    // be decided before it is carried out.
    if (game && game->m_easyMode && IsInProperSlot())
        SetNoInput(true);
}

void CZP3SwapObject::MoveToProperSlot() {
    std::shared_ptr<CZP3SwapObjectSlot> proper = m_properSlot.lock();
    if (IsInProperSlot() || !proper)
        return;
    // Without this InsertObject would ignore an occupied slot. The object pushed out keeps its
    // m_startSlot until it is moved itself.
    proper->RemoveObject();
    proper->InsertObject(SceneCast<CZP3SwapObject>(GetSelfObject()), true);
}

// The landing goes through OnFlightFinishedHook, so a refused drop also fires the event and plays
// the inserted effect.
void CZP3SwapObject::FlyBack() {
    if (std::shared_ptr<CZP3SwapObjectSlot> current = m_startSlot.lock())
        StartFlight(GetPosition(), current->GetPosition(), kFlightSeconds, false, 0);
}

void CZP3SwapObject::PlayPickedEffect() {
    if (std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame())
        PlayParticleEffectCopyAt(game->m_objectPickedEffect.lock(), GetWorldPosition());
}

void CZP3SwapObject::PlayInsertedEffect() {
    if (std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame())
        PlayParticleEffectCopyAt(game->m_objectInsertedEffect.lock(), GetWorldPosition());
}

void CZP3SwapObject::HideGrabEffect() {
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    if (std::shared_ptr<CParticleEffect2D> effect = game ? game->m_grabEffect.lock() : nullptr)
        effect->Hide();
}

// --- objects: life and gestures ------------------------------------------------------------------

void CZP3SwapObject::OnLoaded() {
    CMinigameObject::OnLoaded();
    if (std::shared_ptr<CZP3SwapObjectSlot> start = m_startSlot.lock())
        start->InsertObject(SceneCast<CZP3SwapObject>(GetSelfObject()), true);
}

// After a swap by drag this is the check that can finish the game: the one in DoDragEnd still
// finds the displaced object in flight.
void CZP3SwapObject::OnFlightFinishedHook() {
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    if (!game)
        return;
    FireEventActions(SOF::kOnObjectDroped);
    game->CheckSolved();
    PlayInsertedEffect();
}

void CZP3SwapObject::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    if (game && game->IsReady()) {
        kinds.insert(GESTURE_DRAG);
        kinds.insert(GESTURE_GRAB);
    }
}

void CZP3SwapObject::DoDragStart(SDragGestureEventInfo& record) {
    // The answer is stored because the object's state may change during the gesture; update, end
    // and cancel follow this decision and ignore a refused pick.
    m_pickAccepted = !IsFlying();
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoDragStart(record);
    PlayPickedEffect();
}

void CZP3SwapObject::DoDragUpdate(SDragGestureEventInfo& record) {
    if (m_pickAccepted)
        CMinigameObject::DoDragUpdate(record);
}

// Changes no slot and fills drop only when it returns true. Current must not be null. Both
// directions have to fit: if A from slot 1 is dropped on B in slot 2 and slot 1 lists only A, slot
// 2 may take A, but slot 1 refuses B, so the whole drop is refused.
bool CZP3SwapObject::DecideDrop(const std::shared_ptr<CWidget>& target,
                                const std::shared_ptr<CZP3SwapObjectSlot>& current, SSwapDrop& drop) {
    const std::shared_ptr<CZP3SwapObject> self = SceneCast<CZP3SwapObject>(GetSelfObject());
    if (std::shared_ptr<CZP3SwapObjectSlot> slot = SceneCast<CZP3SwapObjectSlot>(target)) {
        std::shared_ptr<CZP3SwapObject> occupant = slot->GetInsertedObject();
        if (slot == current || !slot->CanInsert(self) || (occupant && !current->CanInsert(occupant)))
            return false;
        drop.slot = slot;
        drop.displaced = occupant;
        return true;
    }
    if (std::shared_ptr<CZP3SwapObject> other = SceneCast<CZP3SwapObject>(target)) {
        // Dropping on an object means dropping on the slot it belongs to; a flying object is
        // refused as a target.
        std::shared_ptr<CZP3SwapObjectSlot> slot = other->m_startSlot.lock();
        if (!slot || other->IsFlying() || !slot->CanInsert(self) || !current->CanInsert(other))
            return false;
        drop.slot = slot;
        drop.displaced = other;
        return true;
    }
    return false;
}

// The target is emptied first so that the insertion is accepted, and the event fires while the
// object still names its old slot. The insertion rewrites m_startSlot, which is why the old slot
// comes in as a parameter. Emptying it last makes room for the displaced object.
void CZP3SwapObject::TakeNewSlot(const SSwapDrop& drop, const std::shared_ptr<CZP3SwapObjectSlot>& current) {
    drop.slot->RemoveObject();
    FireEventActions(SOF::kOnObjectDroped);
    drop.slot->InsertObject(SceneCast<CZP3SwapObject>(GetSelfObject()), true);
    current->RemoveObject();
}

void CZP3SwapObject::DoDragEnd(SDragGestureEventInfo& record) {
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoDragEnd(record);
    if (std::shared_ptr<CZP3SwapObjectSlot> current = m_startSlot.lock()) {
        SSwapDrop drop;
        if (DecideDrop(record.dropTarget, current, drop)) {
            TakeNewSlot(drop, current);
            // With A from slot 1 dropped on B in slot 2, slot 2 now holds A and slot 1 is empty. B
            // becomes the occupant of slot 1 at once and flies there for 0.3 s.
            if (drop.displaced)
                current->InsertObject(drop.displaced, false);
            PlayInsertedEffect();
        } else {
            FlyBack();
        }
    }
    if (std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame())
        game->CheckSolved();
}

void CZP3SwapObject::DoDragCancel(SDragGestureEventInfo& record) {
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoDragCancel(record);
    FlyBack();
}

void CZP3SwapObject::DoGrabStart(SGrabGestureEventInfo& record) {
    m_pickAccepted = !IsFlying();
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoGrabStart(record);
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    std::shared_ptr<CParticleEffect2D> highlight = game ? game->m_grabEffect.lock() : nullptr;
    // The highlight is a single effect shared by the whole game, so it is stopped and moved to the
    // object picked now before it plays again.
    if (highlight && SOF::SwapTouchAvailable()) {
        highlight->Stop();
        highlight->StopEmitters();
        highlight->SetPosition(GetPosition());
        highlight->Show();
        highlight->Play();
    }
    PlayPickedEffect();
}

void CZP3SwapObject::DoGrabUpdate(SGrabGestureEventInfo& record) {
    if (m_pickAccepted)
        CMinigameObject::DoGrabUpdate(record);
}

// An accepted grab ends in one of three ways: the target was empty, the displaced object lands at
// once on touch, or it passes into the player's hand.
void CZP3SwapObject::DoGrabEnd(SGrabGestureEventInfo& record) {
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoGrabEnd(record);
    std::shared_ptr<CZP3SwapObjectSlot> current = m_startSlot.lock();
    if (!current)
        return;
    SSwapDrop drop;
    if (!DecideDrop(record.dropTarget, current, drop)) {
        FlyBack();
        return;
    }
    TakeNewSlot(drop, current);
    std::shared_ptr<CZP3SwapObjectsMinigame> game = GetMinigame();
    if (!drop.displaced) {
        if (game)
            game->CheckSolved();
    } else if (SOF::SwapTouchAvailable()) {
        // An immediate insertion starts no flight and so no landing hook; the event and the
        // completion check therefore have to be run here.
        drop.displaced->FireEventActions(SOF::kOnObjectDroped);
        current->InsertObject(drop.displaced, true);
        HideGrabEffect();
        if (game)
            game->CheckSolved();
    } else {
        // The former slot keeps the object it hands to the player, so a
        // later drop there is a swap, not a drop into an empty slot.
        current->HoldObject(drop.displaced);
        // The handed-over grab runs no grab start: the pick is accepted here.
        drop.displaced->m_pickAccepted = true;
        std::shared_ptr<CNewInput> input = SOF::SwapInput();
        // No completion check on this path, as the swap is still under way: the displaced object
        // is checked when its own grab ends in a new slot or when it lands after flying back.
        if (std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
            manager->TransferGrab(drop.displaced);
    }
    PlayInsertedEffect();
}

void CZP3SwapObject::DoGrabCancel(SGrabGestureEventInfo& record) {
    if (!m_pickAccepted)
        return;
    CMinigameObject::DoGrabCancel(record);
    HideGrabEffect();
    FlyBack();
}

} // namespace Orvex
