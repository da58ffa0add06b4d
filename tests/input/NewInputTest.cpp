// The input service: the position transformer, the state tables and the
// character tables.
#include "InputTestSupport.h"

#include "input/ILowLevelInputSource.h"

namespace InputTest {
namespace {

TEST(InputPositionsTransformer, ScaleAndOffsetMapWindowPixelsToSceneUnits) {
    CInputPositionsTransformer transformer;
    // A new transformer changes nothing, and with no valid area set it counts the position as
    // inside.
    EXPECT_EQ(transformer.Transform(vec2{15, 5}), (vec2{15, 5}));
    EXPECT_TRUE(transformer.WasLastInside());
    transformer.SetScale(vec2{2, 2});
    transformer.SetOffset(vec2{10, 0});
    // The offset is subtracted before scaling: (15-10)*2 = 10 and (5-0)*2 = 10.
    EXPECT_EQ(transformer.Transform(vec2{15, 5}), (vec2{10, 10}));

    // Outside the valid area: still delivered, clamped, and marked outside.
    transformer.SetValidArea(vec2{0, 0}, vec2{100, 100});
    transformer.SetClampRect(vec2{-5, -5}, vec2{94, 94});
    // x becomes (70-10)*2 = 120 and is clamped to 94, while y becomes 4 and is within the limits.
    // The valid area is in scene units, since 70 itself would lie inside it.
    EXPECT_EQ(transformer.Transform(vec2{70, 2}), (vec2{94, 4}));
    EXPECT_FALSE(transformer.WasLastInside());
    EXPECT_EQ(transformer.Transform(vec2{0, 0}), (vec2{-5, 0}));
    EXPECT_FALSE(transformer.WasLastInside());
    // The minimum is inside, the maximum outside.
    transformer.Transform(vec2{10, 0});
    EXPECT_TRUE(transformer.WasLastInside());
    // 60 maps to exactly 100, the excluded maximum. Clamping would bring it to 94, inside the
    // area, so the inside test must use the value from before the clamp.
    transformer.Transform(vec2{60, 0});
    EXPECT_FALSE(transformer.WasLastInside());
}

TEST_F(InputFixture, TheDrainTransformsPositionsIntoSceneUnits) {
    input->GetPositionsTransformer().SetScale(vec2{2, 2});
    input->GetPositionsTransformer().SetOffset(vec2{10, 0});
    // The widget spans 5 to 15 in scene units, so the transformed point 10,10 falls in its middle.
    auto widget = AddWidget("W", 5, 5, 10, 10);
    Queue().OnMove(vec2{15, 5}, 0);
    Queue().OnButtonDown(vec2{15, 5}, 0, 0);
    Frame();
    EXPECT_EQ(input->GetPointerPosition(), (vec2{10, 10}));
    EXPECT_EQ(input->GetLastInputPosition(), (vec2{10, 10}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"W enter -", "W down 1"}));
    EXPECT_TRUE(input->IsButtonHeld(0));
    // The left button is a contact while it is held.
    EXPECT_TRUE(input->HasContacts());
    Queue().OnButtonUp(vec2{15, 5}, 0, 0);
    Frame();
    EXPECT_FALSE(input->HasContacts());
    EXPECT_EQ(input->GetPreviousPointerPosition(), (vec2{10, 10}));
}

TEST(NewInput, KeyAndButtonCodes) {
    // Starts at a value that no call should leave behind, which shows that a failed lookup also
    // writes its result, -1.
    int32_t button = 7;
    EXPECT_TRUE(CNewInput::KeyCodeToButton(3, button));
    EXPECT_EQ(button, 2);
    EXPECT_FALSE(CNewInput::KeyCodeToButton(4, button));
    EXPECT_EQ(button, -1);
    EXPECT_EQ(CNewInput::ButtonToKeyCode(0), 1);
    EXPECT_EQ(CNewInput::ButtonToKeyCode(3), 136);
    const std::vector<std::pair<int32_t, uint32_t>> toChar = {
        {18, ' '}, {19, 10},   {20, 9},  {28, '*'},  {30, ','},   {32, '.'},  {36, 'a'},  {61, 'z'}, {62, '0'},
        {81, '9'}, {106, '~'}, {107, 0}, {108, '!'}, {124, '\\'}, {127, '"'}, {130, '>'}, {131, 0},  {17, 0}};
    for (const auto& [key, c] : toChar)
        EXPECT_EQ(CNewInput::KeyCodeToChar(key), c) << key;
    // This is not the reverse of the table above. 'A' and 'a' share key 36, ',' gives 34 although
    // key 30 types it, and a space gives 136 although key 18 types one.
    const std::vector<std::pair<uint32_t, int32_t>> toKey = {
        {'A', 36},  {'z', 61},  {'5', 67},  {',', 34},  {'.', 35}, {'-', 31},    {'`', 107},
        {'~', 106}, {'!', 108}, {'>', 130}, {' ', 136}, {0, 136},  {0x263A, 136}};
    for (const auto& [c, key] : toKey)
        EXPECT_EQ(CNewInput::CharToKeyCode(c), key) << c;
    auto input = CNewInput::Create();
    // No source has been set, so even the key for 'a' gets the fallback name.
    EXPECT_EQ(input->GetKeyName(36), "Unknown input key code");
    // A code above those in the tables reads as neither held nor pressed.
    EXPECT_FALSE(input->IsKeyHeld(200));
    EXPECT_FALSE(input->WasPressed(200));
}

TEST(NewInput, WithoutASourceTheServiceStillDrains) {
    auto input = CNewInput::Create();
    // Questions that a source would answer fall back to zero or false.
    EXPECT_EQ(input->GetCapabilities(), 0u);
    EXPECT_FALSE(input->IsPointerOverWindow());
    EXPECT_FALSE(input->OpenAuxiliaryInput());
    input->GetQueue()->OnKeyDown(40, 0);
    // Neither a source nor a hierarchy is present, yet the drain must still update the key state
    // and empty the queue.
    input->Update(nullptr);
    EXPECT_TRUE(input->IsKeyHeld(40));
    EXPECT_TRUE(input->GetQueue()->Events().empty());
}

} // namespace
} // namespace InputTest
