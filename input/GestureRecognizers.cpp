/*
 * Turns touch records into gestures with small state machines, one class per gesture kind and
 * shared bases for two-finger and holding gestures. OnTouch and OnTime bring a recogniser from
 * possible to recognised or failed, but do not report a gesture's start. Fire, called from
 * outside, makes the first report; continuous kinds then report changes and the end from OnTouch.
 * The state is set before the handler is called, so a handler that calls back meets the new state.
 * Reset readies a recogniser for another sequence.
 */
#include "input/GestureRecognizers.h"

#include "core/rtti/Geometry.h"
#include "input/WidgetsInputManager.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>

namespace Orvex {
namespace GestureRecognizersFile {
namespace {

// Limits in centimetres become position units through Centimetres. At 96 dots per inch a
// centimetre is about 37.8 units, so a tap may wander about 15.1 units and a drag needs more than
// about 3.8. These limits are compared with a strict "more than": a touch exactly on a limit has
// not passed it.
constexpr float kTapDistanceCm = 0.4f;
constexpr int64_t kTapTimeMs = 600;
constexpr float kDragDistanceCm = 0.1f;
constexpr int64_t kDragTimeMs = 1000;
constexpr float kPinchDistanceCm = 0.1f;
constexpr float kRotationThreshold = 10.0f * std::numbers::pi_v<float> / 180.0f;
constexpr int64_t kTwoTouchTimeMs = 1000;
constexpr float kFlickDistanceCm = 0.2f;
constexpr int64_t kFlickTimeMs = 1000;
// About 30 degrees in radians: how far a stroke may turn from its first measured direction and
// still be a flick.
constexpr float kFlickTolerance = 0.5236f;
constexpr int64_t kLongPressMs = 300;
constexpr float kHoldToleranceCm = 0.5f;
// Two touches closer than this are one point to pinch and rotation.
constexpr float kMinimumSpan = 1.0f;

// The kind getters return spans that point into these arrays without copying them. The arrays must
// therefore live as long as the program; a local array in a getter would leave its caller with a
// dangling span.
constexpr int32_t kDragKindsToFail[] = {GESTURE_TAP, GESTURE_LONG_PRESS, GESTURE_PRESS};
constexpr int32_t kGrabBlocked[] = {GESTURE_TAP};
constexpr int32_t kPinchSimultaneous[] = {GESTURE_ROTATION};
constexpr int32_t kRotationSimultaneous[] = {GESTURE_PINCH};
constexpr int32_t kTapToFail[] = {GESTURE_TAP};
constexpr int32_t kSimpleTouchSimultaneous[] = {GESTURE_TAP,         GESTURE_DRAG,  GESTURE_GRAB,
                                                GESTURE_FIRST_TOUCH, GESTURE_FLICK, GESTURE_LONG_PRESS};

float Centimetres(float cm) { return cm * GetPixelsPerCentimetre(); }

// More than limit milliseconds from start to now (a clock that went back
// counts as no time).
bool MoreThan(uint32_t now, uint32_t start, int64_t limit) {
    // Both times are widened to signed 64 bits before the subtraction. With now 100 and start 200
    // the result is -100, which is below the limit; in unsigned 32 bits it would be over four
    // thousand million and pass every limit.
    return static_cast<int64_t>(now) - static_cast<int64_t>(start) > limit;
}

vec2 Minus(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }

vec2 Midpoint(const vec2& a, const vec2& b) { return vec2{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

float Length(const vec2& v) { return PointDistance(vec2{}, v); }

// The angle of a vector with y pointing down, in 0 .. 2 pi.
float UpAngle(const vec2& v) {
    // Positions grow downwards, so y is negated to count angles anticlockwise as seen on the
    // screen. The vector (0, -10) points up and gives about 1.57; (0, 10) gives -1.57 at first,
    // which becomes about 4.71.
    float angle = std::atan2(-v.y, v.x);
    if (angle < 0.0f)
        angle += 2.0f * std::numbers::pi_v<float>;
    return angle;
}

// The difference of two directions, brought into -pi .. pi.
float DirectionDifference(float a, float b) {
    constexpr float pi = std::numbers::pi_v<float>;
    // The remainder brings the difference within one full turn, and the step after it picks the
    // shorter way round. For 3.1 and -3.1 the raw difference is 6.2, which becomes about -0.08:
    // the two directions are nearly the same.
    float d = std::fmod(a - b, 2.0f * pi);
    if (d > pi)
        d -= 2.0f * pi;
    else if (d < -pi)
        d += 2.0f * pi;
    return d;
}

bool Ignored(int32_t state, std::initializer_list<int32_t> states) {
    for (int32_t s : states) {
        if (s == state)
            return true;
    }
    return false;
}

using ReportOperation = void (IHighInputEventsListener::*)(int32_t, SGestureEvent&);

// The recognisers inside a grab are made without a handler. They run through their states as usual
// and report nothing, which is why an empty handler is accepted here.
void Send(IHighInputEventsListener* handler, ReportOperation operation, int32_t context, SGestureEvent& record) {
    if (handler)
        (handler->*operation)(context, record);
}

// One record of a touch that must come up within the tap's limits, and the
// state after it: down sets the start; a move beyond the limits fails;
// coming up within them recognises (when the gesture is complete by then),
// beyond them fails; a cancel fails.
int32_t TapStep(int32_t state, const SLowLevelContact& contact, vec2& start, uint32_t& startTime, bool complete) {
    const bool pending = state == RECOGNIZER_POSSIBLE || state == RECOGNIZER_RECOGNIZED;
    // Only a pending recogniser can fail. In any other state the "failed" result is the state it
    // already has, so a late record cannot overwrite how the gesture ended.
    const int32_t failed = pending ? RECOGNIZER_FAILED : state;
    // Measures against the start that the caller passes in, so each finger of a four-finger tap is
    // held to its own start. A touch lifted after exactly 600 ms still passes; one lifted after
    // 601 ms does not.
    const auto beyond = [&] {
        return PointDistance(start, contact.position) > Centimetres(kTapDistanceCm) ||
               MoreThan(contact.time, startTime, kTapTimeMs);
    };
    switch (contact.phase) {
    case CONTACT_BEGAN:
        start = contact.position;
        startTime = contact.time;
        return state;
    case CONTACT_MOVED:
        // Moves count only while the state is possible. Once one finger of a four-finger tap has
        // come up and the tap is recognised, the others may drift without undoing it.
        return state == RECOGNIZER_POSSIBLE && beyond() ? failed : state;
    case CONTACT_ENDED:
        if (state != RECOGNIZER_POSSIBLE)
            return state;
        // The limits are checked again on the way up, because a touch may lift late or far away
        // without a move record in between.
        return !complete || beyond() ? failed : RECOGNIZER_RECOGNIZED;
    default:
        return failed;
    }
}

std::map<int32_t, GestureRecognizerFactory>& Factories() {
    // Being local to the function, the map is built on first use. A factory can thus be registered
    // even while other files' static objects are still being constructed.
    static std::map<int32_t, GestureRecognizerFactory> factories;
    return factories;
}

} // namespace
} // namespace GestureRecognizersFile

using namespace GestureRecognizersFile;

// --- base -------------------------------------------------------------------------------------------

IGestureRecognizer::IGestureRecognizer(int32_t kind, bool discrete, int32_t context,
                                       std::shared_ptr<IHighInputEventsListener> handler)
    : m_kind(kind), m_discrete(discrete), m_context(context), m_handler(std::move(handler)) {}

IGestureRecognizer::~IGestureRecognizer() = default;

void IGestureRecognizer::Fail() {
    if (m_state == RECOGNIZER_POSSIBLE || m_state == RECOGNIZER_RECOGNIZED)
        m_state = RECOGNIZER_FAILED;
}

bool IGestureRecognizer::IsFinished() const {
    return m_state == RECOGNIZER_FIRED || m_state == RECOGNIZER_ENDED || m_state == RECOGNIZER_CANCELLED ||
           m_state == RECOGNIZER_FAILED;
}

// Only the common fields are written here. A longer record, such as the one in which a flick has
// stored its velocity, reaches the handler through the base reference with its own fields
// untouched.
void IGestureRecognizer::FireEvent(SGestureEvent& record) {
    m_state = RECOGNIZER_FIRED;
    record.source = 0;
    record.kind = m_kind;
    record.state = GESTURESTATE_FIRED;
    record.reserved = 0;
    if (m_handler)
        m_handler->OnGestureEvent(m_context, record);
}

bool IGestureRecognizer::FollowTouch(const SLowLevelContact& contact) {
    // The first record after a reset claims its touch, whatever its phase. The claim outlasts the
    // touch until ReleaseTouch, so a new finger counts as a foreign touch even after the first has
    // lifted.
    if (m_touch == kNoTouch)
        m_touch = contact.touchId;
    if (m_touch == contact.touchId)
        return true;
    if (m_state == RECOGNIZER_POSSIBLE || m_state == RECOGNIZER_RECOGNIZED)
        Fail();
    else
        Cancel();
    return false;
}

std::shared_ptr<IGestureRecognizer> CreateGestureRecognizer(int32_t kind, int32_t context,
                                                            const std::shared_ptr<IHighInputEventsListener>& handler) {
    switch (kind) {
    case GESTURE_TAP:
        return std::make_shared<CTapGestureRecognizer>(context, handler);
    case GESTURE_DRAG:
        return std::make_shared<CDragGestureRecognizer>(context, handler);
    case GESTURE_GRAB:
        return std::make_shared<CGrabGestureRecognizer>(context, handler);
    case GESTURE_PINCH:
        return std::make_shared<CPinchGestureRecognizer>(context, handler);
    case GESTURE_ROTATION:
        return std::make_shared<CRotationGestureRecognizer>(context, handler);
    case GESTURE_FIRST_TOUCH:
        return std::make_shared<CFirstTouchGestureRecognizer>(context, handler);
    case GESTURE_FLICK:
        return std::make_shared<CFlickGestureRecognizer>(context, handler);
    case GESTURE_LONG_PRESS:
        return std::make_shared<CLongPressGestureRecognizer>(context, handler);
    case GESTURE_PRESS:
        return std::make_shared<CPressGestureRecognizer>(context, handler);
    case GESTURE_SIMPLE_TOUCH:
        return std::make_shared<CSimpleTouchGestureRecognizer>(context, handler);
    case GESTURE_FOUR_FINGER_TAP:
        return std::make_shared<CTapFourGestureRecognizer>(context, handler);
    default:
        break;
    }
    // The table is asked only after the built-in kinds, so a factory registered under a built-in
    // number is never reached. An empty factory counts like a missing one.
    auto it = Factories().find(kind);
    if (it == Factories().end() || !it->second)
        return nullptr;
    return it->second(context, handler);
}

void RegisterGestureRecognizerFactory(int32_t kind, GestureRecognizerFactory factory) {
    // A second registration for the same kind replaces the first.
    Factories()[kind] = std::move(factory);
}

// --- tap --------------------------------------------------------------------------------------------

CTapGestureRecognizer::CTapGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_TAP, true, context, std::move(handler)) {
    Reset();
}

void CTapGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    ReleaseTouch();
    m_startTime = 0;
    m_start = vec2{};
}

void CTapGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    // The recognised state is not skipped. Until Fire is called, a record of another touch still
    // fails the tap through FollowTouch, and a cancel record of its own touch fails it through
    // TapStep.
    if (Ignored(m_state, {RECOGNIZER_FIRED, RECOGNIZER_CANCELLED, RECOGNIZER_FAILED}) || !FollowTouch(contact))
        return;
    m_state = TapStep(m_state, contact, m_start, m_startTime, true);
}

void CTapGestureRecognizer::OnTime(uint32_t now) {
    if (m_state == RECOGNIZER_POSSIBLE && MoreThan(now, m_startTime, kTapTimeMs))
        Fail();
}

void CTapGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    m_state = RECOGNIZER_FIRED;
    // The position reported is where the touch came down, not where it lifted, so a slight slip
    // does not move the tap onto a neighbouring target.
    if (IHighInputEventsListener* handler = Handler())
        handler->OnGesture(m_context, m_start);
}

void CTapGestureRecognizer::Cancel() { m_state = RECOGNIZER_FAILED; }

// --- four-finger tap ----------------------------------------------------------------------------

CTapFourGestureRecognizer::CTapFourGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_FOUR_FINGER_TAP, true, context, std::move(handler)) {
    Reset();
}

void CTapFourGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_slots = {};
}

void CTapFourGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (m_state == RECOGNIZER_FIRED || m_state == RECOGNIZER_FAILED)
        return;
    SSlot* slot = nullptr;
    // Slots are filled in order and keep their touch id after the finger has lifted, so a used
    // last slot proves that all of them are used. A further touch then finds neither its own slot
    // nor a free one and fails the gesture.
    for (SSlot& candidate : m_slots) {
        if (candidate.id == contact.touchId || candidate.id == kNoTouch) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        Fail();
        return;
    }
    slot->id = contact.touchId;
    // The first touch up ends the gesture: all four must be down by then.
    m_state = TapStep(m_state, contact, slot->start, slot->startTime, m_slots.back().id != kNoTouch);
}

void CTapFourGestureRecognizer::OnTime(uint32_t now) {
    if (m_state != RECOGNIZER_POSSIBLE)
        return;
    for (const SSlot& slot : m_slots) {
        if (MoreThan(now, slot.startTime, kTapTimeMs)) {
            Fail();
            return;
        }
    }
}

void CTapFourGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    SGestureEventInfo record;
    record.position = m_slots[0].start;
    FireEvent(record);
}

void CTapFourGestureRecognizer::Cancel() { m_state = RECOGNIZER_FAILED; }

// --- first touch ------------------------------------------------------------------------------------

CFirstTouchGestureRecognizer::CFirstTouchGestureRecognizer(int32_t context,
                                                           std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_FIRST_TOUCH, true, context, std::move(handler)) {
    Reset();
}

void CFirstTouchGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_position = vec2{};
}

void CFirstTouchGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    // No touch is followed here. The first record of a touch coming down decides the position, and
    // later records of the same or other touches change nothing.
    if (m_state != RECOGNIZER_POSSIBLE || contact.phase != CONTACT_BEGAN)
        return;
    m_position = contact.position;
    m_state = RECOGNIZER_RECOGNIZED;
}

void CFirstTouchGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    SGestureEventInfo record;
    record.position = m_position;
    FireEvent(record);
}

// --- flick --------------------------------------------------------------------------------------------

CFlickGestureRecognizer::CFlickGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_FLICK, true, context, std::move(handler)) {
    Reset();
}

// The tap goes first because the two overlap. A stroke of 0.3 cm lifted in time is past the
// flick's 0.2 cm but within the tap's 0.4 cm, so both are recognised; the tap fires and the flick
// gives way.
GestureKindList CFlickGestureRecognizer::GetKindsToFail() const { return kTapToFail; }

void CFlickGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    ReleaseTouch();
    m_start = m_moveStart = m_velocity = vec2{};
    m_startTime = m_moveStartTime = 0;
    m_moving = false;
    m_direction = 0.0f;
}

void CFlickGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    // A recognised flick skips further records before FollowTouch is asked, so another touch can
    // no longer fail it while it waits to fire.
    if (Ignored(m_state, {RECOGNIZER_RECOGNIZED, RECOGNIZER_FIRED, RECOGNIZER_FAILED}) || !FollowTouch(contact))
        return;
    switch (contact.phase) {
    case CONTACT_BEGAN:
        m_start = contact.position;
        m_startTime = contact.time;
        break;
    case CONTACT_MOVED:
        if (m_state == RECOGNIZER_POSSIBLE)
            Move(contact);
        break;
    case CONTACT_ENDED:
        if (m_state != RECOGNIZER_POSSIBLE)
            break;
        // A lift without enough movement is no flick, even when it comes in time: m_moving is set
        // only after the stroke has passed the flick distance.
        if (MoreThan(contact.time, m_startTime, kFlickTimeMs) || !m_moving) {
            Fail();
            break;
        }
        {
            const float t =
                static_cast<float>(static_cast<int64_t>(contact.time) - static_cast<int64_t>(m_moveStartTime)) /
                1000.0f;
            // The velocity is in position units per second, counted from the point where the
            // stroke passed the flick distance. A further 120 units in 200 ms give 600. When both
            // records carry the same millisecond the velocity is zero, which avoids a division by
            // zero.
            const vec2 path = Minus(contact.position, m_moveStart);
            m_velocity = std::fabs(t) < 0.001f ? vec2{} : vec2{path.x / t, path.y / t};
        }
        m_state = RECOGNIZER_RECOGNIZED;
        break;
    default:
        Fail();
        break;
    }
}

void CFlickGestureRecognizer::Move(const SLowLevelContact& contact) {
    if (MoreThan(contact.time, m_startTime, kFlickTimeMs)) {
        Fail();
        return;
    }
    const vec2 path = Minus(contact.position, m_start);
    // A stroke back onto its start has no direction to compare.
    if (path.x == 0.0f && path.y == 0.0f)
        return;
    // The arguments are x, then y, so the angle is counted from the y axis. Only differences
    // between such angles are used, so it does not matter where zero lies, as long as both sides
    // are computed alike.
    const float direction = std::atan2(path.x, path.y);
    if (!m_moving) {
        // The reference direction is taken once, here, and not updated afterwards. A stroke that
        // bends slowly therefore fails as soon as its whole path from the start has turned too
        // far, even if no single move turns much.
        if (Length(path) > Centimetres(kFlickDistanceCm)) {
            m_moving = true;
            m_moveStart = contact.position;
            m_moveStartTime = contact.time;
            m_direction = direction;
        }
        return;
    }
    // Directions are compared across the half-turn where atan2 jumps, so a
    // stroke along it does not fail by a hair's sideways wobble.
    if (std::fabs(DirectionDifference(direction, m_direction)) > kFlickTolerance)
        Fail();
}

void CFlickGestureRecognizer::OnTime(uint32_t now) {
    // The start time is 0 until a touch comes down. Without the check for a touch, the clock alone
    // would fail a recogniser that has not seen one.
    if (HasTouch() && m_state == RECOGNIZER_POSSIBLE && MoreThan(now, m_startTime, kFlickTimeMs))
        Fail();
}

void CFlickGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    SFlickGestureEventInfo record;
    record.position = m_start;
    record.velocity = m_velocity;
    FireEvent(record);
}

void CFlickGestureRecognizer::Cancel() { m_state = RECOGNIZER_FAILED; }

// --- drag -----------------------------------------------------------------------------------------------

CDragGestureRecognizer::CDragGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_DRAG, false, context, std::move(handler)) {
    Reset();
}

GestureKindList CDragGestureRecognizer::GetKindsToFail() const { return kDragKindsToFail; }

void CDragGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_record = SDragGestureEventInfo{};
    // This state in the record marks that no touch has come down yet. OnTime fails the drag for
    // slowness only after a touch has changed it to touched, since before that the start time of 0
    // means nothing.
    m_record.state = GESTURESTATE_CANCELLED;
    m_start = vec2{};
    m_startTime = 0;
    ReleaseTouch();
}

void CDragGestureRecognizer::Follow(const SLowLevelContact& contact) {
    m_record.position = contact.position;
    m_record.movement = contact.velocity;
}

void CDragGestureRecognizer::ReportMove(const SLowLevelContact& contact, int32_t state) {
    m_state = state;
    m_record.state = state;
    // The change must be taken before Follow overwrites the last position. From (10, 10) to (13,
    // 10) it is (3, 0); in the other order it would be zero.
    m_record.change = Minus(contact.position, m_record.position);
    Follow(contact);
    Send(Handler(),
         state == RECOGNIZER_ENDED ? &IHighInputEventsListener::OnGestureEnded
                                   : &IHighInputEventsListener::OnGestureChanged,
         m_context, m_record);
}

void CDragGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (Ignored(m_state, {RECOGNIZER_ENDED, RECOGNIZER_CANCELLED, RECOGNIZER_FAILED}) || !FollowTouch(contact))
        return;
    const bool active = IsActive();
    switch (contact.phase) {
    case CONTACT_BEGAN:
        m_record.state = GESTURESTATE_TOUCHED;
        m_state = RECOGNIZER_POSSIBLE;
        m_record.position = m_start = contact.position;
        m_record.movement = vec2{};
        m_startTime = contact.time;
        break;
    case CONTACT_MOVED:
        if (m_state == RECOGNIZER_POSSIBLE) {
            Follow(contact);
            if (MoreThan(contact.time, m_startTime, kDragTimeMs))
                Fail();
            if (PointDistance(m_start, contact.position) > Centimetres(kDragDistanceCm))
                m_state = RECOGNIZER_RECOGNIZED;
        } else if (m_state == RECOGNIZER_RECOGNIZED) {
            // While the drag waits for other kinds to fail, nothing is reported, but the position
            // is kept up to date so that Fire can catch up with the pointer.
            Follow(contact);
        } else if (active) {
            ReportMove(contact, RECOGNIZER_CHANGED);
        }
        break;
    case CONTACT_ENDED:
        // A drag that was recognised but never fired ends as failed, without a report: the handler
        // is told of an end only when it was told of a beginning.
        if (active)
            ReportMove(contact, RECOGNIZER_ENDED);
        else
            Fail();
        break;
    default:
        if (active)
            Cancel();
        else
            Fail();
        break;
    }
}

void CDragGestureRecognizer::OnTime(uint32_t now) {
    if (m_state == RECOGNIZER_POSSIBLE && m_record.state == GESTURESTATE_TOUCHED &&
        MoreThan(now, m_startTime, kDragTimeMs))
        Fail();
}

void CDragGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    // The current position and velocity are saved first, because the record is about to be rewound
    // to the start. A drag from (100, 100) that fires with the pointer at (106, 100) reports a
    // beginning at (100, 100) and then a change of (6, 0). The reported changes thus add up to the
    // whole path.
    const vec2 current = m_record.position;
    const vec2 movement = m_record.movement;
    m_state = m_record.state = RECOGNIZER_BEGAN;
    m_record.position = m_start;
    m_record.change = m_record.movement = vec2{};
    Send(Handler(), &IHighInputEventsListener::OnGestureBegan, m_context, m_record);
    // The handler may cancel or reset the drag from inside its call. The state is therefore tested
    // again, and the catch-up report is sent only while the drag is still in the state set above.
    if (m_state != RECOGNIZER_BEGAN || current == m_start)
        return;
    m_state = m_record.state = RECOGNIZER_CHANGED;
    m_record.position = current;
    m_record.change = Minus(current, m_start);
    m_record.movement = movement;
    Send(Handler(), &IHighInputEventsListener::OnGestureChanged, m_context, m_record);
}

void CDragGestureRecognizer::Cancel() {
    // A pending drag has nothing to take back, so it stays as it is here; Fail is the call that
    // ends it.
    if (!IsActive())
        return;
    m_state = m_record.state = RECOGNIZER_CANCELLED;
    m_record.change = m_record.movement = vec2{};
    Send(Handler(), &IHighInputEventsListener::OnGestureCancelled, m_context, m_record);
}

// --- grab -----------------------------------------------------------------------------------------------

CGrabGestureRecognizer::CGrabGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_GRAB, false, context, std::move(handler)), m_tap(context, nullptr),
      m_drag(context, nullptr) {
    Reset();
}

GestureKindList CGrabGestureRecognizer::GetBlockedKinds() const { return kGrabBlocked; }

void CGrabGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_record = SGrabGestureEventInfo{};
    ReleaseTouch();
    // The inner tap and drag belong to the same sequence and must start afresh with the grab, or
    // an old result of theirs would decide the next one.
    m_tap.Reset();
    m_drag.Reset();
}

// A grab spans several touches. A first tap makes it recognised, and Fire begins it with no finger
// down. After that each new touch goes to WhileHeld, where a drag moves the held object and a tap
// puts it down. A second finger while one is followed fails or cancels the grab through
// FollowTouch.
void CGrabGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (Ignored(m_state, {RECOGNIZER_ENDED, RECOGNIZER_CANCELLED, RECOGNIZER_FAILED}))
        return;
    const bool lifted = contact.phase == CONTACT_ENDED || contact.phase == CONTACT_CANCELLED;
    // Between recognition and Fire, touches are not interpreted. Only a lift is noted, so that the
    // next touch can be followed once the grab has begun.
    if (m_state == RECOGNIZER_RECOGNIZED || m_state == RECOGNIZER_FIRED) {
        if (lifted)
            ReleaseTouch();
        return;
    }
    if (!FollowTouch(contact))
        return;
    if (m_state == RECOGNIZER_POSSIBLE) {
        m_tap.OnTouch(contact);
        if (m_tap.GetState() == RECOGNIZER_RECOGNIZED) {
            m_record.change = vec2{};
            m_record.position = contact.position;
            m_state = m_record.state = RECOGNIZER_RECOGNIZED;
            // The inner tap has done its work of starting the grab. It is cleared so that it can
            // recognise the later tap that ends it.
            m_tap.Reset();
        } else if (m_tap.GetState() == RECOGNIZER_FAILED || m_tap.GetState() == RECOGNIZER_CANCELLED) {
            Fail();
        }
    } else if (IsActive()) {
        WhileHeld(contact);
    }
    // Each new touch becomes the followed one.
    if (lifted)
        ReleaseTouch();
}

// Each touch on a held object runs through the inner tap and drag together, and their states
// decide what is reported. Both are cleared when the touch comes down, since they may still hold
// the result of the touch before.
void CGrabGestureRecognizer::WhileHeld(const SLowLevelContact& contact) {
    if (contact.phase == CONTACT_BEGAN) {
        m_tap.Reset();
        m_drag.Reset();
    }
    m_tap.OnTouch(contact);
    m_drag.OnTouch(contact);
    const auto follow = [&] {
        m_record.change = Minus(contact.position, m_record.position);
        m_record.position = contact.position;
    };
    switch (m_drag.GetState()) {
    case RECOGNIZER_RECOGNIZED:
        // The drag is recognised from 0.1 cm, while the tap tolerates 0.4 cm or 600 ms. Waiting
        // for the tap to fail keeps a slightly shaky tap from moving the object; until then the
        // touch may still be either.
        if (m_tap.GetState() == RECOGNIZER_FAILED) {
            // Firing makes the inner drag active. Only then do its next records bring it to the
            // changed or ended state, which the other cases here pass on.
            m_drag.Fire();
            m_tap.Fail();
            // The position is set back to where the drag started, so the next change covers the
            // whole path. With a start at (50, 50), firing at (70, 50) and a next move to (75,
            // 50), that change is (25, 0).
            m_record.position = m_drag.GetStartPosition();
            Report(RECOGNIZER_CHANGED, 3);
            return;
        }
        break;
    case RECOGNIZER_CHANGED:
        follow();
        Report(RECOGNIZER_CHANGED, 4);
        return;
    case RECOGNIZER_ENDED:
        follow();
        Report(RECOGNIZER_ENDED, 5);
        return;
    case RECOGNIZER_CANCELLED:
        follow();
        Cancel();
        return;
    default:
        break;
    }
    // A tap while the object is held ends the grab at the place of the tap, with no movement and
    // phase 0. A touch that was too long for a tap and did not drag reports nothing, and the grab
    // goes on.
    if (m_tap.GetState() == RECOGNIZER_RECOGNIZED) {
        m_record.change = vec2{};
        m_record.position = contact.position;
        Report(RECOGNIZER_ENDED, 0);
        m_tap.Reset();
    }
}

void CGrabGestureRecognizer::Report(int32_t state, int32_t phase) {
    m_state = m_record.state = state;
    m_record.grabPhase = phase;
    // The handler answers through this field while it handles the end report. It is cleared before
    // each report so that an earlier answer cannot count for this one.
    m_record.keepRaised = false;
    if (state != RECOGNIZER_ENDED) {
        Send(Handler(), &IHighInputEventsListener::OnGestureChanged, m_context, m_record);
        return;
    }
    Send(Handler(), &IHighInputEventsListener::OnGestureEnded, m_context, m_record);
    // The handler keeps the object held: the grab goes on.
    if (m_record.keepRaised) {
        m_record.keepRaised = false;
        m_state = m_record.state = RECOGNIZER_CHANGED;
    }
}

void CGrabGestureRecognizer::OnTime(uint32_t now) { m_tap.OnTime(now); }

void CGrabGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    m_state = m_record.state = RECOGNIZER_BEGAN;
    m_record.keepRaised = false;
    Send(Handler(), &IHighInputEventsListener::OnGestureBegan, m_context, m_record);
}

void CGrabGestureRecognizer::Cancel() {
    if (!IsActive())
        return;
    m_state = m_record.state = RECOGNIZER_CANCELLED;
    m_record.keepRaised = false;
    Send(Handler(), &IHighInputEventsListener::OnGestureCancelled, m_context, m_record);
}

// --- pinch and rotation -------------------------------------------------------------------------------

CTwoTouchGestureRecognizer::CTwoTouchGestureRecognizer(int32_t kind, int32_t context,
                                                       std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(kind, false, context, std::move(handler)) {}

void CTwoTouchGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_touches = {};
    // The record is kept by the derived class, which is not yet built while this base's
    // constructor runs. Reset is therefore left to the constructors of the pinch and rotation
    // classes.
    ResetRecord();
}

vec2 CTwoTouchGestureRecognizer::StartVector() const { return Minus(m_touches[1].start, m_touches[0].start); }

vec2 CTwoTouchGestureRecognizer::CurrentVector() const { return Minus(m_touches[1].current, m_touches[0].current); }

void CTwoTouchGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (IsFinished())
        return;
    STouch* touch = nullptr;
    // The first two touches take the slots in order and keep them until a reset. A used second
    // slot thus means that both fingers have been seen.
    for (STouch& candidate : m_touches) {
        if (candidate.id == contact.touchId || candidate.id == kNoTouch) {
            touch = &candidate;
            break;
        }
    }
    if (!touch) {
        // A third touch.
        if (m_state == RECOGNIZER_POSSIBLE || m_state == RECOGNIZER_RECOGNIZED)
            Fail();
        else
            Cancel();
        return;
    }
    touch->id = contact.touchId;
    const bool second = m_touches[1].id != kNoTouch;
    switch (contact.phase) {
    case CONTACT_BEGAN:
        touch->start = touch->current = contact.position;
        touch->startTime = contact.time;
        m_state = RECOGNIZER_POSSIBLE;
        break;
    case CONTACT_MOVED:
        touch->current = contact.position;
        if (m_state == RECOGNIZER_POSSIBLE) {
            if (!second) {
                // A lone finger takes its start along as it moves. When the second one comes down,
                // the gesture is measured from where the first is then, not from where it first
                // touched.
                touch->start = contact.position;
                break;
            }
            if (Length(StartVector()) < kMinimumSpan || Length(CurrentVector()) < kMinimumSpan)
                Fail();
            else if (PassesThreshold())
                m_state = RECOGNIZER_RECOGNIZED;
            // The time runs from the second finger's touch, so resting one finger for long does
            // not use it up. A move that passes the threshold is recognised just before this test
            // and is not failed by it, even when it comes late.
            if (m_state == RECOGNIZER_POSSIBLE && MoreThan(contact.time, m_touches[1].startTime, kTwoTouchTimeMs))
                Fail();
        } else if (IsActive()) {
            ReportActive(RECOGNIZER_CHANGED);
        }
        break;
    case CONTACT_ENDED:
        if (IsActive()) {
            touch->current = contact.position;
            ReportActive(RECOGNIZER_ENDED);
        } else {
            Fail();
        }
        break;
    default:
        if (IsActive())
            Cancel();
        else
            Fail();
        break;
    }
}

void CTwoTouchGestureRecognizer::ReportActive(int32_t state) {
    SGestureEvent& record = Record();
    record.position = Midpoint(m_touches[0].current, m_touches[1].current);
    // The midpoint is already in the record when the values are computed, so a gesture cancelled
    // here, such as a pinch whose fingers have met, still reports its latest position.
    if (!UpdateValues()) {
        Cancel();
        return;
    }
    m_state = record.state = state;
    Send(Handler(),
         state == RECOGNIZER_ENDED ? &IHighInputEventsListener::OnGestureEnded
                                   : &IHighInputEventsListener::OnGestureChanged,
         m_context, record);
}

void CTwoTouchGestureRecognizer::OnTime(uint32_t now) {
    if (m_touches[1].id != kNoTouch && m_state == RECOGNIZER_POSSIBLE &&
        MoreThan(now, m_touches[1].startTime, kTwoTouchTimeMs))
        Fail();
}

void CTwoTouchGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    // The gesture starts again from the present finger positions, so the movement spent on
    // reaching the threshold does not show as a jump. A pinch that went from 100 to 105 units
    // apart begins with scale 1 at 105.
    for (STouch& touch : m_touches)
        touch.start = touch.current;
    SGestureEvent& record = Record();
    m_state = record.state = RECOGNIZER_BEGAN;
    record.position = Midpoint(m_touches[0].current, m_touches[1].current);
    BeginValues();
    Send(Handler(), &IHighInputEventsListener::OnGestureBegan, m_context, record);
}

void CTwoTouchGestureRecognizer::Cancel() {
    if (!IsActive())
        return;
    SGestureEvent& record = Record();
    m_state = record.state = RECOGNIZER_CANCELLED;
    Send(Handler(), &IHighInputEventsListener::OnGestureCancelled, m_context, record);
}

CPinchGestureRecognizer::CPinchGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : CTwoTouchGestureRecognizer(GESTURE_PINCH, context, std::move(handler)) {
    Reset();
}

GestureKindList CPinchGestureRecognizer::GetSimultaneousKinds() const { return kPinchSimultaneous; }

bool CPinchGestureRecognizer::PassesThreshold() const {
    // Spreading and closing count alike. At 96 dots per inch, fingers that start 100 units apart
    // must come closer than about 96.2 or go further apart than about 103.8.
    return std::fabs(Length(CurrentVector()) - Length(StartVector())) > Centimetres(kPinchDistanceCm);
}

void CPinchGestureRecognizer::BeginValues() {
    m_record.scale = 1.0f;
    m_record.scaleChange = 1.0f;
}

bool CPinchGestureRecognizer::UpdateValues() {
    const float current = Length(CurrentVector());
    if (current < kMinimumSpan)
        return false;
    const float start = Length(StartVector());
    // The last scale is kept to work out the step from it, while the scale itself refers to the
    // start of the gesture. With a start of 100 units, a last scale of 1.2 and a present span of
    // 150, the scale is 1.5 and the step 1.25.
    const float previous = m_record.scale;
    m_record.scale = start > 0.0f ? current / start : 1.0f;
    m_record.scaleChange = previous != 0.0f ? m_record.scale / previous : 1.0f;
    return true;
}

CRotationGestureRecognizer::CRotationGestureRecognizer(int32_t context,
                                                       std::shared_ptr<IHighInputEventsListener> handler)
    : CTwoTouchGestureRecognizer(GESTURE_ROTATION, context, std::move(handler)) {
    Reset();
}

GestureKindList CRotationGestureRecognizer::GetSimultaneousKinds() const { return kRotationSimultaneous; }

// For a start angle of 0.05 and a current one of 6.25 the plain difference is 6.2, but the real
// turn is about 0.08. That is below the threshold of about 0.17, so the gesture stays possible.
bool CRotationGestureRecognizer::PassesThreshold() const {
    // Compared across the full turn: two touches side by side do not rotate
    // by a hair's wobble above and below the horizontal.
    return std::fabs(DirectionDifference(UpAngle(CurrentVector()), UpAngle(StartVector()))) > kRotationThreshold;
}

void CRotationGestureRecognizer::BeginValues() {
    m_record.rotation = 0.0f;
    m_record.rotationChange = 0.0f;
}

bool CRotationGestureRecognizer::UpdateValues() {
    const float previous = m_record.rotation;
    m_record.rotation = UpAngle(StartVector()) - UpAngle(CurrentVector());
    m_record.rotationChange = m_record.rotation - previous;
    return true;
}

// --- long press and press -------------------------------------------------------------------------------

CHoldGestureRecognizer::CHoldGestureRecognizer(int32_t kind, int32_t context,
                                               std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(kind, false, context, std::move(handler)) {
    Reset();
}

void CHoldGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_record = SGestureEvent{};
    m_record.kind = m_kind;
    m_record.state = GESTURESTATE_CANCELLED;
    m_start = vec2{};
    m_startTime = 0;
    ReleaseTouch();
}

bool CHoldGestureRecognizer::BeyondTolerance(const vec2& position) const {
    return PointDistance(m_start, position) > Centimetres(kHoldToleranceCm);
}

// Serves both holding kinds, which differ only in when they are recognised: a press on touching
// down, a long press once its time has passed. Both allow the same small drift, and neither
// reports moves while it is held.
void CHoldGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (IsFinished() || !FollowTouch(contact))
        return;
    const bool pending = m_state == RECOGNIZER_POSSIBLE || m_state == RECOGNIZER_RECOGNIZED;
    switch (contact.phase) {
    case CONTACT_BEGAN:
        // A press is recognised as soon as the touch is down.
        m_state = m_record.state = m_kind == GESTURE_PRESS ? RECOGNIZER_RECOGNIZED : RECOGNIZER_POSSIBLE;
        m_record.position = m_start = contact.position;
        m_startTime = contact.time;
        break;
    case CONTACT_MOVED:
        m_record.position = contact.position;
        // The time is tested before the distance, and the distance test has the last word. A
        // record that comes late enough but too far away is recognised here and failed by the next
        // step.
        if (m_kind == GESTURE_LONG_PRESS && m_state == RECOGNIZER_POSSIBLE &&
            MoreThan(contact.time, m_startTime, kLongPressMs))
            m_state = RECOGNIZER_RECOGNIZED;
        if (BeyondTolerance(contact.position)) {
            if (m_state == RECOGNIZER_POSSIBLE || m_state == RECOGNIZER_RECOGNIZED)
                Fail();
            else
                Cancel();
        }
        break;
    case CONTACT_ENDED:
        m_record.position = contact.position;
        // A touch that lifts before Fire fails the gesture even when it was recognised, so the
        // handler gets no end without a beginning.
        if (pending) {
            Fail();
        } else if (BeyondTolerance(contact.position)) {
            Cancel();
        } else if (m_state == RECOGNIZER_BEGAN) {
            m_state = m_record.state = RECOGNIZER_ENDED;
            Send(Handler(), &IHighInputEventsListener::OnGestureEnded, m_context, m_record);
        }
        break;
    default:
        if (pending)
            Fail();
        else
            Cancel();
        break;
    }
}

void CHoldGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    m_state = m_record.state = RECOGNIZER_BEGAN;
    Send(Handler(), &IHighInputEventsListener::OnGestureBegan, m_context, m_record);
}

void CHoldGestureRecognizer::Cancel() {
    // Began is the only active state a hold reaches, since it never reports a change. Testing for
    // it alone is enough here.
    if (m_state != RECOGNIZER_BEGAN)
        return;
    m_state = m_record.state = RECOGNIZER_CANCELLED;
    Send(Handler(), &IHighInputEventsListener::OnGestureCancelled, m_context, m_record);
}

CLongPressGestureRecognizer::CLongPressGestureRecognizer(int32_t context,
                                                         std::shared_ptr<IHighInputEventsListener> handler)
    : CHoldGestureRecognizer(GESTURE_LONG_PRESS, context, std::move(handler)) {}

// A long press is recognised after 300 ms, but a tap in the same sequence stays possible up to 600
// ms. A finger that rests still therefore begins the long press only after the tap has failed;
// lifted after 400 ms, it gives a tap.
GestureKindList CLongPressGestureRecognizer::GetKindsToFail() const { return kTapToFail; }

void CLongPressGestureRecognizer::OnTime(uint32_t now) {
    // Recognises a resting finger, which may send no move records. The touch must be checked,
    // because with the start time still 0 the clock alone would recognise a press that nobody
    // made.
    if (m_state == RECOGNIZER_POSSIBLE && HasTouch() && MoreThan(now, m_startTime, kLongPressMs))
        m_state = RECOGNIZER_RECOGNIZED;
}

CPressGestureRecognizer::CPressGestureRecognizer(int32_t context, std::shared_ptr<IHighInputEventsListener> handler)
    : CHoldGestureRecognizer(GESTURE_PRESS, context, std::move(handler)) {}

// --- simple touch -----------------------------------------------------------------------------------------

CSimpleTouchGestureRecognizer::CSimpleTouchGestureRecognizer(int32_t context,
                                                             std::shared_ptr<IHighInputEventsListener> handler)
    : IGestureRecognizer(GESTURE_SIMPLE_TOUCH, false, context, std::move(handler)) {
    Reset();
}

GestureKindList CSimpleTouchGestureRecognizer::GetSimultaneousKinds() const { return kSimpleTouchSimultaneous; }

void CSimpleTouchGestureRecognizer::Reset() {
    m_state = RECOGNIZER_POSSIBLE;
    m_record = SGestureEvent{};
    m_record.kind = GESTURE_SIMPLE_TOUCH;
    m_record.state = GESTURESTATE_CANCELLED;
    m_start = vec2{};
    ReleaseTouch();
}

void CSimpleTouchGestureRecognizer::OnTouch(const SLowLevelContact& contact) {
    if (IsFinished() || !FollowTouch(contact))
        return;
    const bool active = IsActive();
    switch (contact.phase) {
    case CONTACT_BEGAN:
        // Touching down is enough to be recognised, with no distance or time to pass. The gesture
        // can thus fire at once and run alongside the kinds named in its simultaneous list.
        m_state = m_record.state = RECOGNIZER_RECOGNIZED;
        m_record.position = m_start = contact.position;
        break;
    case CONTACT_MOVED:
        m_record.position = contact.position;
        // Before Fire only the position is stored. Fire reports the start first and then uses the
        // stored position to catch up.
        if (active) {
            m_state = m_record.state = RECOGNIZER_CHANGED;
            Send(Handler(), &IHighInputEventsListener::OnGestureChanged, m_context, m_record);
        }
        break;
    case CONTACT_ENDED:
        if (active) {
            m_record.position = contact.position;
            m_state = m_record.state = RECOGNIZER_ENDED;
            Send(Handler(), &IHighInputEventsListener::OnGestureEnded, m_context, m_record);
        } else {
            // Reached when the touch lifts before Fire was called. The gesture fails silently,
            // because the handler has not heard of it.
            Fail();
        }
        break;
    default:
        if (active)
            Cancel();
        else
            Fail();
        break;
    }
}

void CSimpleTouchGestureRecognizer::Fire() {
    if (m_state != RECOGNIZER_RECOGNIZED)
        return;
    // The record is rewound to the start for the first report, so the present position is saved
    // before that. A touch that came down at (20, 20) and is now at (24, 20) reports a beginning
    // at the first point and a change at the second; one that has not moved reports only the
    // beginning.
    const vec2 current = m_record.position;
    m_state = m_record.state = RECOGNIZER_BEGAN;
    m_record.position = m_start;
    Send(Handler(), &IHighInputEventsListener::OnGestureBegan, m_context, m_record);
    // Tested again because the handler may have cancelled or reset the gesture during the call
    // above; a change must not follow a cancel.
    if (m_state != RECOGNIZER_BEGAN || current == m_start)
        return;
    m_state = m_record.state = RECOGNIZER_CHANGED;
    m_record.position = current;
    Send(Handler(), &IHighInputEventsListener::OnGestureChanged, m_context, m_record);
}

void CSimpleTouchGestureRecognizer::Cancel() {
    // Without this test a gesture that has already ended, or has not yet begun, would send the
    // handler a cancel that matches no beginning.
    if (!IsActive())
        return;
    m_state = m_record.state = RECOGNIZER_CANCELLED;
    Send(Handler(), &IHighInputEventsListener::OnGestureCancelled, m_context, m_record);
}

} // namespace Orvex
