// The picklock: three locks opened one after the other, each with its own
// picklock. The player takes the current picklock in hand (an authored call
// of "TakePicklockInHand": it becomes the mouse cursor, and only widgets
// that are the locks take clicks), clicks a lock to put it in, and clicks
// the inserted picklock or its lock to try to open it. The mini-game keeps
// only the bookkeeping ("Picklock index", "Picklock state") and fires named
// events whose authored actions do the rest:
//   "OnInsertPicklockToLock_<picklock>_<lock>" for a picklock clicked into
//   its own or a later lock (a wrong lock's list that runs an action puts
//   the picklock into state 3, out of hand), and "OnTryOpenLock_<lock>" for
//   an opening attempt. The authored opening ends with "LockWasOpened",
//   which moves on to the next lock; "PL1Inserted" to "PL3Inserted" put a
//   picklock into its own lock (after a wrong-lock animation). It has no
//   solution test: authored lists finish it, a skip finishes at once.
//
// States: 0 idle, 1 in hand, 2 inserted, 3 tried in a wrong lock. Saved:
// index and state; a saved value out of range loads as 0 with a log line.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <string>

namespace Orvex {

class CMinigameObject;
class CPanel;

class CPicklockMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPicklockMinigame, CBaseMinigame)
public:
    static constexpr int32_t kLocks = 3;
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kInHand = 1;
    static constexpr int32_t kInserted = 2;
    static constexpr int32_t kInWrongLock = 3;
    // The over cursor of the lock with its picklock in, and of an open one.
    static constexpr int32_t kInsertedHover = 9;
    static constexpr int32_t kOpenedHover = 7;
    static constexpr float kFadeSeconds = 0.5f;

    // The current picklock becomes the cursor; only the locks take clicks.
    void TakePicklockInHand();
    // A click on a lock or a picklock (a picklock stands for its lock).
    void LockOrPicklockClicked(const SEventCallInfo& info);
    // The current lock opened: on to the next (the index stops at the last).
    void LockWasOpened();
    // Picklock k + 1 put into its own lock (k = 0, 1, 2); the steps whose
    // picklock or lock is empty are skipped.
    void InsertPicklock(int32_t k);
    void PL1Inserted() { InsertPicklock(0); }
    void PL2Inserted() { InsertPicklock(1); }
    void PL3Inserted() { InsertPicklock(2); }
    // The current lock moved after its siblings (drawn above them).
    void RaiseCurrentLock();

    // First set-up only: locks and picklocks wired to the click, picklocks
    // hidden, masks shown, the current lock raised.
    void SetUpGame() override;
    // A picklock in hand goes back to idle, the cursor and filter cleared.
    void DropHoldObject() override;
    // Out-of-range saved index or state back to 0.
    void OnLoaded() override;

    std::array<reference_ptr<CMinigameObject>, kLocks> m_picklocks;
    std::array<reference_ptr<CMinigameObject>, kLocks> m_locks;
    std::array<reference_ptr<CPanel>, kLocks> m_masks;
    std::string m_goodLockSound;
    std::string m_wrongLockSound;
    std::string m_pushUpSound;
    std::string m_lockOpenedSound;
    std::string m_picklockHang;
    int32_t m_picklockState = kIdle;
    int32_t m_picklockIndex = 0;

private:
    std::shared_ptr<CMinigameObject> Lock(int32_t k) const;
    std::shared_ptr<CMinigameObject> Picklock(int32_t k) const;
    std::shared_ptr<CPanel> Mask(int32_t k) const;
    // The picklock back from the cursor into its lock: shown and faded in,
    // the cursor restored, the mask faded out, the lock's hover, the filter
    // cleared, the good sound.
    void SeatPicklock(int32_t k);
    void ClearFilter();
};

} // namespace Orvex
