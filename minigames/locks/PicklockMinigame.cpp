/*
 * Leads the player through three locks in order, each opened with the picklock of the same index.
 * TakePicklockInHand puts the current picklock on the cursor and restricts clicks to the locks;
 * LockOrPicklockClicked then seats it or marks it as stuck in a wrong lock, and fires the event
 * for that pair. A click on the seated picklock or its lock fires the try-open event. The click
 * handler does not advance the index itself: LockWasOpened does, and returns the state to idle for
 * the next picklock.
 */
#include "minigames/locks/PicklockMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/locks/LockFields.h"

#include <algorithm>
#include <string>

namespace Orvex {

namespace PicklockMinigameFile {
namespace {

const char* const kOnClick = "OnClick";
const char* const kClickMethod = "LockOrPicklockClicked";
// The order of the three arrays is the pairing: "Picklock 2", "Lock 2" and "Lock Mask 2" share
// index 1.
const char* const kPicklockNames[CPicklockMinigame::kLocks] = {"Picklock 1", "Picklock 2", "Picklock 3"};
const char* const kLockNames[CPicklockMinigame::kLocks] = {"Lock 1", "Lock 2", "Lock 3"};
const char* const kMaskNames[CPicklockMinigame::kLocks] = {"Lock Mask 1", "Lock Mask 2", "Lock Mask 3"};

// "OnInsertPicklockToLock_<picklock>_<lock>", numbers from 1.
std::string InsertEvent(int32_t picklock, int32_t lock) {
    // Indices count from 0 and names from 1, so picklock 0 in lock 2 gives
    // "OnInsertPicklockToLock_1_3". Registration and the click handler both build the name here,
    // so the two cannot differ.
    return "OnInsertPicklockToLock_" + std::to_string(picklock + 1) + "_" + std::to_string(lock + 1);
}
std::string TryOpenEvent(int32_t lock) { return "OnTryOpenLock_" + std::to_string(lock + 1); }

// Null without an input manager. Callers use the pointer at once and do not keep it, as the
// manager is held only during this call.
CActiveWidgetsFilter* EngineFilter() {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    return manager ? &manager->GetFilter() : nullptr;
}

} // namespace
} // namespace PicklockMinigameFile

namespace PLF = PicklockMinigameFile;

ORVEX_REGISTER_CLASS(CPicklockMinigame, 0) {
    using C = CPicklockMinigame;
    RegisterFieldArray(b, PLF::kPicklockNames, &C::m_picklocks);
    RegisterFieldArray(b, PLF::kLockNames, &C::m_locks);
    RegisterFieldArray(b, PLF::kMaskNames, &C::m_masks);
    b.Field("Insert PL into good lock sound", &C::m_goodLockSound);
    b.Field("Insert PL into wrong lock sound", &C::m_wrongLockSound);
    b.Field("Push up picklock sound", &C::m_pushUpSound);
    b.Field("Lock opened sound", &C::m_lockOpenedSound);
    b.Field("Picklock hang", &C::m_picklockHang);
    b.Field("Picklock state", &C::m_picklockState).Flags(FIELDFLAG_MARKED);
    b.Field("Picklock index", &C::m_picklockIndex).Flags(FIELDFLAG_MARKED);
    // Insertion events exist for a picklock and its own or a later lock.
    static const std::array<std::string, 6> kInsertEvents = {PLF::InsertEvent(0, 0), PLF::InsertEvent(0, 1),
                                                             PLF::InsertEvent(0, 2), PLF::InsertEvent(1, 1),
                                                             PLF::InsertEvent(1, 2), PLF::InsertEvent(2, 2)};
    static const std::array<std::string, 3> kOpenEvents = {PLF::TryOpenEvent(0), PLF::TryOpenEvent(1),
                                                           PLF::TryOpenEvent(2)};
    for (const std::string& event : kInsertEvents)
        b.Event("Events", event.c_str());
    for (const std::string& event : kOpenEvents)
        b.Event("Events", event.c_str());
    b.Method(PLF::kClickMethod, &C::LockOrPicklockClicked);
    b.Method("LockWasOpened", &C::LockWasOpened);
    b.Method("TakePicklockInHand", &C::TakePicklockInHand);
    b.Method("PL1Inserted", &C::PL1Inserted);
    b.Method("PL2Inserted", &C::PL2Inserted);
    b.Method("PL3Inserted", &C::PL3Inserted);
}

// Null both for an index out of range and for a reference that leads to no object, so callers test
// the result.
std::shared_ptr<CMinigameObject> CPicklockMinigame::Lock(int32_t k) const {
    return k >= 0 && k < kLocks ? m_locks[static_cast<size_t>(k)].lock() : nullptr;
}

std::shared_ptr<CMinigameObject> CPicklockMinigame::Picklock(int32_t k) const {
    return k >= 0 && k < kLocks ? m_picklocks[static_cast<size_t>(k)].lock() : nullptr;
}

std::shared_ptr<CPanel> CPicklockMinigame::Mask(int32_t k) const {
    return k >= 0 && k < kLocks ? m_masks[static_cast<size_t>(k)].lock() : nullptr;
}

void CPicklockMinigame::ClearFilter() {
    if (CActiveWidgetsFilter* filter = PLF::EngineFilter())
        filter->ClearEntry(kFilterKey);
}

// Has to follow a change of m_picklockIndex, since it moves the lock that is current at the time
// of the call. Without a parent the count is 0 and the lock stays put.
void CPicklockMinigame::RaiseCurrentLock() {
    std::shared_ptr<CMinigameObject> lock = Lock(m_picklockIndex);
    if (!lock)
        return;
    std::shared_ptr<IHierarchyObject> parent = lock->GetParent();
    // Each move takes one place; the sibling count bounds them.
    for (int moves = parent ? parent->GetChildCount() : 0; moves > 0 && lock->MoveDown(); --moves) {
    }
}

void CPicklockMinigame::SetUpGame() {
    // The visibility set below is the starting state; applied again on a later start, it would
    // hide picklocks that are already seated.
    if (!IsFirstTimeInitialized())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (int32_t k = 0; k < kLocks; ++k) {
        if (std::shared_ptr<CMinigameObject> lock = Lock(k))
            lock->ConnectTriggerOnce(PLF::kOnClick, self, PLF::kClickMethod);
        if (std::shared_ptr<CMinigameObject> picklock = Picklock(k)) {
            picklock->ConnectTriggerOnce(PLF::kOnClick, self, PLF::kClickMethod);
            picklock->SetVisible(false);
        }
        if (std::shared_ptr<CPanel> mask = Mask(k))
            mask->SetVisible(true);
    }
    RaiseCurrentLock();
}

void CPicklockMinigame::TakePicklockInHand() {
    std::shared_ptr<CMinigameObject> picklock = Picklock(m_picklockIndex);
    if (!picklock)
        return;
    // The offset is minus half the picklock's width: a width of 80 gives −40.
    SetCursor(picklock->GetTextureName(), vec2{-0.5f * picklock->GetWidth(), 0.0f});
    m_picklockState = kInHand;
    picklock->FadeOut(0.0f);
    // While the picklock is in hand only the locks take clicks.
    if (CActiveWidgetsFilter* filter = PLF::EngineFilter()) {
        filter->ClearEntry(kFilterKey);
        filter->AddBlockedClass("CWidget", kFilterKey);
        for (int32_t k = 0; k < kLocks; ++k)
            if (std::shared_ptr<CMinigameObject> lock = Lock(k))
                filter->AddAllowedObject(lock, kFilterKey);
    }
}

// Shared by the click handler and InsertPicklock. It does not touch m_picklockState, so both set
// kInserted before calling it.
void CPicklockMinigame::SeatPicklock(int32_t k) {
    if (std::shared_ptr<CMinigameObject> picklock = Picklock(k)) {
        picklock->SetVisible(true);
        picklock->FadeIn(kFadeSeconds);
        picklock->SetMoveWithDrag(false);
    }
    SetCursorTexture(std::string());
    if (std::shared_ptr<CPanel> mask = Mask(k))
        mask->FadeOut(kFadeSeconds);
    if (std::shared_ptr<CMinigameObject> lock = Lock(k))
        lock->SetHover(kInsertedHover);
    ClearFilter();
    PlaySoundByName(m_goodLockSound);
}

void CPicklockMinigame::LockOrPicklockClicked(const SEventCallInfo& info) {
    if (!m_active)
        return;
    auto sender = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!sender)
        return;
    // A picklock stands for the lock of its index, so clicking a seated picklock counts as
    // clicking its lock. Locks are searched first, and the k < 0 test keeps the first match.
    int32_t k = -1;
    for (int32_t n = 0; n < kLocks && k < 0; ++n)
        if (m_locks[static_cast<size_t>(n)].GetGuid() == sender->GetId())
            k = n;
    for (int32_t n = 0; n < kLocks && k < 0; ++n)
        if (m_picklocks[static_cast<size_t>(n)].GetGuid() == sender->GetId())
            k = n;
    if (k < 0 || !Lock(k))
        return;
    // A copy, so that the test after FireEventActions uses the index this click began with, even
    // if the actions move m_picklockIndex on.
    const int32_t i = m_picklockIndex;
    if (m_picklockState == kInHand) {
        if (k == i) {
            m_picklockState = kInserted;
            SeatPicklock(i);
        }
        // Locks below the current one are open: no event exists for them.
        const bool answered = i <= k && FireEventActions(PLF::InsertEvent(i, k));
        // With picklock 0 in hand and lock 2 clicked, a true result leads to kInWrongLock, where
        // this handler ignores further clicks until another method, such as TakePicklockInHand,
        // changes the state. On false the picklock stays in hand for another try.
        if (k != i && answered) {
            m_picklockState = kInWrongLock;
            SetCursorTexture(std::string());
            PlaySoundByName(m_wrongLockSound);
        }
    } else if (m_picklockState == kInserted && k == i) {
        // The state stays kInserted, so each further click can try the lock again until
        // LockWasOpened moves on.
        if (FireEventActions(PLF::TryOpenEvent(k)))
            PlaySoundByName(m_pushUpSound);
    }
}

void CPicklockMinigame::InsertPicklock(int32_t k) {
    m_picklockState = kInserted;
    if (std::shared_ptr<CMinigameObject> lock = Lock(k))
        lock->SetVisible(true);
    SeatPicklock(k);
}

void CPicklockMinigame::LockWasOpened() {
    // Must come before the index moves, or the hover would land on the next lock.
    if (std::shared_ptr<CMinigameObject> lock = Lock(m_picklockIndex))
        lock->SetHover(kOpenedHover);
    // After the last lock the index stays put: min(3, 2) is 2, which keeps it within the arrays.
    m_picklockIndex = std::min(m_picklockIndex + 1, kLocks - 1);
    m_picklockState = kIdle;
    RaiseCurrentLock();
    PlaySoundByName(m_lockOpenedSound);
}

void CPicklockMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    // A seated picklock, or one in a wrong lock, is not dropped. For one in hand the filter must
    // go too, or the block on CWidget would outlast it.
    if (!m_active || m_picklockState != kInHand)
        return;
    m_picklockState = kIdle;
    SetCursorTexture(std::string());
    ClearFilter();
}

void CPicklockMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // Picklock returns null for such an index, so without the reset no picklock could be taken in
    // hand.
    if (m_picklockIndex < 0 || m_picklockIndex >= kLocks) {
        LogWarning("Picklock mini-game \"%s\": \"Picklock index\" %d is out of bounds; the first lock is current",
                   GetName().c_str(), m_picklockIndex);
        m_picklockIndex = 0;
    }
    // A value outside the range would match no branch of the click handler.
    if (m_picklockState < kIdle || m_picklockState > kInWrongLock) {
        LogWarning("Picklock mini-game \"%s\": \"Picklock state\" %d is out of bounds; the picklock lies idle",
                   GetName().c_str(), m_picklockState);
        m_picklockState = kIdle;
    }
}

} // namespace Orvex
