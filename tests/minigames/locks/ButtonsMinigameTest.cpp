// The toggle-buttons puzzle on the play fixture: a 3 x 3 grid of toggle
// buttons placed below the mini-game, pressed through the input queue. The
// neighbour flips, the win, a stop and restart (each button wired once),
// skip, the framework's reset comment and a saved game played on.
#include "../MinigamePlay.h"

#include "gui/widgets/ToggleButton.h"
#include "minigames/locks/ButtonsMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Each case plays a grid that has been through a save and a load: Board builds it, Enter plays the
// loaded copy and starts the game, and the case then holds that copy. Buttons are looked up by
// name on each use, so the helpers keep no pointers into a hierarchy that a second load replaces.
class ButtonsTest : public MinigamePlay {
public:
    // The pitch leaves a gap of 10 between buttons 50 wide, so a click in one button cannot land
    // on the next. B12 lies at (100 + 2 * 60, 100 + 60) = (220, 160).
    static constexpr float kPitch = 60.0f;

    // The buttons B<row><column> of a 3 x 3 grid, all off.
    std::shared_ptr<CButtonsMinigame> Board() {
        auto game = Make<CButtonsMinigame>("CButtonsMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                Piece<CToggleButton>(Name(r, c), 100.0f + kPitch * c, 100.0f + kPitch * r, 50.0f, 50.0f, game,
                                     "CToggleButton");
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CButtonsMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CButtonsMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        // A null game is left to the ASSERT_TRUE(game) of the caller, which ends the case there.
        if (!game)
            return nullptr;
        // Recorded after the load and before Start, so a finish during play reaches the journal.
        RecordList(game, "OnFinished");
        game->Start();
        return game;
    }
    static std::string Name(int r, int c) { return "B" + std::to_string(r) + std::to_string(c); }
    static std::shared_ptr<CToggleButton> Button(const CButtonsMinigame& game, int r, int c) {
        return SceneCast<CToggleButton>(game.FindChild(Name(r, c)));
    }
    // The grid's states row by row, "1" on, "0" off, rows parted by "/".
    static std::string States(const CButtonsMinigame& game) {
        std::string text;
        for (int r = 0; r < 3; ++r) {
            if (r)
                text += "/";
            for (int c = 0; c < 3; ++c)
                text += Button(game, r, c)->IsToggled() ? "1" : "0";
        }
        return text;
    }
    void Press(const CButtonsMinigame& game, int r, int c) {
        auto button = Button(game, r, c);
        // ASSERT_TRUE leaves only Press, not the case that called it; it keeps a missing button
        // from being dereferenced.
        ASSERT_TRUE(button) << Name(r, c);
        const vec2 at = button->GetWorldPosition();
        // Half of the 50 x 50 size, which puts the click in the button's middle.
        Click(vec2{at.x + 25.0f, at.y + 25.0f});
    }
};

TEST_F(ButtonsTest, APressFlipsTheButtonAndItsNeighboursAndTheLastLightFinishes) {
    auto game = Board();
    ASSERT_TRUE(game);
    ASSERT_EQ(game->GetGrid().size(), 3u);
    ASSERT_EQ(game->GetGrid().front().size(), 3u);
    Press(*game, 1, 1);
    EXPECT_EQ(States(*game), "010/111/010") << "the middle flips its cross; the corners stay";
    Press(*game, 1, 1);
    EXPECT_EQ(States(*game), "000/000/000");
    Press(*game, 0, 0);
    EXPECT_EQ(States(*game), "110/100/000") << "a corner flips two neighbours";
    // A second press on the same corner undoes the first, so the grid is all off again for the
    // next part.
    Press(*game, 0, 0);
    // All on from all off: the four corners, then the middle.
    TakeJournal();
    // Each edge button borders two corners and flips twice, so it ends off while the corners stay
    // on; the middle's cross then fills in exactly the five that are off.
    for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 2}})
        Press(*game, r, c);
    EXPECT_EQ(States(*game), "101/000/101");
    EXPECT_FALSE(game->IsFinished());
    Press(*game, 1, 1);
    EXPECT_EQ(States(*game), "111/111/111");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_TRUE(Button(*game, 1, 1)->IsNoInput()) << "finished buttons take no input";
    Press(*game, 0, 1);
    EXPECT_EQ(States(*game), "111/111/111");
}

TEST_F(ButtonsTest, AfterAStopAndARestartEachNeighbourFlipsOnce) {
    auto game = Board();
    ASSERT_TRUE(game);
    for (int round = 0; round < 2; ++round) {
        game->Stop();
        ASSERT_FALSE(game->IsActive());
        game->Start();
        ASSERT_TRUE(game->IsActive());
    }
    Press(*game, 1, 1);
    EXPECT_EQ(States(*game), "010/111/010");
}

TEST_F(ButtonsTest, SkipLightsEveryButtonAndResetOnlyComments) {
    auto game = Board();
    ASSERT_TRUE(game);
    Press(*game, 0, 0);
    game->Reset();
    EXPECT_EQ(States(*game), "110/100/000") << "the framework's comment; nothing changes";
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(States(*game), "111/111/111");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(ButtonsTest, ASavedGameComesBackWithItsLightsAndPlaysOnToTheFinish) {
    auto game = Board();
    ASSERT_TRUE(game);
    // The corners lead through 110/100/000 and 101/101/000 to 101/001/110, a pattern that a fresh
    // grid would not match.
    for (auto [r, c] : {std::pair{0, 0}, {0, 2}, {2, 0}})
        Press(*game, r, c);
    const std::string saved = States(*game);
    // Saves m_hierarchy, which must by now be the hierarchy being played: the one Board built
    // would come back all off.
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->IsActive());
    EXPECT_EQ(States(*again), saved);
    ASSERT_EQ(again->GetGrid().size(), 3u);
    TakeJournal();
    Press(*again, 2, 2);
    EXPECT_EQ(States(*again), "101/000/101");
    Press(*again, 1, 1);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

} // namespace
} // namespace MinigameTest
