// The timed event a scene object posts to the running project: an event code,
// an optional target object, two integer arguments and, optionally, a delay
// of its own. The project queues the record and delivers it later; a record
// without a delay of its own waits the project's default delay.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace Orvex {

class CHierarchyObject;

// The codes of a game event: the event (the record's code), its subject
// (value 1) and its result (value 2). Their names are GameEventActionName,
// GameEventCategoryName and GameEventResultName (EnumNames.h).
enum EGameEventKind : int32_t {
    GAME_EVENT_NONE = 0,
    GAME_EVENT_ENTER = 1,
    GAME_EVENT_LEAVE = 2,
    GAME_EVENT_START = 3,
    GAME_EVENT_FINISH = 4,
    GAME_EVENT_COLLECT = 5,
    GAME_EVENT_USE = 6,
    GAME_EVENT_INVITE = 7,
    GAME_EVENT_MOVE = 8,
};

enum EGameEventSubject : int32_t {
    GAME_SUBJECT_UNKNOWN = 0,
    GAME_SUBJECT_ACHIEVEMENT = 1,
    GAME_SUBJECT_ACTION = 2,
    GAME_SUBJECT_FRIEND = 3,
    GAME_SUBJECT_GAME = 4,
    GAME_SUBJECT_HIDDEN_OBJECT = 5,
    GAME_SUBJECT_HINT = 6,
    GAME_SUBJECT_ITEM = 7,
    GAME_SUBJECT_LEVEL = 8,
    GAME_SUBJECT_MINIGAME = 9,
};

enum EGameEventResult : int32_t {
    GAME_RESULT_NONE = 0,
    GAME_RESULT_RETRY = 256,
    GAME_RESULT_SKIP = 512,
    GAME_RESULT_CANCEL = 768,
    GAME_RESULT_GOOD = 1024,
    GAME_RESULT_WRONG = 1280,
};

// As a game event the delay is the time of the event, in seconds of play
// time of the current game content, and the delay flag says whether the
// record carries one.
struct SProjectEventRecord {
    int32_t code = 0;
    std::shared_ptr<CHierarchyObject> target; // may be empty
    float delay = 0.0f;                       // seconds; meaningful only with hasDelay
    uint8_t hasDelay = 0;                     // 1: the record's own delay; 0: the project's default
    int32_t value1 = 0;
    int32_t value2 = 0;

    SProjectEventRecord(int32_t v1, int32_t v2, int32_t eventCode) : code(eventCode), value1(v1), value2(v2) {}
    SProjectEventRecord(int32_t v1, int32_t eventCode) : code(eventCode), value1(v1) {}
    SProjectEventRecord(int32_t eventCode, std::shared_ptr<CHierarchyObject> eventTarget)
        : code(eventCode), target(std::move(eventTarget)) {}
    SProjectEventRecord(int32_t v1, int32_t eventCode, std::shared_ptr<CHierarchyObject> eventTarget)
        : SProjectEventRecord(eventCode, std::move(eventTarget)) {
        value1 = v1;
    }
    SProjectEventRecord(int32_t v1, int32_t v2, int32_t eventCode, std::shared_ptr<CHierarchyObject> eventTarget)
        : SProjectEventRecord(eventCode, std::move(eventTarget)) {
        value1 = v1;
        value2 = v2;
    }
    // The delayed copy: the same event (sharing its target) with a delay of its own.
    SProjectEventRecord(const SProjectEventRecord& source, float seconds)
        : code(source.code), target(source.target), delay(seconds), hasDelay(1), value1(source.value1),
          value2(source.value2) {}

    SProjectEventRecord(const SProjectEventRecord&) = default;
    SProjectEventRecord(SProjectEventRecord&&) = default;
    SProjectEventRecord& operator=(const SProjectEventRecord&) = default;
    SProjectEventRecord& operator=(SProjectEventRecord&&) = default;
};

// What a posting operation hands to the project: the record itself when the
// caller's delay is negative (the project's default delay applies), else its
// delayed copy with that delay (0 included).
inline SProjectEventRecord WithPostingDelay(const SProjectEventRecord& record, float delay) {
    if (delay >= 0.0f)
        return SProjectEventRecord(record, delay);
    return record;
}

} // namespace Orvex
