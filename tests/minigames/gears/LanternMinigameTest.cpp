// The lantern on the play fixture: three parts of 6, 4 and (mended from 1)
// 2 states, arranged at random once, turned a step per click through the
// input queue until every part is home; a reload mid-step, the skip that
// also brings home a part caught leaving home, the hover cursor on layer 6,
// and Reset's comment.
#include "StepTurnsPlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/gears/LanternMinigame.h"

#include <cmath>
#include <string>

#include <limits>

namespace MinigameTest {
namespace {

class LanternTest : public StepTurnsPlay {
public:
    std::shared_ptr<CLanternMinigame> Board() {
        auto game = Make<CLanternMinigame>("CLanternMinigame", "Game");
        game->SetWidth(600.0f);
        game->SetHeight(300.0f);
        const struct {
            const char* name;
            int32_t states;
            float x;
        } parts[] = {{"Top", 6, 100.0f}, {"Middle", 4, 250.0f}, {"Base", 1, 400.0f}};
        for (const auto& spec : parts) {
            auto part = Piece<CLanternPart>(spec.name, spec.x, 100.0f, 80.0f, 80.0f, game, "CLanternPart");
            part->SetPivotInCenter(true);
            part->m_statesCount = spec.states;
        }
        Part(*game, "Top")->m_overCursor = 3;
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CLanternMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CLanternMinigame>(hierarchy);
        if (!game)
            return nullptr;
        RecordTrigger(game, "Minigame finished");
        game->Start();
        return game;
    }
    static std::shared_ptr<CLanternPart> Part(const CLanternMinigame& game, const char* name) {
        return SceneCast<CLanternPart>(game.FindChild(name));
    }
    void ClickPart(CLanternPart& part) { Click(part.GetWorldPosition()); }
    // Clicks, each step turned to its end, until the part is home.
    void TurnHome(CLanternPart& part) {
        for (int i = 0; i < 8 && part.m_currentPosition != 0; ++i) {
            ClickPart(part);
            ASSERT_TRUE(part.IsTurning()) << part.GetName();
            ASSERT_TRUE(StepUntilIdle(part)) << part.GetName();
        }
        EXPECT_EQ(part.m_currentPosition, 0) << part.GetName();
    }
    // Whether the part's rotation stands on its state's angle (whole turns
    // aside).
    static bool OnItsState(CLanternPart& part) {
        const float expected = part.StepAngle() * static_cast<float>(part.m_currentPosition);
        const float off = Angles::WrapHalfTurn(part.GetRotation() - expected);
        return std::fabs(off) < 1.0e-4f;
    }
};

TEST_F(LanternTest, TheArrangementIsDrawnOnceAndClicksTurnEveryPartHomeThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetParts().size(), 3u);
    EXPECT_TRUE(game->m_isLoaded);
    for (const auto& part : game->GetParts()) {
        const int32_t n = part->StatesCount();
        EXPECT_GE(part->m_currentPosition, 1) << part->GetName();
        EXPECT_LT(part->m_currentPosition, n) << part->GetName();
        EXPECT_FLOAT_EQ(part->GetRotation(), part->m_initialPos) << part->GetName();
        EXPECT_TRUE(OnItsState(*part)) << part->GetName();
    }
    EXPECT_EQ(Part(*game, "Base")->StatesCount(), 2) << "a count below 2 counts as 2";
    EXPECT_EQ(Part(*game, "Base")->m_currentPosition, 1);

    // A step of π/3 at 180 degrees a second: the state counts at its end.
    auto top = Part(*game, "Top");
    const int32_t before = top->m_currentPosition;
    const float angle = top->GetRotation();
    ClickPart(*top);
    EXPECT_NEAR(top->m_currentRotate, Angles::kPi / 3.0f, 1e-5f);
    Step(0.2f);
    EXPECT_EQ(top->m_currentPosition, before) << "counted only when the step ends";
    ClickPart(*top);
    Step(0.2f);
    EXPECT_EQ(top->m_currentPosition, (before + 1) % 6) << "a click during a step is ignored";
    EXPECT_FALSE(top->IsTurning());
    EXPECT_NEAR(top->GetRotation(), angle + Angles::kPi / 3.0f, 1e-4f);
    top->OnMouseClick(CLICK_RIGHT, top->GetWorldPosition());
    top->OnMouseClick(CLICK_MIDDLE, top->GetWorldPosition());
    EXPECT_FALSE(top->IsTurning()) << "right and middle clicks do not turn";

    // Reloaded in the middle of a step: the arrangement, the angles and the
    // running step are kept, nothing is drawn again.
    auto middle = Part(*game, "Middle");
    ClickPart(*middle);
    Step(0.1f);
    ASSERT_TRUE(middle->IsTurning());
    const int32_t positions[] = {top->m_currentPosition, middle->m_currentPosition,
                                 Part(*game, "Base")->m_currentPosition};
    const float rotate = middle->m_currentRotate;
    const float rotation = middle->GetRotation();
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Part(*again, "Top")->m_currentPosition, positions[0]);
    EXPECT_EQ(Part(*again, "Middle")->m_currentPosition, positions[1]);
    EXPECT_EQ(Part(*again, "Base")->m_currentPosition, positions[2]);
    EXPECT_NEAR(Part(*again, "Middle")->m_currentRotate, rotate, 1e-5f);
    EXPECT_NEAR(Part(*again, "Middle")->GetRotation(), rotation, 1e-5f);
    ASSERT_TRUE(StepUntilIdle(*Part(*again, "Middle")));
    EXPECT_TRUE(OnItsState(*Part(*again, "Middle")));

    TakeJournal();
    for (const char* name : {"Top", "Middle", "Base"}) {
        EXPECT_FALSE(again->IsFinished()) << name;
        TurnHome(*Part(*again, name));
    }
    Step(0.1f);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (const char* name : {"Top", "Middle", "Base"})
        EXPECT_TRUE(Part(*again, name)->IsNoInput()) << name << " takes no input once finished";
    Step(0.5f);
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 0) << "finished once";
}

TEST_F(LanternTest, SkipTurnsEveryPartForwardHomeAlsoOneCaughtLeavingHome) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);

    // The top part home, then clicked again: it is leaving home when the
    // skip comes. The middle part rests in state p.
    auto top = Part(*game, "Top");
    TurnHome(*top);
    ClickPart(*top);
    Step(0.1f);
    ASSERT_TRUE(top->IsTurning());
    const float leftOfStep = top->m_currentRotate;
    auto middle = Part(*game, "Middle");
    const int32_t p = middle->m_currentPosition;
    ASSERT_NE(p, 0);
    TakeJournal();
    game->Skip();
    EXPECT_FALSE(game->IsFinished()) << "the parts turn home first";
    EXPECT_EQ(middle->m_currentPosition, 3);
    EXPECT_NEAR(middle->m_currentRotate, middle->StepAngle() * static_cast<float>(4 - p), 1e-5f);
    EXPECT_EQ(top->m_currentPosition, 5);
    EXPECT_NEAR(top->m_currentRotate, leftOfStep + top->StepAngle() * 5.0f, 1e-5f);
    Step(3.0f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (const char* name : {"Top", "Middle", "Base"}) {
        EXPECT_EQ(Part(*game, name)->m_currentPosition, 0) << name;
        EXPECT_TRUE(OnItsState(*Part(*game, name))) << name;
    }
}

TEST_F(LanternTest, SpeedsTheHoverCursorAndAPartlessSkip) {
    auto game = Board();
    ASSERT_TRUE(game);
    // A frame longer than the step ends it within the frame; a speed of 0
    // turns at once instead of never.
    auto top = Part(*game, "Top");
    const int32_t before = top->m_currentPosition;
    top->StartStep();
    Frame();
    m_hierarchy->Update(0.5f);
    EXPECT_FALSE(top->IsTurning());
    EXPECT_EQ(top->m_currentPosition, (before + 1) % 6);
    top->m_rotateSpeed = 0.0f;
    top->StartStep();
    Frame();
    m_hierarchy->Update(0.01f);
    EXPECT_EQ(top->m_currentPosition, (before + 2) % 6);
    EXPECT_TRUE(OnItsState(*top));

    // "Over cursor" 3 asks layer 6 for that type while the pointer is over
    // the part; a part with 0 leaves the cursor alone.
    MoveTo(top->GetWorldPosition());
    EXPECT_EQ(m_playCursor->At(CLanternPart::kCursorLayer), "type 3");
    MoveTo(Part(*game, "Middle")->GetWorldPosition());
    EXPECT_EQ(m_playCursor->At(CLanternPart::kCursorLayer), "");
    m_playCursor->SetNamedCursor(CLanternPart::kCursorLayer, "Kept");
    MoveTo(Part(*game, "Base")->GetWorldPosition());
    EXPECT_EQ(m_playCursor->At(CLanternPart::kCursorLayer), "Kept");

    // A lantern without parts finishes on a skip.
    auto empty = Make<CLanternMinigame>("CLanternMinigame", "Empty");
    empty->Start();
    empty->Skip();
    EXPECT_TRUE(empty->IsFinished());
}

// A saved state off the part's states is set back to home with a log line
// as the lantern loads; a click then steps it on to the next state.
TEST_F(LanternTest, ASavedStateOffThePartIsSetBackWithALogLine) {
    for (int32_t state : {std::numeric_limits<int32_t>::max(), -1, 6}) {
        SCOPED_TRACE(state);
        PlayFresh();
        auto game = Board();
        ASSERT_TRUE(game);
        Part(*game, "Top")->m_currentPosition = state;
        ScopedLogCapture log;
        auto again = Enter(SaveAndLoad(m_hierarchy));
        ASSERT_TRUE(again);
        EXPECT_NE(log.Text().find("\"Current position\""), std::string::npos) << log.Text();
        auto top = Part(*again, "Top");
        EXPECT_EQ(top->m_currentPosition, 0);
        ClickPart(*top);
        ASSERT_TRUE(StepUntilIdle(*top));
        EXPECT_EQ(top->m_currentPosition, 1);
    }
}

} // namespace
} // namespace MinigameTest
