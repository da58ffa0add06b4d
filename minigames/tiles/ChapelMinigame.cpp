/*
 * Runs a puzzle in which heads trade places until each one is back at the position saved for it.
 * Set-up wraps the child objects as elements in m_places, records home positions before the first
 * shuffle, and wires the input events by handler name. A head can be exchanged by pressing, which
 * hides it and puts its texture on the cursor, or by a touch drag, which moves the object itself.
 * Both paths hold the head in m_carried, and m_pressed keeps the drag handlers out of a press.
 * Moves go through MoveElement, whose walker lets an element report its destination while still in
 * flight. Update waits until nothing moves, then tests the places and finishes the game.
 */
#include "minigames/tiles/ChapelMinigame.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "effects/ParticleEffect2D.h"
#include "game/inventory/Inventory.h"
#include "game/logic/actions/SignalActions.h"
#include "game/objects/GameObject.h"
#include "input/NewInput.h"
#include "minigames/framework/DelayedActions.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/PieceWiring.h"
#include "minigames/framework/SegmentGeometry.h"
#include "platform/windows/GestureEventInfo.h"

namespace Orvex {

namespace ChapelFile {
namespace {

// These names link the registration below with the RewireEvent and FireEventActions calls, so both
// sides must go through the same constant.
const char* const kOnHeadPick = "OnHeadPick";
const char* const kOnHeadInsert = "OnHeadInsert";
const char* const kHeadInserted = "HeadInserted";
const char* const kHeadPressed = "HeadPressed";
const char* const kHeadGameObjectPressed = "HeadGameObjectPressed";
const char* const kHeadDragStart = "HeadDragStart";
const char* const kHeadDragUpdate = "HeadDragUpdate";
const char* const kHeadDragEnd = "HeadDragEnd";
const char* const kHeadDragCancel = "HeadDragCancel";
const char* const kOnMGGetExpectedGestures = "OnMGGetExpectedGestures";
const char* const kLegacyMissingEffect = "head inserted Particle Effect";

FieldRef s_missingEffectField;

// Falls back to a zero vector when the engine root or the input object is absent; DeviceDragOffset
// does the same.
vec2 PointerPosition() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    return input ? input->GetPointerPosition() : vec2{};
}

vec2 DeviceDragOffset() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2{};
}

// Repeats MoveDown until it reports that no further step was made, so the loop relies on that call
// returning false in the end.
void DrawOnTop(CHierarchyObject& object) {
    while (object.MoveDown()) {
    }
}

} // namespace
} // namespace ChapelFile

namespace CPF = ChapelFile;

ORVEX_REGISTER_CLASS(CChapelMinigame, 0) {
    using C = CChapelMinigame;
    // Ref stores this field in s_missingEffectField, which FindExtraProperty hands out for the
    // legacy property name.
    b.Field("Missing Head Inserted Particle Effect", &C::m_missingHeadInsertedEffect)
        .Desc("Select a Particle Effect to be played when a head is placed correctly.")
        .Ref(CPF::s_missingEffectField);
    b.Field("Head Inserted Particle Effect", &C::m_headInsertedEffect);
    b.Field("Head Picked Particle Effect", &C::m_headPickedEffect);
    b.Field("Can Shuffle Key Element", &C::m_canShuffleKeyElement)
        .Desc("When this flag is set, the inital layout can be randomized.");
    b.Field("Insert head action", &C::m_insertHeadAction)
        .Desc("Select a custom action to be fired when a head is inserted.");
    b.Field("Idiot mode", &C::m_idiotMode);
    b.Event("Events", CPF::kOnHeadPick);
    b.Event("Events", CPF::kOnHeadInsert);
    b.Method(CPF::kHeadInserted, &C::HeadInserted);
    b.Method(CPF::kHeadPressed, &C::HeadPressed);
    b.Method(CPF::kHeadGameObjectPressed, &C::HeadGameObjectPressed);
    b.Method(CPF::kHeadDragStart, &C::HeadDragStart);
    b.Method(CPF::kHeadDragUpdate, &C::HeadDragUpdate);
    b.Method(CPF::kHeadDragEnd, &C::HeadDragEnd);
    b.Method(CPF::kHeadDragCancel, &C::HeadDragCancel);
    b.Method(CPF::kOnMGGetExpectedGestures, &C::OnMGGetExpectedGestures);
}

// --- the element -------------------------------------------------------------------------------------

CHeadElement::CHeadElement(const std::shared_ptr<CMinigameObject>& object, bool firstSetUp)
    : CBaseMinigameElement(object) {
    // The home is taken only at the first set-up, while the object still stands where it was
    // authored. Doing it at a later set-up would record the shuffled position as the solution.
    if (object && firstSetUp)
        object->SetSavedPosition(object->GetPosition());
}

// While a walker is running this is the end point, not the point on screen: a head flying from
// (100, 50) to (300, 50) already reports (300, 50). Swaps and correctness tests therefore work on
// settled places, and code that must wait for the flight asks IsMoving.
vec2 CHeadElement::GetPosition() const {
    if (std::shared_ptr<CPathWalker> walker = m_motion.lock(); walker && !walker->IsFinished())
        return walker->GetLocalDestination();
    std::shared_ptr<CMinigameObject> object = GetOwner();
    return object ? object->GetPosition() : vec2{};
}

void CHeadElement::SetPosition(const vec2& point) {
    if (std::shared_ptr<CMinigameObject> object = GetOwner())
        object->SetPosition(point);
}

// Emptiness is a matter of texture, not of the visibility flag, so a head hidden by HideHead keeps
// its object, position and input events.
bool CHeadElement::IsEmpty() const {
    std::shared_ptr<CMinigameObject> object = GetOwner();
    return !object || object->HasEmptyTexture();
}

// An element whose object is gone cannot block the solution, while an empty place does. A head on
// the cursor or one still missing therefore keeps CheckSolved false even when all positions match.
bool CHeadElement::IsCorrect() const {
    std::shared_ptr<CMinigameObject> object = GetOwner();
    if (!object)
        return true;
    if (IsEmpty())
        return false;
    return DistanceBetween(GetPosition(), object->GetSavedPosition()) < kCorrectDistance;
}

// m_motion does not own the walker, so an expired pointer simply means at rest.
bool CHeadElement::IsMoving() const {
    std::shared_ptr<CPathWalker> walker = m_motion.lock();
    return walker && !walker->IsFinished();
}

void CHeadElement::HideHead() {
    if (std::shared_ptr<CMinigameObject> object = GetOwner())
        object->SetTexture(std::string());
}

void CHeadElement::ShowHead() {
    if (std::shared_ptr<CMinigameObject> object = GetOwner())
        object->RestoreTexture();
}

// --- set-up and start --------------------------------------------------------------------------------

void CChapelMinigame::SetUpGame() {
    m_touch = IsTouchInputAvailable();
    m_places.clear();
    m_carried.reset();
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    const bool first = IsFirstTimeInitialized();
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<CMinigameObject> object = SceneCast<CMinigameObject>(GetChild(i));
        if (!object)
            continue;
        // Must come before ShuffleHeads, since the constructor saves the home position on the
        // first run.
        auto element = std::make_shared<CHeadElement>(object, first);
        if (object->GetChildCount() > 0) {
            if (std::shared_ptr<CGameObject> stand = SceneCast<CGameObject>(object->GetChild(0))) {
                // A stand that is ready marks a head still to be inserted: the link is kept and
                // the place starts hidden. A stand that is not ready gets no link, and its head
                // stays as it is.
                if (stand->IsReady()) {
                    element->m_gameObject = stand;
                    element->HideHead();
                }
                RewireEvent(stand, "OnMouseLeftButtonDown", self, CPF::kHeadGameObjectPressed);
            }
        }
        m_places.push_back(element);
        RewireEvent(object, "OnMouseLeftButtonDown", self, CPF::kHeadPressed);
        if (m_touch) {
            object->SetMoveWithDrag(false);
            object->SetDragWithOffset(false);
            RewireEvent(object, "OnDragStart", self, CPF::kHeadDragStart);
            RewireEvent(object, "OnDragUpdate", self, CPF::kHeadDragUpdate);
            RewireEvent(object, "OnDragEnd", self, CPF::kHeadDragEnd);
            RewireEvent(object, "OnDragCancel", self, CPF::kHeadDragCancel);
            RewireEvent(object, "OnGetExpectedGestures", self, CPF::kOnMGGetExpectedGestures);
        }
    }
    // A later set-up keeps the arrangement it finds; shuffling again would throw away the player's
    // progress.
    if (!first)
        return;
    ShuffleHeads();
    // Heads ignore the player until StartGame activates them.
    for (const auto& element : m_places)
        element->Deactivate();
}

void CChapelMinigame::StartGame() { SetHeadsEnabled(true); }

void CChapelMinigame::SetHeadsEnabled(bool on) {
    for (const auto& element : m_places) {
        if (on) {
            // Show is called only when enabling; disabling leaves visibility alone, so the heads
            // stay on view after the game is solved.
            if (std::shared_ptr<CMinigameObject> object = element->GetOwner())
                object->Show();
            element->Activate();
        } else {
            element->Deactivate();
        }
    }
}

void CChapelMinigame::DetachFromHierarchy() {
    m_places.clear();
    m_carried.reset();
    CBaseMinigame::DetachFromHierarchy();
}

std::shared_ptr<CClassField> CChapelMinigame::FindExtraProperty(const std::string& name, const std::string& group,
                                                                bool& flag) {
    // The comparison is exact, and the legacy name differs only in letter case from the "Head
    // Inserted Particle Effect" field. It must still lead to the missing-head effect, so matching
    // without regard to case would mix up the two.
    if (group.empty() && name == CPF::kLegacyMissingEffect)
        return CPF::s_missingEffectField.lock();
    return CBaseMinigame::FindExtraProperty(name, group, flag);
}

// --- the shuffle -------------------------------------------------------------------------------------

bool CChapelMinigame::HasMissingHead(const CHeadElement& element) {
    std::shared_ptr<CGameObject> stand = element.m_gameObject.lock();
    return stand && stand->IsReady();
}

// Although const, this briefly changes textures: a missing head is shown for the test and hidden
// again before the result is acted on, so no early return may be placed between the two.
bool CChapelMinigame::IsAnyCorrect() const {
    for (const auto& element : m_places) {
        // A missing head counts as present for the test.
        const bool missing = HasMissingHead(*element);
        if (missing)
            element->ShowHead();
        const bool correct = element->IsCorrect();
        if (missing)
            element->HideHead();
        if (correct)
            return true;
    }
    return false;
}

void CChapelMinigame::ShuffleHeads() {
    const size_t n = m_places.size();
    if (n < 2)
        return;
    // Without m_canShuffleKeyElement only heads that are present and visible may move; empty
    // places, missing heads and invisible objects keep their positions.
    auto qualifies = [&](size_t i) {
        const CHeadElement& element = *m_places[i];
        std::shared_ptr<CMinigameObject> object = element.GetOwner();
        return !element.IsEmpty() && !HasMissingHead(element) && object && object->IsVisibleFlagSet();
    };
    if (!m_canShuffleKeyElement) {
        size_t qualifying = 0;
        for (size_t i = 0; i < n; ++i)
            qualifying += qualifies(i) ? 1 : 0;
        // Fewer than two: the draws below could never end.
        if (qualifying < 2)
            return;
    }
    // The remainder keeps the index in range: with 5 places a draw of 17 gives index 2.
    auto draw = [&] { return static_cast<size_t>(OrvexRand()) % n; };
    // With m_canShuffleKeyElement set, exchanges stop as soon as no head is at home. For homes 0,
    // 100 and 200, swapping the first and third leaves the second at 100, so the loop goes on;
    // swapping the second with the one now at 0 gives 200, 0 and 100, and it returns. Without the
    // flag all kShuffleExchanges exchanges are made.
    for (int exchange = 0; exchange < kShuffleExchanges; ++exchange) {
        size_t a = draw();
        while (!m_canShuffleKeyElement && !qualifies(a))
            a = draw();
        size_t b = draw();
        while (b == a || (!m_canShuffleKeyElement && !qualifies(b)))
            b = draw();
        // One position is kept aside because the first SetPosition overwrites it.
        const vec2 at = m_places[a]->GetPosition();
        m_places[a]->SetPosition(m_places[b]->GetPosition());
        m_places[b]->SetPosition(at);
        if (m_canShuffleKeyElement && !IsAnyCorrect())
            return;
    }
}

// --- moves and effects -------------------------------------------------------------------------------

void CChapelMinigame::MoveElement(const std::shared_ptr<CHeadElement>& element, const vec2& position, float seconds) {
    std::shared_ptr<CMinigameObject> object = element ? element->GetOwner() : nullptr;
    if (!object)
        return;
    // The walker is remembered so that GetPosition, IsMoving and Solve can follow this move; a new
    // move replaces the previous one here.
    element->m_motion = MoveObject(object, position, seconds);
}

// Plays a copy, leaving the configured effect itself untouched. The place is the object's world
// position at the time of the call, so the order of this call and MoveElement decides where the
// effect appears.
void CChapelMinigame::PlayEffectAt(const reference_ptr<CParticleEffect2D>& effect, const CHeadElement& element) const {
    std::shared_ptr<CParticleEffect2D> source = effect.lock();
    std::shared_ptr<CMinigameObject> object = element.GetOwner();
    if (source && object)
        PlayParticleEffectCopyAt(source, object->GetWorldPosition());
}

std::shared_ptr<CHeadElement> CChapelMinigame::FindElement(const std::shared_ptr<IHierarchyObject>& object) const {
    if (!object)
        return nullptr;
    for (const auto& element : m_places)
        if (std::shared_ptr<CMinigameObject> owner = element->GetOwner(); owner && owner == object)
            return element;
    return nullptr;
}

bool CChapelMinigame::IsAnyMoving() const {
    for (const auto& element : m_places)
        if (element->IsMoving())
            return true;
    return false;
}

// Having no inventory counts as free; otherwise a selected item makes head presses and drags do
// nothing.
bool CChapelMinigame::IsPlayerFree() const {
    std::shared_ptr<CInventory> inventory = GetInventory();
    return !inventory || !inventory->GetSelectedItem();
}

// --- picks and puts ----------------------------------------------------------------------------------

void CChapelMinigame::HeadPressed(const SEventCallInfo& info) {
    if (!IsPlayerFree())
        return;
    PressHead(std::dynamic_pointer_cast<CMinigameObject>(info.sender));
}

void CChapelMinigame::HeadGameObjectPressed(const SEventCallInfo& info) {
    std::shared_ptr<CGameObject> stand = std::dynamic_pointer_cast<CGameObject>(info.sender);
    // The stand is the first child of its place, so its parent is the element's object. There is
    // no inventory test here, so a press made with an item selected still gets through.
    PressHead(stand ? SceneCast<CMinigameObject>(stand->GetParent()) : nullptr);
}

void CChapelMinigame::PressHead(const std::shared_ptr<CMinigameObject>& place) {
    if (!IsActive())
        return;
    std::shared_ptr<CHeadElement> element = FindElement(place);
    if (!element)
        return;
    m_pressed = true;
    // A head in flight can be neither picked nor used as a target; otherwise a swap could begin
    // before the last one has landed.
    if (element->IsMoving())
        return;
    if (m_carried)
        PutHead(element);
    else
        PickHead(element);
}

void CChapelMinigame::PickHead(const std::shared_ptr<CHeadElement>& element) {
    std::shared_ptr<CMinigameObject> object = element->GetOwner();
    if (!object || element->IsEmpty())
        return;
    // The texture name must be read before HideHead replaces the texture.
    SetCursorTexture(object->GetTextureName());
    m_carried = element;
    // Only the texture goes; the object stays put, so the carried element's own position is the
    // gap on the board. PutHead and DropHoldObject both rely on this.
    element->HideHead();
    FireEventActions(CPF::kOnHeadPick);
    SetInputClassFilter(true);
    if (m_pickEffect)
        PlayEffectAt(m_headPickedEffect, *element);
}

// Swaps the carried head with the target. An occupied target moves into the gap and becomes the
// carried head, so the gap stays where it was. Pressing the gap itself makes target and carried
// the same element, which counts as empty because it is hidden, and the head is simply put back.
void CChapelMinigame::PutHead(const std::shared_ptr<CHeadElement>& target) {
    const std::shared_ptr<CHeadElement> carried = m_carried;
    // Read before the target is moved, since from then on its position is the gap and the carried
    // head would have nowhere to go.
    const vec2 place = target->GetPosition();
    PlayEffectAt(m_headInsertedEffect, *target);
    MoveElement(target, carried->GetPosition(), 0.0f);
    if (target->IsEmpty()) {
        MoveElement(carried, place, 0.0f);
        carried->ShowHead();
        if (std::shared_ptr<CMinigameObject> object = carried->GetOwner())
            object->OnMouseEnter(nullptr, CPF::PointerPosition());
        m_carried.reset();
        SetCursorTexture(std::string());
        FireEventActions(CPF::kOnHeadInsert);
        SetInputClassFilter(false);
        m_pressed = false;
    } else {
        // The head flies from the pointer to its new place while the other
        // one takes the cursor, without the pick effect.
        if (std::shared_ptr<CMinigameObject> object = carried->GetOwner())
            object->SetWorldPosition(CPF::PointerPosition());
        MoveElement(carried, place, kHandOverSeconds);
        carried->ShowHead();
        m_carried.reset();
        m_pickEffect = false;
        // m_carried is cleared first and then set again by PickHead, which also puts the new
        // texture on the cursor. Only the pick event fires in this branch, not the insert event.
        PickHead(target);
        m_pickEffect = true;
    }
    AfterHeadPut(carried);
}

void CChapelMinigame::AfterHeadPut(const std::shared_ptr<CHeadElement>& put) {
    if (std::shared_ptr<CCustomAction> action = m_insertHeadAction.lock())
        action->Trigger(false);
    // A head still flying is judged by its destination, so one that is handed over to its home is
    // locked at once.
    if (m_idiotMode && put->IsCorrect())
        if (std::shared_ptr<CMinigameObject> object = put->GetOwner())
            object->SetNoInput(true);
}

void CChapelMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    if (!m_carried)
        return;
    std::shared_ptr<CMinigameObject> object = m_carried->GetOwner();
    // With dragging allowed and no press under way, the object itself was being dragged and was
    // never hidden, so it only needs to travel back. In the other case the head is on the cursor
    // and reappears in the gap.
    if (object && object->GetAllowDrag() && !m_pressed) {
        // A touch drag: the head flies back to where the drag began.
        MoveElement(m_carried, m_dragStart, kHandOverSeconds);
    } else {
        PlayEffectAt(m_headInsertedEffect, *m_carried);
        m_carried->ShowHead();
        SetCursorTexture(std::string());
    }
    m_carried.reset();
    FireEventActions(CPF::kOnHeadInsert);
    SetInputClassFilter(false);
    m_pressed = false;
}

// --- touch drags -------------------------------------------------------------------------------------

void CChapelMinigame::HeadDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!IsActive() || !IsPlayerFree() || m_pressed || !record)
        return;
    std::shared_ptr<CHeadElement> element = FindElement(std::dynamic_pointer_cast<IHierarchyObject>(info.sender));
    std::shared_ptr<CMinigameObject> object = element ? element->GetOwner() : nullptr;
    if (!object)
        return;
    m_carried = element;
    // Kept because the drag moves the object itself, after which its own position no longer tells
    // where it came from.
    m_dragStart = element->GetPosition();
    CPF::DrawOnTop(*object);
    FireEventActions(CPF::kOnHeadPick);
    record->offset = CPF::DeviceDragOffset();
}

void CChapelMinigame::HeadDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!m_carried || m_pressed || !record)
        return;
    // The offset shifts the head away from the touch point: a touch at (200, 300) with an offset
    // of (0, -40) draws it at (200, 260).
    if (std::shared_ptr<CMinigameObject> object = std::dynamic_pointer_cast<CMinigameObject>(info.sender))
        object->SetWorldPosition(vec2{record->position.x + record->offset.x, record->position.y + record->offset.y});
}

void CChapelMinigame::HeadDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!m_carried || m_pressed)
        return;
    const std::shared_ptr<CHeadElement> carried = m_carried;
    std::shared_ptr<CWidget> target = record ? record->dropTarget : nullptr;
    // The object's own drop target is the fallback when the record is null or names none.
    if (!target)
        if (std::shared_ptr<CMinigameObject> dragged = carried->GetOwner())
            target = dragged->GetDropTarget();
    std::shared_ptr<CHeadElement> other = FindElement(std::dynamic_pointer_cast<IHierarchyObject>(target));
    // Dropping a head on nothing, on an object that is not a place, or on itself sends it back to
    // where the drag began, without the insert event.
    if (other && other != carried) {
        MoveElement(carried, other->GetPosition(), 0.0f);
        if (std::shared_ptr<CMinigameObject> object = other->GetOwner())
            CPF::DrawOnTop(*object);
        // The other head goes to m_dragStart, as the dragged object's current position is wherever
        // it was let go.
        MoveElement(other, m_dragStart, kTouchSwapSeconds);
        FireEventActions(CPF::kOnHeadInsert);
        AfterHeadPut(carried);
    } else {
        MoveElement(carried, m_dragStart, kHandOverSeconds);
    }
    m_carried.reset();
}

void CChapelMinigame::HeadDragCancel(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!m_carried)
        return;
    MoveElement(m_carried, m_dragStart, kHandOverSeconds);
    m_carried.reset();
}

void CChapelMinigame::OnMGGetExpectedGestures(const SEventCallInfo& info) {
    if (!m_touch || m_pressed)
        return;
    // Refusing drags while a head is in flight keeps m_dragStart from being taken in the middle of
    // a swap.
    if (std::shared_ptr<CMinigameObject> object = std::dynamic_pointer_cast<CMinigameObject>(info.sender))
        object->SetAllowDrag(!IsAnyMoving());
}

// --- missing head, solution --------------------------------------------------------------------------

void CChapelMinigame::HeadInserted() {
    for (const auto& element : m_places) {
        // The carried head is hidden because it is on the cursor; showing it here would make it
        // appear twice.
        if (element == m_carried)
            continue;
        std::shared_ptr<CGameObject> stand = element->m_gameObject.lock();
        if (!stand || stand->IsReady())
            continue;
        // Dropping the link ends the missing state, so a second call passes this place over and
        // its effect plays once.
        element->m_gameObject.reset();
        element->ShowHead();
        stand->SetNoInput(true);
        PlayEffectAt(m_missingHeadInsertedEffect, *element);
    }
}

// A board with no places counts as solved. Motion is tested first because IsCorrect already
// accepts a head that is still on its way home.
bool CChapelMinigame::CheckSolved() const {
    if (IsAnyMoving())
        return false;
    for (const auto& element : m_places)
        if (!element->IsCorrect())
            return false;
    return true;
}

void CChapelMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || !CheckSolved())
        return;
    // Input to the heads is cut before Finish, so nothing can be picked up once the game is won.
    SetHeadsEnabled(false);
    Finish();
}

void CChapelMinigame::Solve() {
    for (const auto& element : m_places) {
        // Ends a running move before the new one starts, so that two walkers do not drive the same
        // object.
        if (std::shared_ptr<CPathWalker> walker = element->m_motion.lock())
            walker->FinishNow();
        // Heads already at home stay put; the others glide there over kSolveSeconds, while input
        // is disabled for all of them.
        if (!element->IsCorrect())
            if (std::shared_ptr<CMinigameObject> object = element->GetOwner())
                MoveElement(element, object->GetSavedPosition(), kSolveSeconds);
        if (std::shared_ptr<CMinigameObject> object = element->GetOwner())
            object->SetEnabled(false);
    }
}

} // namespace Orvex
