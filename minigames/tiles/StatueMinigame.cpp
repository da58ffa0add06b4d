/*
 * Runs a puzzle in which pieces are moved between slots, and finishes it once the slots that
 * require a piece hold it. At load the game links the pieces of its subtree to itself; a slot's
 * first update outside the editor places its start piece. Later moves, whether by gesture, Reset
 * or Solve, go through PullOutObject and InsertObject, which keep the slot's m_curObject and the
 * piece's m_currentSlot in step. Both call CStatueObject::SetCurrentSlot, which asks the game to
 * test for a solution, so a move may finish the game halfway through its caller's work.
 */
#include "minigames/tiles/StatueMinigame.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/ParticleEffect2D.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameHelpers.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace StatueFile {
namespace {

// Event names to which a scene attaches actions; the registration below and FireEventActions have
// to use the same strings.
const char* const kOnInserted = "OnInserted";
const char* const kOnGoodInserted = "OnGoodInserted";
const char* const kOnBadInserted = "OnBadInserted";
const char* const kOnPulledOut = "OnPulledOut";
const char* const kOnGoodPulledOut = "OnGoodPulledOut";
const char* const kOnBadPulledOut = "OnBadPulledOut";
// The pick-up cursor and the standard "Hand" cursor type shown on it.
constexpr int32_t kPickUpCursor = CBaseMinigame::kCursorKey;
constexpr int32_t kHandCursorType = 2;

bool InEditor(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<ICursor> PickUpCursor() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

void SetPickUpCursorEnabled(bool on) {
    if (std::shared_ptr<ICursor> cursor = PickUpCursor())
        cursor->SetLayerEnabled(kPickUpCursor, on);
}

// The pick-up cursor's image cleared, through the game when there is one.
void ClearPickUpCursor(const std::shared_ptr<CStatueMinigame>& game) {
    if (game) {
        game->SetCursorTexture(std::string());
        return;
    }
    if (std::shared_ptr<ICursor> cursor = PickUpCursor())
        cursor->SetNamedCursor(kPickUpCursor, std::string());
}

vec2 DeviceDragOffset() {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2{};
}

bool OnMobileDevice() {
    CLorq* root = GetEngineRoot();
    return root && IsMobileDeviceClass(root->GetDeviceClass());
}

} // namespace
} // namespace StatueFile

namespace STF = StatueFile;

ORVEX_REGISTER_CLASS(CStatueMinigame, 0) {}

ORVEX_REGISTER_CLASS(CStatueObjectSlot, 0) {
    using C = CStatueObjectSlot;
    b.Field("Allowed Mask", &C::m_allowedMask);
    b.Field("Allowed Only Start Object", &C::m_allowedOnlyStartObject);
    b.Field("Start Object", &C::m_startObject);
    b.Field("Required Object", &C::m_requiredObject);
    b.Field("Cur Object", &C::m_curObject).Flags(FIELDFLAG_MARKED);
    b.Field("First Load", &C::m_firstLoad).Flags(FIELDFLAG_MARKED);
    for (const char* event : {STF::kOnInserted, STF::kOnGoodInserted, STF::kOnBadInserted, STF::kOnPulledOut,
                              STF::kOnGoodPulledOut, STF::kOnBadPulledOut})
        b.Event("Events", event);
}

ORVEX_REGISTER_CLASS(CStatueObject, 0) {
    using C = CStatueObject;
    b.Field("Object Mask", &C::m_objectMask);
    b.Field("Inserted Texture", &C::m_insertedTexture).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Start Slot", &C::m_startSlot).Flags(FIELDFLAG_MARKED);
    b.Field("Default Texture", &C::m_defaultTexture).Flags(FIELDFLAG_MARKED);
    b.Field("Current Slot", &C::m_currentSlot).Flags(FIELDFLAG_MARKED);
    b.Field("Correct Pos", &C::m_correctPos).Flags(FIELDFLAG_MARKED);
    b.Field("Default Size", &C::m_defaultSize).Flags(FIELDFLAG_MARKED);
    b.Field("Post Load Init", &C::m_postLoadInit).Flags(FIELDFLAG_MARKED);
    b.Field("Particle Effect", &C::m_particleEffect);
}

// --- the mini-game -----------------------------------------------------------------------------------

void CStatueMinigame::DetachFromHierarchy() {
    CBaseMinigame::DetachFromHierarchy();
    m_pieces.clear();
}

void CStatueMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // Returning here leaves the pieces unlinked, and IsGameRunning is false for a piece without a
    // game.
    if (STF::InEditor(*this))
        return;
    m_pieces.clear();
    std::vector<std::shared_ptr<CStatueObject>> found;
    CollectObjects(found);
    const std::shared_ptr<CStatueMinigame> self = SceneCast<CStatueMinigame>(GetSelfObject());
    for (const auto& piece : found) {
        piece->SetMinigame(self);
        m_pieces.push_back(piece);
    }
}

// Does nothing once the game is no longer active, which Solve relies on for its closing call.
void CStatueMinigame::Finish() {
    if (!IsActive())
        return;
    CBaseMinigame::Finish();
    m_pieces.clear();
}

void CStatueMinigame::CollectObjects(std::vector<std::shared_ptr<CStatueObject>>& list) const {
    CollectSubtreeOfClass<CStatueObject>(GetSelfObject(), list);
}

void CStatueMinigame::CollectSlots(std::vector<std::shared_ptr<CStatueObjectSlot>>& list) const {
    CollectSubtreeOfClass<CStatueObjectSlot>(GetSelfObject(), list);
}

// Reached after each change of a piece's slot, also in the middle of Reset or Solve. The slots are
// collected anew on each call, and one without a required piece never blocks the finish, full or
// empty.
void CStatueMinigame::CheckSolved() {
    if (!IsActive())
        return;
    std::vector<std::shared_ptr<CStatueObjectSlot>> slots;
    CollectSlots(slots);
    for (const auto& slot : slots)
        if (!slot->IsSatisfied())
            return;
    Finish();
}

void CStatueMinigame::Reset() {
    if (!IsActive())
        return;
    // A copy: a finishing move inside empties the list.
    const std::vector<std::weak_ptr<CStatueObject>> pieces = m_pieces;
    // One pass in list order: a piece goes home if its start slot is empty at its turn. A piece
    // already there stays, because the slot it occupies refuses it.
    for (const auto& entry : pieces)
        if (std::shared_ptr<CStatueObject> piece = entry.lock())
            piece->ReturnToStartSlot();
}

void CStatueMinigame::Solve() {
    if (!IsActive())
        return;
    Reset();
    std::vector<std::shared_ptr<CStatueObjectSlot>> slots;
    CollectSlots(slots);
    for (const auto& slot : slots)
        slot->PlaceRequiredObject();
    // The last insertion may already have finished the game through CheckSolved, and this call
    // then returns at its guard. Otherwise the game finishes here even if a slot was not filled.
    Finish();
}

// --- slots -------------------------------------------------------------------------------------------

void CStatueObjectSlot::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    if (loadedFromFile)
        return;
    SetPivotInCenter(true);
    SetNoInput(true);
}

void CStatueObjectSlot::Update(float timeStep) {
    CWidget::Update(timeStep);
    PlaceStartObject();
}

// One shared bit is enough: with an allowed mask of 6 a piece of mask 2 fits (6 & 2 = 2) and one
// of mask 1 does not (6 & 1 = 0). A mask of 0 on either side matches nothing.
bool CStatueObjectSlot::HasMaskBitOf(const CStatueObject& piece) const {
    return (piece.m_objectMask & m_allowedMask) != 0;
}

bool CStatueObjectSlot::CanAccept(const std::shared_ptr<CStatueObject>& piece) const {
    return !GetCurObject() && piece && HasMaskBitOf(*piece);
}

bool CStatueObjectSlot::InsertObject(const std::shared_ptr<CStatueObject>& piece) {
    if (!CanAccept(piece))
        return false;
    const std::shared_ptr<CStatueObjectSlot> self = SceneCast<CStatueObjectSlot>(GetSelfObject());
    // The slot names the piece before SetCurrentSlot runs, because the solution check in there
    // compares GetCurObject with the required piece. Set later, a winning move would not be seen.
    m_curObject = piece;
    // The slot's size overwrites the piece's own, which survives in m_defaultSize for PickUp to
    // restore.
    piece->SetWidth(GetWidth());
    piece->SetHeight(GetHeight());
    // The solution check runs here: a finishing move finishes the game
    // before the insertion events below.
    piece->SetCurrentSlot(self);
    piece->SetWorldPosition(GetWorldPosition());
    // A start piece coming back to its slot keeps the default image that PullOutObject gave it; in
    // other slots the inserted image is shown.
    if (m_startObject.lock() != piece)
        piece->SetTexture(piece->m_insertedTexture);
    FireEventActions(STF::kOnInserted);
    FireEventActions(m_requiredObject.lock() == piece ? STF::kOnGoodInserted : STF::kOnBadInserted);
    return true;
}

std::shared_ptr<CStatueObject> CStatueObjectSlot::PullOutObject() {
    std::shared_ptr<CStatueObject> piece = GetCurObject();
    if (!piece)
        return nullptr;
    FireEventActions(STF::kOnPulledOut);
    FireEventActions(m_requiredObject.lock() == piece ? STF::kOnGoodPulledOut : STF::kOnBadPulledOut);
    piece->SetCurrentSlot(nullptr);
    piece->SetTexture(piece->m_defaultTexture);
    m_curObject.Reset();
    return piece;
}

bool CStatueObjectSlot::IsSatisfied() const {
    std::shared_ptr<CStatueObject> required = m_requiredObject.lock();
    return !required || GetCurObject() == required;
}

// A piece sitting in its own start slot cannot be displaced: that slot is full, so
// ReturnToStartSlot fails and a drop on it is refused.
bool CStatueObjectSlot::SendCurrentObjectHome() {
    std::shared_ptr<CStatueObject> piece = GetCurObject();
    return !piece || piece->ReturnToStartSlot();
}

bool CStatueObjectSlot::PlaceRequiredObject() {
    std::shared_ptr<CStatueObject> required = m_requiredObject.lock();
    if (!required || GetCurObject())
        return false;
    // The slot that holds the piece lets it go first, so no slot goes on
    // naming (and saving) a piece it no longer holds.
    std::shared_ptr<CStatueObjectSlot> holder = required->GetCurrentSlot();
    // The last test leaves alone a holder that names another piece, which would otherwise lose its
    // own occupant.
    if (holder && holder.get() != this && holder->GetCurObject() == required)
        holder->PullOutObject();
    return InsertObject(required);
}

void CStatueObjectSlot::PlaceStartObject() {
    if (!m_firstLoad || STF::InEditor(*this))
        return;
    std::shared_ptr<CStatueObject> start = m_startObject.lock();
    if (start && InsertObject(start))
        start->SetStartSlot(SceneCast<CStatueObjectSlot>(GetSelfObject()));
    // Cleared after one attempt, whether or not the piece went in. The start slot is recorded just
    // when it did, and a piece without a start slot cannot go home.
    m_firstLoad = false;
}

// --- pieces: slots -----------------------------------------------------------------------------------

void CStatueObject::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        SetPivotInCenter(true);
}

void CStatueObject::OnLoaded() {
    CPanel::OnLoaded();
    if (STF::InEditor(*this))
        return;
    // The size has to be taken before a slot resizes the piece. InsertObject overwrites width and
    // height, so a capture on a restored board would record the slot's size as the piece's own.
    if (!m_postLoadInit) {
        if (m_defaultTexture.empty())
            m_defaultTexture = GetTextureName();
        if (m_insertedTexture.empty())
            m_insertedTexture = m_defaultTexture;
        m_defaultSize = vec2{GetWidth(), GetHeight()};
    }
    m_postLoadInit = true;
}

void CStatueObject::SetCurrentSlot(const std::shared_ptr<CStatueObjectSlot>& slot) {
    m_currentSlot = slot;
    // False for a null slot and for a slot that requires no piece. A piece not yet linked to a
    // game skips the check below.
    m_correctPos = slot && slot->m_requiredObject.lock() == SceneCast<CStatueObject>(GetSelfObject());
    if (std::shared_ptr<CStatueMinigame> game = GetMinigame())
        game->CheckSolved();
}

bool CStatueObject::ReturnToStartSlot() {
    std::shared_ptr<CStatueObjectSlot> start = GetStartSlot();
    const std::shared_ptr<CStatueObject> self = SceneCast<CStatueObject>(GetSelfObject());
    // The start slot is tested before the piece leaves its present one, so a refusal costs it
    // nothing and fires no events.
    if (!start || !start->CanAccept(self))
        return false;
    std::shared_ptr<CStatueObjectSlot> current = GetCurrentSlot();
    if (current && current != start)
        current->PullOutObject();
    return start->InsertObject(self);
}

bool CStatueObject::GiveSlotTo(const std::shared_ptr<CStatueObject>& dropped) {
    // Read before ReturnToStartSlot, which makes the start slot the current one.
    std::shared_ptr<CStatueObjectSlot> slot = GetCurrentSlot();
    // The mask is tested without CanAccept, since this piece still fills the slot. The test comes
    // before ReturnToStartSlot, so a dropped piece that does not fit moves nothing.
    if (!slot || !dropped || !slot->HasMaskBitOf(*dropped) || !ReturnToStartSlot())
        return false;
    return slot->InsertObject(dropped);
}

// --- pieces: gestures and hover ----------------------------------------------------------------------

bool CStatueObject::IsGameRunning() const {
    std::shared_ptr<CStatueMinigame> game = GetMinigame();
    return game && game->IsActive();
}

void CStatueObject::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    if (!IsGameRunning())
        return;
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_GRAB);
}

void CStatueObject::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    if (!IsGameRunning())
        return;
    if (std::shared_ptr<ICursor> cursor = STF::PickUpCursor())
        cursor->SetTypedCursor(STF::kPickUpCursor, STF::kHandCursorType);
}

void CStatueObject::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    STF::ClearPickUpCursor(GetMinigame());
}

void CStatueObject::PickUp(vec2& offset, bool grab) {
    SetTexture(m_defaultTexture);
    SetWidth(m_defaultSize.x);
    SetHeight(m_defaultSize.y);
    m_carried = true;
    offset = grab ? vec2{} : STF::DeviceDragOffset();
    // m_takenFrom is where a failed drop returns the piece; a piece without a current slot keeps
    // the one remembered before.
    if (std::shared_ptr<CStatueObjectSlot> slot = GetCurrentSlot()) {
        m_takenFrom = slot;
        // The slot is emptied at once, so on the drop it can take this piece back or receive a
        // displaced piece whose home it is. A slot that names another piece is left untouched.
        if (slot->GetCurObject() == SceneCast<CStatueObject>(GetSelfObject()))
            slot->PullOutObject();
        m_currentSlot.Reset();
    }
    STF::SetPickUpCursorEnabled(false);
    if (grab && STF::OnMobileDevice()) {
        if (std::shared_ptr<CParticleEffect2D> effect = m_particleEffect.lock())
            m_effectCopy = PlayParticleEffectCopyAt(effect, GetWorldPosition());
    }
}

void CStatueObject::Drop(const std::shared_ptr<CWidget>& target, bool grab) {
    m_carried = false;
    STF::SetPickUpCursorEnabled(true);
    const std::shared_ptr<CStatueObject> self = SceneCast<CStatueObject>(GetSelfObject());
    bool inserted = false;
    std::shared_ptr<CStatueObjectSlot> slot = SceneCast<CStatueObjectSlot>(target);
    // The mask is tested first, so a piece that does not fit displaces nothing. Say A was taken
    // from slot 1 and is dropped on slot 2, where B sits whose start slot is 1: slot 1 is empty by
    // now, so B goes there and A enters slot 2.
    if (slot && slot->HasMaskBitOf(*this) && slot->SendCurrentObjectHome())
        inserted = slot->InsertObject(self);
    if (!inserted) {
        std::shared_ptr<CStatueObject> other = SceneCast<CStatueObject>(target);
        if (!(other && other != self && other->GiveSlotTo(self))) {
            if (std::shared_ptr<CStatueObjectSlot> from = m_takenFrom.lock(); from && !from->IsDetached())
                from->InsertObject(self);
        }
    }
    if (grab && STF::OnMobileDevice() && m_effectCopy) {
        m_effectCopy->Stop();
        m_effectCopy.reset();
    }
}

void CStatueObject::DoDragStart(SDragGestureEventInfo& record) { PickUp(record.offset, false); }

void CStatueObject::DoDragEnd(SDragGestureEventInfo& record) {
    if (m_carried)
        Drop(record.dropTarget, false);
}

void CStatueObject::DoDragCancel(SDragGestureEventInfo& record) {
    // A cancel is handled as a drop: the record's target may still take the piece, and without one
    // it returns to m_takenFrom.
    DoDragEnd(record);
    STF::ClearPickUpCursor(GetMinigame());
}

void CStatueObject::DoGrabStart(SGrabGestureEventInfo& record) { PickUp(record.offset, true); }

void CStatueObject::DoGrabEnd(SGrabGestureEventInfo& record) {
    if (m_carried)
        Drop(record.dropTarget, true);
}

void CStatueObject::DoGrabCancel(SGrabGestureEventInfo& record) {
    DoGrabEnd(record);
    STF::ClearPickUpCursor(GetMinigame());
}

} // namespace Orvex
