// The ball drop puzzle on the play fixture, built from its text: Ball0
// falls into the middle row at the start; shifting that row right twice
// brings both balls to the bottom row. Played by clicks on the shift
// buttons and by a drag through the input queue; the builder's format, a
// wrong ball, "Reset" during a move, skip and a saved game.
#include "../MinigamePlay.h"

#include "minigames/paths/BallDropMinigame.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

const char* const kDropBoard = "#@@#\\n#_##\\n##__";
const vec2 kDropOrigin{100.0f, 100.0f};

class BallDropTest : public MinigamePlay {
public:
    std::shared_ptr<CBallDropMinigame> Build(const std::string& text) {
        auto game = Make<CBallDropMinigame>("CBallDropMinigame", "Game");
        game->SetPosition(kDropOrigin);
        game->SetWidth(400.0f);
        game->SetHeight(300.0f);
        EXPECT_TRUE(SetTextProperty(game, "Board description", text));
        return game;
    }
    std::shared_ptr<CBallDropMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CBallDropMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        RecordList(game, "OnFinished");
        RecordList(game, "OnNotProperBallReachedBottomRow");
        game->Start();
        Settle(*game);
        return game;
    }
    std::shared_ptr<CBallDropMinigame> Board() {
        Build(kDropBoard);
        return Enter(SaveAndLoad(m_hierarchy));
    }
    template <class T>
    static std::shared_ptr<T> Find(const CBallDropMinigame& game, const std::string& name) {
        for (int g = 0; g < game.GetChildCount(); ++g)
            if (auto found = game.GetChild(g)->FindChild(name))
                return SceneCast<T>(found);
        return nullptr;
    }
    static std::string Where(const CBallDropMinigame& game, const std::string& name) {
        auto ball = Find<CBDBall>(game, name);
        return std::to_string(ball->m_currentRow) + ":" + std::to_string(ball->m_positionInRow);
    }
    void Settle(CBallDropMinigame& game) {
        for (int i = 0; i < 100 && game.IsBusy(); ++i)
            Step(0.1f);
        EXPECT_FALSE(game.IsBusy());
    }
    void Press(CBallDropMinigame& game, const std::string& button) {
        auto widget = Find<CBDControllButton>(game, button);
        ASSERT_TRUE(widget) << button;
        const vec2 at = widget->GetWorldPosition();
        Click(vec2{at.x + 20.0f, at.y + 20.0f});
        Settle(game);
    }
};

TEST_F(BallDropTest, BuilderReadsTheTextFormat) {
    struct Case {
        const char* text;
        std::vector<std::string> rows;  // cells per row
        std::vector<std::string> balls; // name row:cell at x
    };
    const std::vector<Case> cases = {
        {"#@#", {"101"}, {"Ball0 0:1 at 40"}},
        {"__@_\\n#__#", {"0000", "1001"}, {"Ball0 0:2 at 80"}},
        // Other bytes take no cell.
        {"#  _", {"10"}, {}},
        // A trailing escaped line break: an empty bottom row.
        {"_@\\n", {"00", ""}, {"Ball0 0:1 at 40"}},
        // A doubled backslash and the letter n: no line break.
        {"#\\\\n_", {"10"}, {}},
        {"@#\\n@", {"01", "0"}, {"Ball0 0:0 at 0", "Ball1 1:0 at 0"}},
    };
    auto game = Build("@");
    for (const Case& row : cases) {
        ASSERT_TRUE(SetTextProperty(game, "Board description", row.text));
        ASSERT_EQ(game->GetChildCount(), 3) << row.text;
        auto rows = game->FindChild("Rows");
        std::vector<std::string> cells;
        for (int r = 0; r < rows->GetChildCount(); ++r) {
            auto blocks = SceneCast<CBDBlocksRow>(rows->GetChild(r));
            EXPECT_EQ(blocks->GetName(), "Row" + std::to_string(r));
            EXPECT_EQ(blocks->m_rowNumber, r);
            EXPECT_EQ(blocks->GetWidth(), 40.0f * static_cast<float>(blocks->m_blocks.size()));
            std::string text;
            for (int32_t value : blocks->m_blocks)
                text += std::to_string(value);
            cells.push_back(text);
            auto right = SceneCast<CBDControllButton>(
                game->FindChild("Buttons")->FindChild("ControllButtonR" + std::to_string(r)));
            ASSERT_TRUE(right) << row.text;
            EXPECT_EQ(right->GetPosition(), (vec2{blocks->GetWidth(), 40.0f * static_cast<float>(r)}));
            EXPECT_FALSE(right->m_left);
            EXPECT_EQ(right->m_row.lock(), blocks);
        }
        EXPECT_EQ(cells, row.rows) << row.text;
        std::vector<std::string> balls;
        auto group = game->FindChild("Balls");
        for (int b = 0; b < group->GetChildCount(); ++b) {
            auto ball = SceneCast<CBDBall>(group->GetChild(b));
            balls.push_back(ball->GetName() + " " + std::to_string(ball->m_currentRow) + ":" +
                            std::to_string(ball->m_positionInRow) + " at " +
                            std::to_string(static_cast<int>(ball->GetPosition().x)));
            EXPECT_EQ(ball->m_startPosition, ball->GetPosition());
        }
        EXPECT_EQ(balls, row.balls) << row.text;
    }
    // The balls take the board's blend mode as they are made.
    game->SetBlendMode(1);
    ASSERT_TRUE(SetTextProperty(game, "Board description", "#@#"));
    auto ball = SceneCast<CBDBall>(game->FindChild("Balls")->GetChild(0));
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->GetBlendMode(), 1);
}

TEST_F(BallDropTest, ShiftButtonsBringBothBallsDown) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Ball0 fell into the middle row at the start.
    EXPECT_EQ(Where(*game, "Ball0"), "1:1");
    EXPECT_EQ(Where(*game, "Ball1"), "0:2");
    Press(*game, "ControllButtonR1");
    EXPECT_EQ(Find<CBDBlocksRow>(*game, "Row1")->m_currentShift, 1);
    EXPECT_EQ(Where(*game, "Ball0"), "2:2");
    EXPECT_EQ(Where(*game, "Ball1"), "1:1");
    EXPECT_FALSE(game->IsFinished());
    Press(*game, "ControllButtonR1");
    EXPECT_EQ(Where(*game, "Ball1"), "2:3");
    EXPECT_EQ(Find<CBDBall>(*game, "Ball1")->GetPosition(), (vec2{120.0f, 80.0f}));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(BallDropTest, ShiftsStopAtTheLimitAndADragSnapsAtHalfACell) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto row = Find<CBDBlocksRow>(*game, "Row0");
    Press(*game, "ControllButtonL0");
    Press(*game, "ControllButtonL0");
    Press(*game, "ControllButtonL0");
    EXPECT_EQ(row->m_currentShift, -2);
    EXPECT_EQ(row->GetPosition().x, -80.0f);
    EXPECT_EQ(Where(*game, "Ball1"), "0:2");
    EXPECT_EQ(Find<CBDBall>(*game, "Ball1")->GetPosition().x, 0.0f);
    Press(*game, "ControllButtonR0");
    Press(*game, "ControllButtonR0");
    EXPECT_EQ(row->m_currentShift, 0);
    // A drag of exactly half a cell snaps one cell to the right.
    auto middle = Find<CBDBlocksRow>(*game, "Row1");
    const vec2 at{kDropOrigin.x + 100.0f, kDropOrigin.y + 60.0f};
    DragAlong({at, vec2{at.x + 10.0f, at.y}, vec2{at.x + 20.0f, at.y}});
    Settle(*game);
    EXPECT_EQ(middle->m_currentShift, 1);
    EXPECT_EQ(middle->GetPosition().x, 40.0f);
    EXPECT_EQ(Where(*game, "Ball0"), "2:2");
    Press(*game, "ControllButtonR1");
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(BallDropTest, AWrongBallDownBlocksTheFinishUntilReset) {
    auto game = Board();
    ASSERT_TRUE(game);
    Find<CBDBall>(*game, "Ball0")->m_proper = false;
    TakeJournal();
    Press(*game, "ControllButtonR1");
    EXPECT_EQ(TakeJournal(), (Strings{"Game OnNotProperBallReachedBottomRow"}));
    Press(*game, "ControllButtonR1");
    EXPECT_EQ(Where(*game, "Ball1"), "2:3");
    EXPECT_FALSE(game->IsFinished());
    EXPECT_EQ(TakeJournal(), (Strings{"Game OnNotProperBallReachedBottomRow", "Game OnNotProperBallReachedBottomRow"}));
    // "Reset" during a move completes it, then restores the start.
    Press(*game, "ControllButtonL1");
    const vec2 left = Find<CBDControllButton>(*game, "ControllButtonL0")->GetWorldPosition();
    Click(vec2{left.x + 20.0f, left.y + 20.0f});
    ASSERT_TRUE(game->IsBusy());
    ASSERT_TRUE(CallWithText(game, "Reset", ""));
    EXPECT_FALSE(game->IsBusy());
    EXPECT_EQ(Find<CBDBlocksRow>(*game, "Row0")->m_currentShift, 0);
    EXPECT_EQ(Find<CBDBlocksRow>(*game, "Row1")->m_currentShift, 0);
    EXPECT_EQ(Where(*game, "Ball0"), "0:1");
    EXPECT_EQ(Find<CBDBall>(*game, "Ball0")->GetPosition(), (vec2{40.0f, 0.0f}));
    Step(1.0f);
    EXPECT_EQ(Where(*game, "Ball0"), "0:1");
    EXPECT_FALSE(game->IsFinished());
}

TEST_F(BallDropTest, SkipLaysTheProperBallsInTheBottomRow) {
    auto game = Board();
    ASSERT_TRUE(game);
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Find<CBDBall>(*game, "Ball0")->GetPosition(), (vec2{80.0f, 80.0f}));
    EXPECT_EQ(Find<CBDBall>(*game, "Ball1")->GetPosition(), (vec2{120.0f, 80.0f}));
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// The shift arrows are drawn: each button made by the builder shows the
// "Button Texture" in the board's blend mode, once the board is read back
// as the game reads it.
TEST_F(BallDropTest, TheShiftArrowsShowTheButtonTexture) {
    UseDrawables();
    auto built = Make<CBallDropMinigame>("CBallDropMinigame", "Game");
    built->SetPosition(kDropOrigin);
    built->SetBlendMode(1);
    ASSERT_TRUE(SetTextProperty(built, "Button Texture", "arrow.png"));
    ASSERT_TRUE(SetTextProperty(built, "Board description", kDropBoard));
    auto game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    auto buttons = game->FindChild("Buttons");
    ASSERT_TRUE(buttons);
    ASSERT_EQ(buttons->GetChildCount(), 6);
    for (int b = 0; b < buttons->GetChildCount(); ++b) {
        auto button = SceneCast<CBDControllButton>(buttons->GetChild(b));
        ASSERT_TRUE(button);
        SCOPED_TRACE(button->GetName());
        const std::shared_ptr<IGfxObject2D>& image = button->GetNormalImage();
        ASSERT_TRUE(image);
        ASSERT_TRUE(image->AsImage2D());
        EXPECT_EQ(image->AsImage2D()->GetImageName(), "arrow.png");
        EXPECT_TRUE(image->GetVisible());
        EXPECT_EQ(image->GetBlendMode(), 1);
    }
}

TEST_F(BallDropTest, ASavedGamePlaysOnToTheFinish) {
    UseDrawables();
    auto game = Board();
    ASSERT_TRUE(game);
    Press(*game, "ControllButtonR1");
    auto again = Enter(SaveLeaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Find<CBDBlocksRow>(*again, "Row1")->m_currentShift, 1);
    EXPECT_EQ(Find<CBDBlocksRow>(*again, "Row1")->GetBlockImageCount(), 3u);
    EXPECT_EQ(Where(*again, "Ball1"), "1:1");
    Press(*again, "ControllButtonR1");
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

// Hostile numbers, authored or saved, are checked before any arithmetic:
// each gives a log line naming its field, a saved one is set back, and the
// board is dragged and played on (under the sanitizers nothing overflows).
TEST_F(BallDropTest, HostileShiftsSizesAndPlacesAreCheckedWithALogLine) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct SCase {
        const char* field;
        std::function<void(CBallDropMinigame&)> damage;
        // The row shift and Ball1's place after loading ("" not checked).
        int32_t shift;
        const char* ball1;
    };
    const std::vector<SCase> cases = {
        {"Max Row Shift", [](CBallDropMinigame& game) { game.m_maxRowShift = kMax; }, 0, "0:2"},
        {"Block Size", [](CBallDropMinigame& game) { game.m_blockSize = std::numeric_limits<float>::quiet_NaN(); }, 0,
         "0:2"},
        {"Current Shift", [](CBallDropMinigame& game) { Find<CBDBlocksRow>(game, "Row1")->m_currentShift = kMax; }, 0,
         "0:2"},
        {"Position In Row", [](CBallDropMinigame& game) { Find<CBDBall>(game, "Ball1")->m_positionInRow = kMax; }, 0,
         "0:2"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.field);
        PlayFresh();
        auto built = Build(kDropBoard);
        test.damage(*built);
        ScopedLogCapture log;
        auto game = Enter(SaveLeaveAndLoad(m_hierarchy));
        ASSERT_TRUE(game);
        EXPECT_NE(log.Text().find(std::string("\"") + test.field + "\""), std::string::npos) << log.Text();
        EXPECT_EQ(Find<CBDBlocksRow>(*game, "Row1")->m_currentShift, test.shift);
        EXPECT_EQ(Where(*game, "Ball1"), test.ball1);
        // A long drag of the middle row, then a shift by its button.
        const vec2 at{kDropOrigin.x + 100.0f, kDropOrigin.y + 60.0f};
        DragAlong({at, vec2{at.x + 100.0f, at.y}, vec2{at.x + 900.0f, at.y}});
        Settle(*game);
        Press(*game, "ControllButtonL1");
        const int32_t shift = Find<CBDBlocksRow>(*game, "Row1")->m_currentShift;
        EXPECT_LE(std::abs(shift), 4096);
        m_hierarchy->Leave();
    }
}

} // namespace
} // namespace MinigameTest
