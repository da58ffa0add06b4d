/*
 * Turns integer codes into fixed names, by bounds-checked lookup in a positional table or, for
 * sparse codes, by a switch. The functions share no state, and each picks its own answer for a
 * code it does not know. Results returned as pointers or references refer to static storage, so
 * callers may keep them without owning them.
 */
#include "core/engine/EnumNames.h"

#include "core/rtti/ValueText.h"

#include <array>

namespace Orvex {

const char* InputFilterKindName(int32_t kind) {
    // The position is the code, so inserting or reordering entries renames every later kind.
    static const char* const kNames[] = {
        "EVIDENCE", "MINIGAME",         "HO_PUNISH",   "INV_ITEM",  "UNKNOWN",  "MATCHMANY",
        "CUTSCENE", "CURSOR_ANIMATION", "SUDDEN_ZOOM", "MAPSWITCH", "TUTORIAL", "INGAMEDIALOG",
    };
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kNames)))
        return "UNKNOWN";
    return kNames[kind];
}

const char* SceneTypeName(int32_t sceneType) {
    static const char* const kNames[] = {
        "Location", "HO", "Cutscene", "Minigame", "Diary", "Zoom", "Mainmenu", "Dialog",
    };
    // An unknown type cannot be told from a real 0: -1 and 8 both give "Location".
    if (sceneType < 0 || sceneType >= static_cast<int32_t>(std::size(kNames)))
        sceneType = 0;
    return kNames[sceneType];
}

const char* GameEventCategoryName(int32_t category) {
    static const char* const kNames[] = {
        "Unknown", "Achievement", "Action", "Friend", "Game", "HiddenObject", "Hint", "Item", "Level", "Minigame",
    };
    if (category < 0 || category >= static_cast<int32_t>(std::size(kNames)))
        return "";
    return kNames[category];
}

const char* GameEventActionName(int32_t action) {
    static const char* const kNames[] = {
        "None", "Enter", "Leave", "Start", "Finish", "Collect", "Use", "Invite", "Move",
    };
    if (action < 0 || action >= static_cast<int32_t>(std::size(kNames)))
        return "";
    return kNames[action];
}

const char* GameEventResultName(int32_t result) {
    // The codes are multiples of 256, so a positional table would be mostly holes; 1 or 257 gives
    // the empty text.
    switch (result) {
    case 0:
        return "None";
    case 256:
        return "Retry";
    case 512:
        return "Skip";
    case 768:
        return "Cancel";
    case 1024:
        return "Good";
    case 1280:
        return "Wrong";
    default:
        return "";
    }
}

const std::string& MovementDirectionName(int32_t direction) {
    static const std::array<std::string, 12> kNames = {
        "Forward",       "Backward",       "Left", "Right", "Forward Left", "Forward Right",
        "Backward Left", "Backward Right", "None", "Idle",  "Auto",         "Custom",
    };
    // The fallback must outlive the call because a reference to it is returned.
    static const std::string kEmpty;
    if (direction < 0 || direction >= static_cast<int32_t>(kNames.size()))
        return kEmpty;
    return kNames[static_cast<size_t>(direction)];
}

std::string GestureKindName(int32_t kind) {
    static const char* const kNames[] = {
        "Tap", "Drag", "Grab", "Pinch", "Rotation", "FirstTouch", "Flick", "LongPress", "Press", "SimpleTouch",
    };
    if (kind >= 0 && kind < static_cast<int32_t>(std::size(kNames)))
        return kNames[kind];
    // 10 lies between the two ranges and gives "Unknown"; 13 gives "UserGesture2".
    if (kind >= 11 && kind <= 20)
        return "UserGesture" + IntToString(kind - 11);
    return "Unknown";
}

} // namespace Orvex
