// Rotating icons on the play fixture: four stop points holding the icons
// A, B, C and D and a button naming the four points; the points want C, D,
// A and B. A click through the input queue moves every icon one place on in
// a one-second flight; clicks during the flights are ignored; each icon
// shows its bad picture while it flies and its good or bad one after
// landing; a reload mid-play keeps the icons; two clicks solve it; a skip
// during the flights finishes at once; Reset's comment.
#include "StepTurnsPlay.h"

#include "minigames/gears/RotatingIconsMinigame.h"

#include <string>

namespace MinigameTest {
namespace {

const char* const kIcons[] = {"A", "B", "C", "D"};
const char* const kPoints[] = {"Stop0", "Stop1", "Stop2", "Stop3"};

class RotatingIconsTest : public StepTurnsPlay {
public:
    std::shared_ptr<CRotatingIconsMinigame> Board() {
        auto game = Make<CRotatingIconsMinigame>("CRotatingIconsMinigame", "Game");
        auto root = game->GetSelfObject();
        const vec2 places[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
        std::shared_ptr<CRotatingIcon> icons[4];
        for (int i = 0; i < 4; ++i) {
            icons[i] = Piece<CRotatingIcon>(kIcons[i], 0.0f, 0.0f, 80.0f, 80.0f, root, "CRotatingIcon");
            icons[i]->m_goodTexture = std::string(kIcons[i]) + "_good.png";
            icons[i]->m_badTexture = std::string(kIcons[i]) + "_bad.png";
        }
        auto button = Piece<CRotateButton>("Button", 500.0f, 500.0f, 100.0f, 40.0f, root, "CRotateButton");
        for (int i = 0; i < 4; ++i) {
            auto point = Piece<CRotationStopPoint>(kPoints[i], places[i].x, places[i].y, 10.0f, 10.0f, root,
                                                   "CRotationStopPoint");
            point->m_icon = icons[i];
            point->m_correctIcon = icons[(i + 2) % 4];
            button->m_points[static_cast<size_t>(i)] = point;
        }
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CRotatingIconsMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CRotatingIconsMinigame>(hierarchy);
        if (game)
            game->Start();
        return game;
    }
    static std::shared_ptr<CRotationStopPoint> PointOf(const CRotatingIconsMinigame& game, int i) {
        return SceneCast<CRotationStopPoint>(game.FindChild(kPoints[i]));
    }
    static std::shared_ptr<CRotatingIcon> IconOf(const CRotatingIconsMinigame& game, const char* name) {
        return SceneCast<CRotatingIcon>(game.FindChild(name));
    }
    // The icons' names on the four points.
    static std::string Icons(const CRotatingIconsMinigame& game) {
        std::string names;
        for (int i = 0; i < 4; ++i) {
            std::shared_ptr<CRotatingIcon> icon = PointOf(game, i)->GetIcon();
            names += icon ? icon->GetName() : "-";
        }
        return names;
    }
    void ClickButton() { Click(vec2{550.0f, 520.0f}); }
};

TEST_F(RotatingIconsTest, ClicksCycleTheIconsUntilEveryPointHoldsItsOwnThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    Step(0.1f);
    EXPECT_EQ(Icons(*game), "ABCD");
    EXPECT_EQ(IconOf(*game, "A")->GetPosition(), PointOf(*game, 0)->GetPosition()) << "placed as the point loads";
    EXPECT_EQ(IconOf(*game, "A")->GetTextureName(), "A_bad.png");

    ClickButton();
    EXPECT_EQ(Icons(*game), "DABC");
    EXPECT_TRUE(game->IsAnyIconMoving());
    Step(0.3f);
    ClickButton();
    EXPECT_EQ(Icons(*game), "DABC") << "a click during the flights is ignored";
    EXPECT_EQ(IconOf(*game, "D")->GetTextureName(), "D_bad.png");
    Step(1.0f);
    EXPECT_FALSE(game->IsAnyIconMoving());
    EXPECT_EQ(IconOf(*game, "D")->GetPosition(), PointOf(*game, 0)->GetPosition());

    // Reloaded: the icons stay where they are.
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Icons(*again), "DABC");
    EXPECT_EQ(IconOf(*again, "B")->GetPosition(), PointOf(*again, 2)->GetPosition());

    TakeJournal();
    ClickButton();
    EXPECT_EQ(Icons(*again), "CDAB");
    Step(0.5f);
    EXPECT_EQ(IconOf(*again, "C")->GetTextureName(), "C_bad.png") << "bad while it flies onto its point";
    EXPECT_FALSE(again->IsFinished());
    Step(0.7f);
    EXPECT_EQ(IconOf(*again, "C")->GetTextureName(), "C_good.png") << "good once landed";
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(SceneCast<CWidget>(again->FindChild("Button"))->IsNoInput());
}

TEST_F(RotatingIconsTest, ASkipDuringTheFlightsFinishesAtOnceAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    const char* const rounds[] = {"DABC", "CDAB"};
    ClickButton();
    EXPECT_EQ(Icons(*game), rounds[0]);
    Step(1.2f);
    // Skipped while the icons fly: they land at once and every point gets
    // its own icon.
    ClickButton();
    Step(0.3f);
    ASSERT_TRUE(game->IsAnyIconMoving());
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsAnyIconMoving());
    EXPECT_EQ(Icons(*game), rounds[1]);
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<CRotatingIcon> icon = PointOf(*game, i)->GetIcon();
        EXPECT_EQ(icon->GetPosition(), PointOf(*game, i)->GetPosition()) << i;
    }
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    Step(0.1f);
    EXPECT_EQ(IconOf(*game, "A")->GetTextureName(), "A_good.png");
}

} // namespace
} // namespace MinigameTest
