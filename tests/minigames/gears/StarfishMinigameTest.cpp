// The starfish on the play fixture: two pieces with the same five gems, one
// set up at random (1 to 3), one at state 4, and six indicators watching
// the same connections of both, so that the pairs match when the pieces
// stand in the same state. The second piece is clicked through the input
// queue until they do; the turn, the cross-fade, the match events, a
// reload mid-play, the skip to state 0, the gem look-up and the click rules.
#include "StepTurnsPlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/gears/StarfishMinigame.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

const char* const kNotifiers[] = {"N1a", "N1b", "N2a", "N2b", "N3a", "N3b"};

class StarfishTest : public StepTurnsPlay {
public:
    std::shared_ptr<CStarfishMinigame> Board() {
        auto game = Make<CStarfishMinigame>("CStarfishMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        const struct {
            const char* name;
            float x;
            int32_t initial;
        } pieces[] = {{"A", 200.0f, -1}, {"B", 500.0f, 4}};
        std::shared_ptr<CStarfishObject> made[2];
        for (int i = 0; i < 2; ++i) {
            made[i] =
                Piece<CStarfishObject>(pieces[i].name, pieces[i].x, 200.0f, 160.0f, 160.0f, game, "CStarfishObject");
            made[i]->SetPivotInCenter(true);
            made[i]->SetRotation(0.3f);
            made[i]->m_initialState = pieces[i].initial;
            for (int g = 0; g < CStarfishObject::kArms; ++g)
                made[i]->m_gems[static_cast<size_t>(g)] = "gem" + std::to_string(g) + ".png";
        }
        // Pairs 1 and 3 watch the first connection of A and B, pair 2 the
        // second.
        for (int i = 0; i < 6; ++i) {
            auto notifier =
                Piece<CStarfishNotifier>(kNotifiers[i], 100.0f * i, 500.0f, 50.0f, 50.0f, game, "CStarfishNotifier");
            notifier->m_starfish = made[i % 2];
            notifier->m_connection = i / 2 == 1 ? 1 : 0;
            game->m_notifiers[static_cast<size_t>(i)] = notifier;
        }
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CStarfishMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        auto game = EnterGame<CStarfishMinigame>(hierarchy);
        if (!game)
            return nullptr;
        RecordList(PieceOf(*game, "B"), "OnRotationStarted");
        RecordList(PieceOf(*game, "B"), "OnRotationFinished");
        RecordTrigger(PieceOf(*game, "B"), "OnRotationStarted");
        for (const char* name : {"N1a", "N1b"}) {
            RecordList(Notifier(*game, name), "OnMatchGained");
            RecordList(Notifier(*game, name), "OnMatchLost");
        }
        game->Start();
        return game;
    }
    static std::shared_ptr<CStarfishObject> PieceOf(const CStarfishMinigame& game, const char* name) {
        return SceneCast<CStarfishObject>(game.FindChild(name));
    }
    static std::shared_ptr<CStarfishNotifier> Notifier(const CStarfishMinigame& game, const char* name) {
        return SceneCast<CStarfishNotifier>(game.FindChild(name));
    }
    static float RestAngle(const CStarfishObject& piece) {
        return static_cast<float>(piece.m_currentGem) * Angles::kTurn / 5.0f + piece.m_baseRotation;
    }
    void ClickPiece(CStarfishObject& piece) { Click(piece.GetWorldPosition()); }
};

TEST_F(StarfishTest, ClicksTurnThePieceUntilThePairsMatchThroughAReload) {
    auto game = Board();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetPieces().size(), 2u);
    auto a = PieceOf(*game, "A");
    auto b = PieceOf(*game, "B");
    EXPECT_TRUE(a->m_initialized);
    EXPECT_GE(a->m_currentGem, 1);
    EXPECT_LE(a->m_currentGem, 3);
    EXPECT_EQ(b->m_currentGem, 4);
    EXPECT_FLOAT_EQ(b->m_baseRotation, 0.3f);
    EXPECT_NEAR(b->GetWorldRotation(), RestAngle(*b), 1e-5f);
    EXPECT_EQ(Notifier(*game, "N1b")->GetTextureName(), b->GetGemImage(0, 4));
    EXPECT_EQ(Notifier(*game, "N2b")->GetTextureName(), b->GetGemImage(1, 4));

    // One click: the list, then the trigger; a click during the turn is
    // ignored; the indicators fade out, change at half time, fade in.
    TakeJournal();
    ClickPiece(*b);
    EXPECT_EQ(b->m_targetGem, 3);
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"B OnRotationStarted", "B OnRotationStarted"}));
    Step(0.3f);
    auto n1b = Notifier(*game, "N1b");
    EXPECT_TRUE(n1b->m_fading);
    EXPECT_LT(n1b->GetColor().a, 1.0f);
    EXPECT_EQ(n1b->GetTextureName(), b->GetGemImage(0, 4)) << "the old gem until half time";
    ClickPiece(*b);
    EXPECT_EQ(b->m_targetGem, 3) << "ignored while turning";
    EXPECT_NEAR(b->GetWorldRotation(), (4.0f - 0.3f) * Angles::kTurn / 5.0f + 0.3f, 0.15f);
    Step(0.9f);
    EXPECT_EQ(b->m_currentGem, 3);
    EXPECT_FALSE(n1b->m_fading);
    EXPECT_FLOAT_EQ(n1b->GetColor().a, 1.0f);
    EXPECT_EQ(n1b->GetTextureName(), b->GetGemImage(0, 3));
    EXPECT_NEAR(b->GetWorldRotation(), RestAngle(*b), 1e-4f);

    // Reloaded: both pieces keep their states and angles.
    const int32_t stateA = a->m_currentGem;
    const int32_t stateB = b->m_currentGem;
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    a = PieceOf(*again, "A");
    b = PieceOf(*again, "B");
    EXPECT_EQ(a->m_currentGem, stateA);
    EXPECT_EQ(b->m_currentGem, stateB);
    EXPECT_NEAR(b->GetWorldRotation(), RestAngle(*b), 1e-4f);

    TakeJournal();
    for (int click = 0; click < 5 && b->m_currentGem != a->m_currentGem; ++click) {
        EXPECT_FALSE(again->IsFinished());
        ClickPiece(*b);
        Step(1.2f);
    }
    EXPECT_EQ(b->m_currentGem, a->m_currentGem);
    EXPECT_TRUE(again->IsFinished());
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(OnFinishedCount(notes), 1);
    EXPECT_NE(std::find(notes.begin(), notes.end(), "N1a OnMatchGained"), notes.end());
    EXPECT_NE(std::find(notes.begin(), notes.end(), "N1b OnMatchGained"), notes.end());
    for (const char* name : kNotifiers)
        EXPECT_TRUE(Notifier(*again, name)->IsMatched()) << name;
    ClickPiece(*b);
    EXPECT_FALSE(b->IsTurning()) << "a finished game turns nothing";
}

TEST_F(StarfishTest, SkipPutsEveryPieceInStateZeroAndResetComments) {
    auto text = CommentText();
    auto game = Board();
    ASSERT_TRUE(game);
    ExpectTheFrameworksReset(*game, *text);
    auto b = PieceOf(*game, "B");
    ClickPiece(*b);
    Step(0.2f);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (const char* name : {"A", "B"}) {
        auto piece = PieceOf(*game, name);
        EXPECT_EQ(piece->m_currentGem, 0) << name;
        EXPECT_EQ(piece->m_targetGem, 0) << name;
        EXPECT_NEAR(piece->GetWorldRotation(), piece->m_baseRotation, 1e-5f) << name;
    }
    EXPECT_EQ(Notifier(*game, "N1a")->GetTextureName(), "gem0.png");
    EXPECT_EQ(Notifier(*game, "N2a")->GetTextureName(), "gem1.png");
    Step(1.0f);
    EXPECT_NEAR(b->GetWorldRotation(), b->m_baseRotation, 1e-5f) << "the turn stays frozen";
}

TEST_F(StarfishTest, GemLookUpAndClickRules) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto a = PieceOf(*game, "A");
    const struct {
        int32_t connection;
        int32_t state;
        int gem;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {4, 0, 4}, {0, 1, 4}, {0, 3, 2}, {1, 4, 2}, {7, 0, 0}, {0, 7, 3}, {0, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(a->GetGemImage(c.connection, c.state), "gem" + std::to_string(c.gem) + ".png")
            << c.connection << " at " << c.state;

    // A right click fires the widget's events but turns nothing; a left
    // click in state 0 aims at state 4, turning back by a fifth.
    a->OnMouseClick(CLICK_RIGHT, a->GetWorldPosition());
    EXPECT_FALSE(a->IsTurning());
    a->ShowSolution();
    ClickPiece(*a);
    EXPECT_EQ(a->m_targetGem, 4);
    Step(1.2f);
    EXPECT_EQ(a->m_currentGem, 4);
    EXPECT_NEAR(Angles::WrapHalfTurn(a->GetWorldRotation() - a->m_baseRotation), -Angles::kTurn / 5.0f, 1e-4f);

    // A piece that is not a direct child of the mini-game is listed but
    // never turns.
    auto holder = Piece<CWidget>("Holder", 0.0f, 0.0f, 10.0f, 10.0f, game, "CWidget");
    auto deep = Piece<CStarfishObject>("Deep", 600.0f, 400.0f, 80.0f, 80.0f, holder, "CStarfishObject");
    EXPECT_EQ(deep->GetMinigame(), nullptr);
    deep->OnMouseClick(CLICK_LEFT, deep->GetWorldPosition());
    EXPECT_FALSE(deep->IsTurning());
    game->CollectStarfishObjects();
    EXPECT_EQ(game->GetPieces().size(), 3u);
}

} // namespace
} // namespace MinigameTest
