// One queued input record and the engine's key-code and modifier constants.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

// Event types of SLowLevelInputEvent::type.
enum ELowLevelInputEventType : int32_t {
    LLI_CONTACT = 0,
    LLI_MOVE = 1,
    LLI_BUTTON_DOWN = 2,
    LLI_BUTTON_UP = 3,
    LLI_WHEEL = 4,
    LLI_POINTER_ENTERED = 5,
    LLI_POINTER_LEFT = 6,
    LLI_KEY_DOWN = 7,
    LLI_KEY_UP = 8,
    LLI_CHAR = 9,
    LLI_NONE = 10,
};

// Contact phases.
enum EContactPhase : int32_t {
    CONTACT_CANCELLED = 0,
    CONTACT_BEGAN = 1,
    CONTACT_MOVED = 2,
    CONTACT_ENDED = 3,
};

// Modifier mask bits.
enum EInputModifier : int32_t {
    INPUT_MOD_ALT = 1,
    INPUT_MOD_SHIFT = 2,
    INPUT_MOD_CONTROL = 4,
};

// Engine key codes used by name in the input code (the whole table is the
// input source's key map).
enum EEngineKey : int32_t {
    KEY_MOUSE_LEFT = 1,
    KEY_MOUSE_RIGHT = 2,
    KEY_MOUSE_MIDDLE = 3,
    KEY_ALT = 12,
    KEY_CONTROL = 13,
    KEY_SHIFT = 14,
    KEY_PAGE_UP = 24,
    KEY_PAGE_DOWN = 25,
    KEY_HOME = 26,
    KEY_END = 27,
    KEY_DIGIT_0 = 62,
    KEY_DIGIT_9 = 71,
    // Keys 0..134 index the input state's key table.
    KEY_TABLE_SIZE = 135,
    KEY_NONE = 136,
};

// The contact part of an input record: what the gesture code reads and
// copies as one unit.
struct SLowLevelContact {
    int32_t touchId = 0;
    vec2 position;
    vec2 previousPosition;
    vec2 velocity;
    int32_t phase = 0;
    uint32_t time = 0;
};

struct SLowLevelInputEvent {
    int32_t type = LLI_NONE;
    vec2 position;          // client pixels; scene units once transformed
    int32_t key = KEY_NONE; // engine key code
    int32_t button = 0;     // 0 left, 1 right, 2 middle
    uint32_t character = 0;
    float wheel = 0.0f; // notches, positive away from the user
    SLowLevelContact contact;
    int32_t modifiers = 0;
};

// Mouse button 0, 1, 2 as engine key code 1, 2, 3; KEY_NONE for others.
inline int32_t ButtonToKeyCode(int32_t button) { return button >= 0 && button <= 2 ? button + 1 : KEY_NONE; }

// Milliseconds since the first time stamp the process took (that one is 0).
uint32_t GetInputTimeStamp();
// Replaces the clock GetInputTimeStamp reads (scripted input runs on a
// clock of its own); null goes back to the steady clock.
void SetInputClock(uint32_t (*clock)());

} // namespace Orvex
