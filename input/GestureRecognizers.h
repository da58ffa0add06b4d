// The built-in gesture recognisers, one per gesture kind: tap, drag, grab,
// pinch, rotation, first touch, flick, long press, press, simple touch and
// four-finger tap. Continuous ones own the record they report (its address
// goes with every report); one-shot ones build their record when they fire.
#pragma once

#include "input/GestureRecognizer.h"
#include "platform/windows/GestureEventInfo.h"

#include <array>

namespace Orvex {

// Tap (kind 0): down and up within 0.4 cm and 600 ms.
class CTapGestureRecognizer final : public IGestureRecognizer {
public:
    CTapGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

private:
    vec2 m_start;
    uint32_t m_startTime = 0;
};

// Drag (kind 1): a touch moving more than 0.1 cm within 1000 ms.
class CDragGestureRecognizer final : public IGestureRecognizer {
public:
    CDragGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetKindsToFail() const override;
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;
    const vec2& GetStartPosition() const { return m_start; }
    const SDragGestureEventInfo& GetRecord() const { return m_record; }

private:
    // Position and movement from the contact; a changed or ended report
    // with the change from the last reported position.
    void Follow(const SLowLevelContact& contact);
    void ReportMove(const SLowLevelContact& contact, int32_t state);

    SDragGestureEventInfo m_record;
    vec2 m_start;
    uint32_t m_startTime = 0;
};

// Grab (kind 2): a tap picks the object up, drags carry it, a further tap
// puts it down. Built from an inner tap and an inner drag that report to
// nobody.
class CGrabGestureRecognizer final : public IGestureRecognizer {
public:
    CGrabGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetBlockedKinds() const override;
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;
    const SGrabGestureEventInfo& GetRecord() const { return m_record; }

private:
    void WhileHeld(const SLowLevelContact& contact);
    // Reports with the state and phase; after an end, a handler that set
    // keep raised keeps the grab going.
    void Report(int32_t state, int32_t phase);

    SGrabGestureEventInfo m_record;
    CTapGestureRecognizer m_tap;
    CDragGestureRecognizer m_drag;
};

// Pinch (kind 3) and rotation (kind 4): two touches whose distance or
// angle changes beyond a threshold.
class CTwoTouchGestureRecognizer : public IGestureRecognizer {
public:
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

protected:
    struct STouch {
        int64_t id = kNoTouch;
        vec2 start;
        vec2 current;
        uint32_t startTime = 0;
    };

    CTwoTouchGestureRecognizer(int32_t kind, int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    // Whether the touches moved enough (both apart by 1 unit or more).
    virtual bool PassesThreshold() const = 0;
    // The record's own values at the start (the start positions are the
    // current ones by then).
    virtual void BeginValues() = 0;
    // States 3 and 4: the record's values from the current positions; false
    // when the gesture must be cancelled instead.
    virtual bool UpdateValues() = 0;
    virtual SGestureEvent& Record() = 0;
    virtual void ResetRecord() = 0;

    vec2 StartVector() const;
    vec2 CurrentVector() const;
    void ReportActive(int32_t state);

    std::array<STouch, 2> m_touches;
};

class CPinchGestureRecognizer final : public CTwoTouchGestureRecognizer {
public:
    CPinchGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetSimultaneousKinds() const override;
    const SZoomGestureEventInfo& GetRecord() const { return m_record; }

private:
    bool PassesThreshold() const override;
    void BeginValues() override;
    bool UpdateValues() override;
    SGestureEvent& Record() override { return m_record; }
    void ResetRecord() override { m_record = SZoomGestureEventInfo{}; }

    SZoomGestureEventInfo m_record;
};

class CRotationGestureRecognizer final : public CTwoTouchGestureRecognizer {
public:
    CRotationGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetSimultaneousKinds() const override;
    const SRotateGestureEventInfo& GetRecord() const { return m_record; }

private:
    bool PassesThreshold() const override;
    void BeginValues() override;
    bool UpdateValues() override;
    SGestureEvent& Record() override { return m_record; }
    void ResetRecord() override { m_record = SRotateGestureEventInfo{}; }

    SRotateGestureEventInfo m_record;
};

// First touch (kind 5): the first touch that begins, wherever it is.
class CFirstTouchGestureRecognizer final : public IGestureRecognizer {
public:
    CFirstTouchGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    void OnTouch(const SLowLevelContact& contact) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override {}

private:
    vec2 m_position;
};

// Flick (kind 6): a quick straight stroke longer than 0.2 cm within
// 1000 ms; fires with its velocity.
class CFlickGestureRecognizer final : public IGestureRecognizer {
public:
    CFlickGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetKindsToFail() const override;
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

private:
    void Move(const SLowLevelContact& contact);

    vec2 m_start;
    uint32_t m_startTime = 0;
    bool m_moving = false;
    vec2 m_moveStart;
    uint32_t m_moveStartTime = 0;
    float m_direction = 0.0f;
    vec2 m_velocity;
};

// Long press (kind 7, held 300 ms) and press (kind 8, at once): a touch
// that stays within 0.5 cm.
class CHoldGestureRecognizer : public IGestureRecognizer {
public:
    void OnTouch(const SLowLevelContact& contact) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

protected:
    CHoldGestureRecognizer(int32_t kind, int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    bool BeyondTolerance(const vec2& position) const;

    SGestureEvent m_record;
    vec2 m_start;
    uint32_t m_startTime = 0;
};

class CLongPressGestureRecognizer final : public CHoldGestureRecognizer {
public:
    CLongPressGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetKindsToFail() const override;
    void OnTime(uint32_t now) override;
};

class CPressGestureRecognizer final : public CHoldGestureRecognizer {
public:
    CPressGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
};

// Simple touch (kind 9): every touch, from down to up, without thresholds.
class CSimpleTouchGestureRecognizer final : public IGestureRecognizer {
public:
    CSimpleTouchGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    GestureKindList GetSimultaneousKinds() const override;
    void OnTouch(const SLowLevelContact& contact) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

private:
    SGestureEvent m_record;
    vec2 m_start;
};

// Four-finger tap (kind 10): four touches down and the first one up within
// the tap's limits.
class CTapFourGestureRecognizer final : public IGestureRecognizer {
public:
    CTapFourGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler);
    void OnTouch(const SLowLevelContact& contact) override;
    void OnTime(uint32_t now) override;
    void Reset() override;
    void Fire() override;
    void Cancel() override;

private:
    struct SSlot {
        int64_t id = kNoTouch;
        vec2 start;
        uint32_t startTime = 0;
    };
    std::array<SSlot, 4> m_slots;
};

} // namespace Orvex
