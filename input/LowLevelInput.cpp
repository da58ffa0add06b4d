/*
 * Turns the platform's callbacks into input records and keeps them in order of arrival. The
 * callbacks build a record and hand it to PushEvent, which drops it while the queue is closed and
 * otherwise appends it, lets Emulate rewrite the tail of the list if the owner's mode asks for it,
 * and lets Merge fold the last two records. Deactivation closes the queue at once, while
 * activation only marks it and Reopen completes the step. The emulation state, the cheat flag and
 * the clock are function-local statics, so they outlive any single queue.
 */
#include "input/LowLevelInput.h"

#include "core/engine/Lorq.h"
#include "input/ILowLevelInputSource.h"
#include "input/NewInput.h"

#include <chrono>

namespace Orvex {
namespace LowLevelInputFile {
namespace {

// The touch emulation's state, shared by every queue of the process.
struct EmulationState {
    // Pointer moves become contact moves only while this is set; otherwise the emulation swallows
    // them.
    bool buttonHeld = false;
    // Set by a press with a modifier and cleared by the release. At most one of mirror and
    // parallel is set; offset is the way from the first contact to the second.
    bool mirror = false;
    bool parallel = false;
    vec2 offset;
};

EmulationState& Emulation() {
    static EmulationState state;
    return state;
}

bool& CheatProfileFlag() {
    static bool active = false;
    return active;
}

// Reflects a point through the centre: centre (400, 300) and position (300, 250) give (500, 350).
vec2 Mirrored(const vec2& centre, const vec2& position) {
    return vec2{2.0f * centre.x - position.x, 2.0f * centre.y - position.y};
}

SLowLevelInputEvent MakeEvent(int32_t type) {
    SLowLevelInputEvent event;
    event.type = type;
    return event;
}

using ClockFunction = uint32_t (*)();

ClockFunction& InputClock() {
    static ClockFunction clock = nullptr;
    return clock;
}

} // namespace
} // namespace LowLevelInputFile

using namespace LowLevelInputFile;

void SetInputClock(uint32_t (*clock)()) { InputClock() = clock; }

uint32_t GetInputTimeStamp() {
    if (ClockFunction clock = InputClock())
        return clock();
    using Clock = std::chrono::steady_clock;
    // The first call fixes the origin. The 32-bit count wraps after about 49.7 days, so stamps
    // must be compared by unsigned subtraction.
    static const Clock::time_point first = Clock::now();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first).count());
}

bool IsCheatProfileActive() { return CheatProfileFlag(); }

void SetCheatProfileActive(bool active) { CheatProfileFlag() = active; }

CLowLevelInput::CLowLevelInput(std::weak_ptr<CNewInput> owner) : m_owner(std::move(owner)) {}

CLowLevelInput::~CLowLevelInput() { m_events.clear(); }

// The owner holds the queue, so the queue refers back weakly; once the owner is gone, a source
// change does nothing here.
void CLowLevelInput::OnSourceChanged() {
    if (std::shared_ptr<CNewInput> owner = m_owner.lock())
        owner->BindSource();
}

void CLowLevelInput::PushKey(int32_t type, int32_t key, int32_t modifiers) {
    SLowLevelInputEvent event = MakeEvent(type);
    event.key = key;
    event.modifiers = modifiers;
    PushEvent(event);
}

void CLowLevelInput::OnKeyDown(int32_t key, int32_t modifiers) { PushKey(LLI_KEY_DOWN, key, modifiers); }

void CLowLevelInput::OnKeyUp(int32_t key, int32_t modifiers) { PushKey(LLI_KEY_UP, key, modifiers); }

void CLowLevelInput::OnChar(uint32_t character) {
    SLowLevelInputEvent event = MakeEvent(LLI_CHAR);
    event.character = character;
    PushEvent(event);
}

void CLowLevelInput::PushButton(int32_t type, const vec2& position, int32_t button, int32_t modifiers) {
    // The move goes first so that the pointer has reached the point before the button changes. It
    // can fold into a move still waiting at the tail.
    OnMove(position, modifiers);
    SLowLevelInputEvent event = MakeEvent(type);
    event.position = position;
    event.button = button;
    event.modifiers = modifiers;
    event.contact.time = GetInputTimeStamp();
    PushEvent(event);
}

void CLowLevelInput::OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) {
    PushButton(LLI_BUTTON_DOWN, position, button, modifiers);
}

void CLowLevelInput::OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) {
    PushButton(LLI_BUTTON_UP, position, button, modifiers);
}

void CLowLevelInput::OnMove(const vec2& position, int32_t modifiers) {
    SLowLevelInputEvent event = MakeEvent(LLI_MOVE);
    event.position = position;
    event.modifiers = modifiers;
    event.contact.time = GetInputTimeStamp();
    PushEvent(event);
}

void CLowLevelInput::OnWheel(float notches, int32_t modifiers) {
    SLowLevelInputEvent event = MakeEvent(LLI_WHEEL);
    event.wheel = notches;
    event.modifiers = modifiers;
    PushEvent(event);
}

void CLowLevelInput::OnPointerEnter() { PushEvent(MakeEvent(LLI_POINTER_ENTERED)); }

void CLowLevelInput::OnPointerLeave() { PushEvent(MakeEvent(LLI_POINTER_LEFT)); }

// The previous position and velocity stay at their defaults here; CNewInput::ProcessContact fills
// them in when the queue is drained.
void CLowLevelInput::PushContact(int32_t touchId, const vec2& position, int32_t phase) {
    SLowLevelInputEvent event = MakeEvent(LLI_CONTACT);
    event.contact.touchId = touchId;
    event.contact.position = position;
    event.contact.phase = phase;
    event.contact.time = GetInputTimeStamp();
    PushEvent(event);
}

void CLowLevelInput::OnTouchBegin(int32_t touchId, const vec2& position, bool) {
    PushContact(touchId, position, CONTACT_BEGAN);
}

void CLowLevelInput::OnTouchEnd(int32_t touchId, const vec2& position, bool) {
    PushContact(touchId, position, CONTACT_ENDED);
}

void CLowLevelInput::OnTouchMove(int32_t touchId, const vec2& position, bool) {
    PushContact(touchId, position, CONTACT_MOVED);
}

void CLowLevelInput::OnTouchCancel(int32_t touchId, const vec2& position, bool) {
    PushContact(touchId, position, CONTACT_CANCELLED);
}

void CLowLevelInput::OnActivate() {
    if (CLorq* root = GetEngineRoot())
        root->SetAudioEnabled(true);
    m_reopenPending = true;
}

void CLowLevelInput::OnDeactivate() {
    m_accepting = false;
    // Withdraws an activation that was not yet taken up, so that the next Reopen leaves the queue
    // closed. Records already in the list stay there.
    m_reopenPending = false;
    if (CLorq* root = GetEngineRoot())
        root->SetAudioEnabled(false);
}

bool CLowLevelInput::IsCheatProfileActive() { return Orvex::IsCheatProfileActive(); }

void CLowLevelInput::Reopen() {
    if (!m_reopenPending)
        return;
    m_accepting = true;
    m_reopenPending = false;
}

void CLowLevelInput::PushEvent(const SLowLevelInputEvent& event) {
    if (!m_accepting)
        return;
    // Appended before the emulation, because Emulate works on the tail. The parameter remains the
    // caller's record and can still be read after the tail is popped.
    m_events.push_back(event);
    std::shared_ptr<CNewInput> owner = m_owner.lock();
    const uint32_t mode = owner ? owner->GetTouchEmulationMode() : 0;
    if (mode != 0) {
        // The low nibble selects the emulation: 2 runs Emulate, while 1 leaves every record
        // unhandled.
        const uint32_t low = mode & 0x0F;
        if (low != 1 && low != 2)
            return;
        const bool handled = low == 2 && Emulate(event);
        // The high nibble decides what stays. 0x12 removes records that were not handled, 0x22
        // leaves them in the queue, and 0x42 also appends the original after its replacement, so a
        // left press yields a contact and then the button record.
        const uint32_t high = mode & 0xF0;
        if (high == 0x10 && !handled)
            m_events.pop_back();
        else if (high == 0x40 && handled)
            m_events.push_back(event);
    }
    Merge();
}

// The tail must be a copy of the given record. It is rewritten, removed or expanded; true also
// covers a record that was simply removed.
bool CLowLevelInput::Emulate(const SLowLevelInputEvent& event) {
    EmulationState& state = Emulation();
    vec2 centre;
    if (std::shared_ptr<CNewInput> owner = m_owner.lock()) {
        if (std::shared_ptr<ILowLevelInputSource> source = owner->GetSource()) {
            const vec2 size = source->GetClientSize();
            centre = vec2{size.x * 0.5f, size.y * 0.5f};
        }
    }
    // List references survive appending, so this still names the first contact after appendSecond.
    // Once the tail is popped it must not be used.
    SLowLevelInputEvent& last = m_events.back();
    // The record at the end turned into a contact of touch id 0.
    auto toContact = [&last](int32_t phase) {
        last.type = LLI_CONTACT;
        last.contact.touchId = 0;
        last.contact.phase = phase;
        last.contact.position = last.position;
        last.contact.time = GetInputTimeStamp();
    };
    auto appendSecond = [this](const vec2& position, int32_t phase) {
        // Copied from the first contact, so both carry the same time stamp.
        SLowLevelInputEvent second = m_events.back();
        second.contact.touchId = 1;
        second.contact.position = position;
        second.contact.phase = phase;
        m_events.push_back(second);
    };
    switch (event.type) {
    case LLI_MOVE:
        if (!state.buttonHeld) {
            m_events.pop_back();
            return true;
        }
        toContact(CONTACT_MOVED);
        if (state.mirror || state.parallel) {
            const vec2 p = last.position;
            appendSecond(state.mirror ? Mirrored(centre, p) : vec2{p.x + state.offset.x, p.y + state.offset.y},
                         CONTACT_MOVED);
        }
        return true;
    case LLI_BUTTON_DOWN:
    case LLI_BUTTON_UP: {
        if (event.button != 0) {
            m_events.pop_back();
            return true;
        }
        const bool down = event.type == LLI_BUTTON_DOWN;
        state.buttonHeld = down;
        toContact(down ? CONTACT_BEGAN : CONTACT_ENDED);
        const vec2 p = last.position;
        // The mask is compared as a whole: Control alone or Shift alone adds a second contact,
        // while both together (6) do not.
        if (down && (event.modifiers == INPUT_MOD_CONTROL || event.modifiers == INPUT_MOD_SHIFT)) {
            const vec2 second = Mirrored(centre, p);
            appendSecond(second, CONTACT_BEGAN);
            // Continuing the example of Mirrored, the offset is (200, 100). A move to (310, 260)
            // then puts the second contact at (510, 360) in parallel mode and at (490, 340) in
            // mirror mode.
            state.offset = vec2{second.x - p.x, second.y - p.y};
            state.mirror = event.modifiers == INPUT_MOD_CONTROL;
            state.parallel = event.modifiers == INPUT_MOD_SHIFT;
        } else if (!down && (state.mirror || state.parallel)) {
            appendSecond(state.mirror ? Mirrored(centre, p) : vec2{p.x + state.offset.x, p.y + state.offset.y},
                         CONTACT_ENDED);
            state.mirror = false;
            state.parallel = false;
        }
        return true;
    }
    case LLI_WHEEL:
    case LLI_POINTER_ENTERED:
    case LLI_POINTER_LEFT:
        m_events.pop_back();
        return true;
    case LLI_KEY_DOWN:
        if (event.key == KEY_DIGIT_0) {
            m_events.pop_back();
            SLowLevelInputEvent tap = MakeEvent(LLI_CONTACT);
            tap.contact.touchId = 2;
            tap.contact.position = vec2{100.0f, 100.0f};
            tap.contact.time = GetInputTimeStamp();
            tap.contact.phase = CONTACT_BEGAN;
            m_events.push_back(tap);
            tap.contact.phase = CONTACT_ENDED;
            m_events.push_back(tap);
            return true;
        }
        if (event.key == KEY_DIGIT_9) {
            m_events.pop_back();
            // All four contacts begin before the first one ends, so they are down together, at
            // (100, 100) through (130, 130).
            for (int32_t phase : {CONTACT_BEGAN, CONTACT_ENDED}) {
                for (int32_t i = 0; i < 4; ++i) {
                    SLowLevelInputEvent contact = MakeEvent(LLI_CONTACT);
                    contact.contact.touchId = i;
                    const float at = 100.0f + 10.0f * static_cast<float>(i);
                    contact.contact.position = vec2{at, at};
                    contact.contact.phase = phase;
                    contact.contact.time = GetInputTimeStamp();
                    m_events.push_back(contact);
                }
            }
            return true;
        }
        // Other keys share the renumbering below, so a press and its release get the same new
        // code.
        [[fallthrough]];
    case LLI_KEY_UP:
        switch (last.key) {
        case KEY_HOME:
            last.key = 131;
            return true;
        case KEY_PAGE_UP:
            last.key = 132;
            return true;
        case KEY_PAGE_DOWN:
            last.key = 133;
            return true;
        case KEY_END:
            last.key = 134;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

void CLowLevelInput::Merge() {
    if (m_events.size() < 2)
        return;
    // Only neighbours are folded, so a move never passes a button or key record, and alternating
    // moves of two contacts stay separate.
    auto lastIt = std::prev(m_events.end());
    SLowLevelInputEvent& last = *lastIt;
    SLowLevelInputEvent& previous = *std::prev(lastIt);
    if (last.type == LLI_CONTACT && previous.type == LLI_CONTACT && last.contact.phase == CONTACT_MOVED &&
        previous.contact.phase == CONTACT_MOVED && last.contact.touchId == previous.contact.touchId) {
        // The earlier record keeps its place and takes the newer data: moves of one contact to
        // (10, 10) at 5 ms and (14, 12) at 9 ms become one move to (14, 12) at 9 ms.
        previous.contact.position = last.contact.position;
        previous.contact.time = last.contact.time;
        m_events.erase(lastIt);
    } else if (last.type == LLI_MOVE && previous.type == LLI_MOVE) {
        previous.position = last.position;
        previous.modifiers = last.modifiers;
        m_events.erase(lastIt);
    }
}

} // namespace Orvex
