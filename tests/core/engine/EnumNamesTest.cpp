/*
 * Walks integer values through lookup functions and compares each result with a hand-written table
 * whose index is the value, then probes values just outside the range. The fallbacks differ by
 * lookup: a placeholder word, the first entry's name, or an empty string. The tests share no
 * state, so their order does not matter.
 */
#include "core/engine/EnumNames.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace EnumNamesTest_ {

TEST(EnumNames, InputFilterKinds) {
    // Index 4 is itself "UNKNOWN", so that result alone does not tell a listed value from an
    // out-of-range one.
    const char* expected[] = {"EVIDENCE", "MINIGAME",         "HO_PUNISH",   "INV_ITEM",  "UNKNOWN",  "MATCHMANY",
                              "CUTSCENE", "CURSOR_ANIMATION", "SUDDEN_ZOOM", "MAPSWITCH", "TUTORIAL", "INGAMEDIALOG"};
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(InputFilterKindName(i), expected[i]) << i;
    EXPECT_STREQ(InputFilterKindName(12), "UNKNOWN");
    EXPECT_STREQ(InputFilterKindName(-1), "UNKNOWN");
}

TEST(EnumNames, SceneTypesOutOfRangeAreLocation) {
    const char* expected[] = {"Location", "HO", "Cutscene", "Minigame", "Diary", "Zoom", "Mainmenu", "Dialog"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(SceneTypeName(i), expected[i]) << i;
    EXPECT_STREQ(SceneTypeName(8), "Location");
    EXPECT_STREQ(SceneTypeName(-1), "Location");
    EXPECT_STREQ(SceneTypeName(INT32_MIN), "Location");
}

TEST(EnumNames, GameEvents) {
    const char* categories[] = {"Unknown",      "Achievement", "Action", "Friend", "Game",
                                "HiddenObject", "Hint",        "Item",   "Level",  "Minigame"};
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(GameEventCategoryName(i), categories[i]) << i;
    // Out of range gives an empty string, which differs from "Unknown", the name of value 0.
    EXPECT_STREQ(GameEventCategoryName(10), "");
    EXPECT_STREQ(GameEventCategoryName(-1), "");

    const char* actions[] = {"None", "Enter", "Leave", "Start", "Finish", "Collect", "Use", "Invite", "Move"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(GameEventActionName(i), actions[i]) << i;
    EXPECT_STREQ(GameEventActionName(9), "");

    struct Result {
        int value;
        const char* name;
    };
    // Names belong to exact multiples of 256: 1280 / 256 = 5 gives "Wrong". 257 and 1 must not
    // round down to "Retry" and "None"; 1536 is the first multiple past the end.
    const Result results[] = {{0, "None"},     {256, "Retry"}, {512, "Skip"}, {768, "Cancel"}, {1024, "Good"},
                              {1280, "Wrong"}, {257, ""},      {1, ""},       {1536, ""},      {-256, ""}};
    for (const auto& r : results)
        EXPECT_STREQ(GameEventResultName(r.value), r.name) << r.value;
}

TEST(EnumNames, MovementDirectionsShareOneTable) {
    const char* expected[] = {"Forward",       "Backward",       "Left", "Right", "Forward Left", "Forward Right",
                              "Backward Left", "Backward Right", "None", "Idle",  "Auto",         "Custom"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(MovementDirectionName(i), expected[i]) << i;
    EXPECT_EQ(MovementDirectionName(11), "Custom");
    EXPECT_EQ(MovementDirectionName(12), "");
    EXPECT_EQ(MovementDirectionName(-1), "");
    // References into one process-wide table.
    EXPECT_EQ(&MovementDirectionName(3), &MovementDirectionName(3));
    // Two different out-of-range values must yield the same string object, so the fallback is
    // shared too and not built for each call.
    EXPECT_EQ(&MovementDirectionName(12), &MovementDirectionName(99));
    EXPECT_EQ(MovementDirectionName(7) + " Animation", "Backward Right Animation");
}

TEST(EnumNames, GestureKinds) {
    const char* expected[] = {"Tap",        "Drag",  "Grab",      "Pinch", "Rotation",
                              "FirstTouch", "Flick", "LongPress", "Press", "SimpleTouch"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(GestureKindName(i), expected[i]) << i;
    EXPECT_EQ(GestureKindName(10), "Unknown");
    // Values 11 to 20 are numbered from zero by subtracting 11, so 15 gives "UserGesture4". 10
    // lies between the two named ranges and stays "Unknown".
    EXPECT_EQ(GestureKindName(11), "UserGesture0");
    EXPECT_EQ(GestureKindName(15), "UserGesture4");
    EXPECT_EQ(GestureKindName(20), "UserGesture9");
    EXPECT_EQ(GestureKindName(21), "Unknown");
    EXPECT_EQ(GestureKindName(-1), "Unknown");
}

} // namespace EnumNamesTest_
} // namespace Orvex
