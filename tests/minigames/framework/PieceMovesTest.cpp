// The grid pieces' shared moves: the glide's steps and exact landing, the
// pair-draw shuffle against the generator's own draws, the click gate's
// table and the pivot loop's lines on a rotated, moved object.
#include "../GridPlay.h"

#include "core/rtti/Random.h"
#include "minigames/framework/PieceMoves.h"

#include <cmath>
#include <utility>

namespace MinigameTest {
namespace {

TEST(PieceMovesTest, AGlideStepsAlongTheLineAndLandsExactly) {
    vec2 at{0.0f, 0.0f};
    const vec2 target{30.0f, 40.0f};
    EXPECT_FALSE(GlideTowards(at, target, 10.0f));
    EXPECT_FLOAT_EQ(at.x, 6.0f);
    EXPECT_FLOAT_EQ(at.y, 8.0f);
    // 10 units a frame for 50 units: the fifth frame lands on the target.
    at = vec2{};
    int frames = 1;
    while (!GlideTowards(at, target, 10.0f))
        ++frames;
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(at, target);
    // A step longer than the way, and a point already there.
    at = vec2{1.0f, 1.0f};
    EXPECT_TRUE(GlideTowards(at, vec2{1.5f, 1.0f}, 100.0f));
    EXPECT_EQ(at, (vec2{1.5f, 1.0f}));
    EXPECT_TRUE(GlideTowards(at, at, 0.0f));
}

TEST(PieceMovesTest, TheShuffleDrawsTwoIndicesPerStepAndSkipsEqualOnes) {
    OrvexSrand(7);
    std::vector<std::pair<size_t, size_t>> expected;
    for (int step = 0; step < 40; ++step) {
        const size_t i = static_cast<size_t>(OrvexRand()) % 3;
        const size_t j = static_cast<size_t>(OrvexRand()) % 3;
        if (i != j)
            expected.emplace_back(i, j);
    }
    ASSERT_LT(expected.size(), 40u) << "some draws name one place twice";
    OrvexSrand(7);
    std::vector<std::pair<size_t, size_t>> done;
    ShuffleByPairDraws(3, 40, [&](size_t i, size_t j) { done.emplace_back(i, j); });
    EXPECT_EQ(done, expected);

    // No places, or no steps: nothing is drawn.
    OrvexSrand(7);
    ShuffleByPairDraws(0, 40, [&](size_t, size_t) { ADD_FAILURE(); });
    ShuffleByPairDraws(5, 0, [&](size_t, size_t) { ADD_FAILURE(); });
    const int32_t next = OrvexRand();
    OrvexSrand(7);
    EXPECT_EQ(next, OrvexRand());
}

class TGateBoard final : public IMinigame {
public:
    void Start() override {}
    void Finish() override {}
    bool IsFinished() const override { return false; }
    bool IsActive() const override { return active; }
    bool IsInHoMode() const override { return hoMode; }
    bool active = true;
    bool hoMode = false;
};

// Cells keep their row and column; what no longer fits is dropped row by
// row; a built size claiming far more cells than the list holds is walked
// only as far as the list goes.
TEST(PieceMovesTest, AReshapedGridKeepsCellsAndWalksOnlyTheCellsPresent) {
    const std::vector<int> cells{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        const char* what;
        uint32_t builtRows, builtColumns, rows, columns;
        std::vector<int> grid, dropped;
    } cases[] = {
        {"3 x 3 to 2 x 2", 3, 3, 2, 2, {1, 2, 4, 5}, {3, 6, 7, 8, 9}},
        {"3 x 3 to 2 x 4", 3, 3, 2, 4, {1, 2, 3, 0, 4, 5, 6, 0}, {7, 8, 9}},
        {"a claimed 4000000000 x 4000000000 grid: one row of nine",
         4000000000u,
         4000000000u,
         2,
         2,
         {1, 2, 0, 0},
         {3, 4, 5, 6, 7, 8, 9}},
        {"a claimed grid without columns", 4000000000u, 0, 1, 2, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> dropped;
        EXPECT_EQ(ReshapeGrid(cells, c.builtRows, c.builtColumns, c.rows, c.columns, dropped), c.grid) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }
}

TEST(PieceMovesTest, TheClickGatePassesLeftClicksAndTouchesOfARunningBoard) {
    struct Case {
        const char* what;
        bool active, hoMode;
        int32_t kind;
        bool passes;
    } cases[] = {
        {"left click", true, false, CLICK_LEFT, true},
        {"touch", true, false, CLICK_TOUCH, true},
        {"right click", true, false, CLICK_RIGHT, false},
        {"middle click", true, false, CLICK_MIDDLE, false},
        {"board not running", false, false, CLICK_LEFT, false},
        {"board in its hidden-object mode", true, true, CLICK_LEFT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGateBoard board;
        board.active = c.active;
        board.hoMode = c.hoMode;
        EXPECT_EQ(PassesPieceClickGate(&board, c.kind), c.passes);
    }
    EXPECT_FALSE(PassesPieceClickGate(nullptr, CLICK_LEFT)) << "no board";
}

class PieceLoopTest : public MinigameFixture {};

TEST_F(PieceLoopTest, ALoopClosesAroundThePivotOnTheScreen) {
    auto object = Make<CHierarchyObject2D>("CHierarchyObject2D", "Piece");
    object->SetWidth(40.0f);
    object->SetHeight(20.0f);
    object->SetPivotInCenter(true);
    object->SetPosition(vec2{300.0f, 200.0f});
    TOverlayRenderer renderer;
    const color green{0.0f, 1.0f, 0.0f, 1.0f};
    DrawPivotLoop(renderer, *object, vec2{20.0f, 10.0f}, 0, green);
    ASSERT_EQ(renderer.lines.size(), 4u);
    const vec2 corners[] = {{280, 190}, {320, 190}, {320, 210}, {280, 210}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(renderer.lines[i].from, corners[i]) << i;
        EXPECT_EQ(renderer.lines[i].to, corners[(i + 1) % 4]) << i;
        EXPECT_EQ(renderer.lines[i].colour, green);
    }
    // An ellipse of 8 segments, the object turned a quarter.
    renderer.lines.clear();
    object->SetRotation(static_cast<float>(std::acos(-1.0) / 2));
    DrawPivotLoop(renderer, *object, vec2{20.0f, 10.0f}, 8, green);
    ASSERT_EQ(renderer.lines.size(), 8u);
    EXPECT_NEAR(renderer.lines.front().from.x, 300.0f, 1e-3f);
    EXPECT_NEAR(renderer.lines.front().from.y, 220.0f, 1e-3f) << "the long axis turned upright";
    EXPECT_NEAR(renderer.lines.back().to.x, renderer.lines.front().from.x, 1e-3f);
    EXPECT_NEAR(renderer.lines.back().to.y, renderer.lines.front().from.y, 1e-3f);
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ(renderer.lines[i].from, renderer.lines[i - 1].to);
}

} // namespace
} // namespace MinigameTest
