// IGestureRecognizer: the base of the gesture recognisers. A gesture
// sequence (a mouse press or a group of touch contacts on one widget) owns
// one recogniser per gesture kind it wants, feeds each contact record to all
// of them (OnTouch) and the time of frames without events (OnTime), and
// after each feed decides which recognised gestures fire and which running
// ones they cancel. Recognisers report to their handler (the widget input
// manager) with the sequence id as context.
//
// States: 0 possible (following touches), 1 recognised (waiting to fire),
// 2 fired (one-shot gestures, finished), 3 began, 4 changed, 5 ended
// (continuous gestures), 6 cancelled, 7 failed. A one-shot recogniser goes
// 0 -> 1 -> 2 (or 7); a continuous one 0 -> 1 -> 3 -> 4... -> 5 or 6 (or 7).
// Distances are centimetres turned into position units with
// GetPixelsPerCentimetre; times are milliseconds of the contact clock.
#pragma once

#include "input/LowLevelInputEvent.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace Orvex {

class IHighInputEventsListener;

enum EGestureRecognizerState : int32_t {
    RECOGNIZER_POSSIBLE = 0,
    RECOGNIZER_RECOGNIZED = 1,
    RECOGNIZER_FIRED = 2,
    RECOGNIZER_BEGAN = 3,
    RECOGNIZER_CHANGED = 4,
    RECOGNIZER_ENDED = 5,
    RECOGNIZER_CANCELLED = 6,
    RECOGNIZER_FAILED = 7,
};

using GestureKindList = std::span<const int32_t>;

class IGestureRecognizer {
public:
    // handler: where reports go (may be empty: nothing is reported).
    IGestureRecognizer(int32_t kind, bool discrete, int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    virtual ~IGestureRecognizer();
    IGestureRecognizer(const IGestureRecognizer&) = delete;
    IGestureRecognizer& operator=(const IGestureRecognizer&) = delete;

    // Kinds whose recognisers in the same sequence must have failed or been
    // cancelled before this one may fire (one that fired or ended instead
    // fails this one).
    virtual GestureKindList GetKindsToFail() const { return {}; }
    // Kinds that make this one fail while they are recognised or active.
    virtual GestureKindList GetExcludingKinds() const { return {}; }
    // Kinds this one makes fail while it is recognised or active.
    virtual GestureKindList GetBlockedKinds() const { return {}; }
    // Kinds that may stay active when this one fires.
    virtual GestureKindList GetSimultaneousKinds() const { return {}; }
    virtual void OnTouch(const SLowLevelContact& contact) = 0;
    virtual void OnTime(uint32_t now) {}
    // Back to the initial values.
    virtual void Reset() = 0;
    // Reports a recognised gesture (state 1 only).
    virtual void Fire() = 0;
    // State 0 or 1 becomes failed; other states stay.
    virtual void Fail();
    // Ends an active gesture with a cancel report.
    virtual void Cancel() = 0;

    int32_t GetKind() const { return m_kind; }
    int32_t GetState() const { return m_state; }
    bool IsDiscrete() const { return m_discrete; }
    int32_t GetContext() const { return m_context; }
    // Fired, ended, cancelled or failed.
    bool IsFinished() const;
    // Began or changed.
    bool IsActive() const { return m_state == RECOGNIZER_BEGAN || m_state == RECOGNIZER_CHANGED; }
    // States 1 to 5.
    bool IsRecognizedOrActive() const { return m_state >= RECOGNIZER_RECOGNIZED && m_state <= RECOGNIZER_ENDED; }

protected:
    IHighInputEventsListener* Handler() const { return m_handler.get(); }
    // A one-shot gesture fires: the record (its position set) gets the
    // kind and the fired state and goes to the handler.
    void FireEvent(SGestureEvent& record);
    // The shared rule for one followed touch: the first touch after a reset
    // is followed; a record of another touch fails the recogniser (states 0
    // and 1) or cancels it (other states). Answers whether the record is of
    // the followed touch.
    bool FollowTouch(const SLowLevelContact& contact);
    void ReleaseTouch() { m_touch = kNoTouch; }
    bool HasTouch() const { return m_touch != kNoTouch; }

    static constexpr int64_t kNoTouch = INT64_MIN;

    int32_t m_kind = -1;
    int32_t m_state = RECOGNIZER_POSSIBLE;
    bool m_discrete = false;
    int32_t m_context = 0;
    int64_t m_touch = kNoTouch;

private:
    std::shared_ptr<IHighInputEventsListener> m_handler;
};

// The recogniser of a kind (0 to 10 built in; other kinds from the table of
// registered factories), reporting to the handler with the context; empty
// for an unknown kind.
std::shared_ptr<IGestureRecognizer> CreateGestureRecognizer(int32_t kind, int32_t context,
                                                            const std::shared_ptr<IHighInputEventsListener>& handler);

using GestureRecognizerFactory = std::function<std::shared_ptr<IGestureRecognizer>(
    int32_t context, const std::shared_ptr<IHighInputEventsListener>&)>;
// Adds a factory for a kind above the built-in ones (nothing registers one
// in the game itself).
void RegisterGestureRecognizerFactory(int32_t kind, GestureRecognizerFactory factory);

// The platform's dots per inch over 2.54, taken once per process (96 dots
// per inch when no source answers).
float GetPixelsPerCentimetre();

} // namespace Orvex
