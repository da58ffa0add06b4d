// The match-three game's launch and shuffle buttons and its tile condition,
// and the whole game played inside a round: the condition on a board read
// back the way a level loads; the buttons in the scene of a real
// hidden-object round and inventory, clicked through the input queue, with
// the board delivered below the round's target node (or, for the launch
// button, a relief puzzle as the round's HO mini-game); a scripted player
// clearing groups until the board's pick items have found the round's
// items, a save reloaded mid-game, the skip and the reset.
#include "MatchManyLevel.h"
#include "MatchThreePlayer.h"

#include "game/hiddenobject/HOReliefMinigame.h"
#include "game/hiddenobject/HoMinigameBackground.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "game/project/ProjectParts.h"
#include "minigames/match/MatchManyButtons.h"

namespace MinigameTest {

// A hidden-object inventory that counts as active with no round: the state
// between two rounds that the buttons must bear.
class TRoundlessInventory : public CHOInventory {
    ORVEX_CLASS(TRoundlessInventory, CHOInventory)
public:
    bool IsActive() const override { return true; }
};

ORVEX_REGISTER_CLASS(TRoundlessInventory, 0) {}

namespace {

// --- the tile condition ----------------------------------------------------------------------------

TEST_F(MatchRulesTest, TheTileConditionHoldsForAGemWhoseClickWouldClearItsGroup) {
    // Red's three gems touch the obstacle and the pick item below them; the
    // two blue gems touch the obstacle; green touches only the explosive.
    Start({"RRRGB", "GOPXY", "BB.YG", "YGBGR"});
    auto condition = Make<CMMIsTileInGroupCondition>("CMMIsTileInGroupCondition", "InGroup", nullptr, m_level);
    ASSERT_TRUE(condition) << "made by its class name";
    const struct {
        size_t row, column;
        bool holds;
        const char* what;
        // clang-format off
    } cases[] = {
        {0, 0, true, "three gems, whatever special pieces touch them"},
        {0, 2, true, "any gem of the group"},
        {2, 0, false, "two gems and an obstacle"},
        {0, 3, false, "one gem beside an explosive"},
        {1, 1, false, "an obstacle"},
        {1, 2, false, "a pick item"},
        {1, 3, false, "an explosive"},
        {2, 2, false, "nothing"},
    };
    // clang-format on
    for (const auto& c : cases) {
        Set(condition, "Target tile", IdOf(Tile(c.row, c.column)));
        condition->SetReversed(false);
        EXPECT_EQ(condition->Check(), c.holds) << c.what;
        condition->SetReversed(true);
        EXPECT_EQ(condition->Check(), !c.holds) << "reversed: " << c.what;
    }
    Set(condition, "Target tile", "");
    condition->SetReversed(false);
    EXPECT_FALSE(condition->Check()) << "no tile";
    EXPECT_EQ(Letters(*m_game), "RRRGB/GOPEY/BB.YG/YGBGR") << "asking changes nothing";
}

// --- the buttons in a hidden-object round -------------------------------------------------------------

class MatchButtonsTest : public MatchRulesTest {
public:
    static constexpr float kScenario = 1.0f;
    inline static const vec2 kLaunchAt{1100.0f, 600.0f};
    inline static const vec2 kShuffleAt{1100.0f, 680.0f};

    // The scene: a hidden-object inventory, a three-item round whose
    // mini-game hierarchy goes below "Target", and the two buttons. With
    // hoScene the project is in a hidden-object scene entry when the scene
    // is entered.
    void Build(bool hoScene) {
        if (hoScene) {
            auto entry = Make<CProject_HOGame>("CProject_HOGame", "MatchThreeHO");
            m_project->m_startupHierarchy = entry;
            m_project->EnterFirstHierarchy();
            ASSERT_EQ(m_project->GetCurrentEntry(), entry);
        }
        m_launch =
            Piece<CMMLaunchButton>("Launch", kLaunchAt.x - 50, kLaunchAt.y - 20, 100, 40, nullptr, "CMMLaunchButton");
        m_shuffle = Piece<CMMShuffleButton>("Shuffle", kShuffleAt.x - 50, kShuffleAt.y - 20, 100, 40, nullptr,
                                            "CMMShuffleButton");
        ASSERT_TRUE(m_launch && m_shuffle);
        RecordList(m_launch, CMMLaunchButton::kActivated);
        RecordList(m_launch, CMMLaunchButton::kDeactivated);
        MakeRound({"Cup", "Lamp", "Bell"});
        ASSERT_EQ(m_hoInventory->GetCurrentRound(), m_round);
        TakeJournal();
    }
    // The 6 x 6 board (with a second's activate and deactivate scenarios)
    // delivered below the target as the custom map brings it in.
    void LoadBoard() {
        auto source = Level({"RRGBYG", "RGBYGB", "GBYRBY", "BYRRYR", "YGBGRG", "GYRBGB"});
        auto game = source->FindObject("Holder.Game");
        Set(game, "Activate scenario", IdOf(MakeScenario("Activate", game, kScenario, source)));
        Set(game, "Deactivate scenario", IdOf(MakeScenario("Deactivate", game, kScenario, source)));
        Deliver(source);
    }
    void RightClick(const vec2& at) {
        MoveTo(at);
        m_input->GetQueue()->OnButtonDown(at, 1, 0);
        Frame();
        m_input->GetQueue()->OnButtonUp(at, 1, 0);
        Frame();
    }
    // The pieces turning into another kind.
    int Transforming() const {
        int count = 0;
        for (const auto& row : m_game->GetGrid())
            for (const auto& tile : row)
                if (auto piece = tile->GetCurrentGem(); piece && piece->GetState() == CMMObject::Transforming)
                    ++count;
        return count;
    }

    std::shared_ptr<CMMLaunchButton> m_launch;
    std::shared_ptr<CMMShuffleButton> m_shuffle;
};

TEST_F(MatchButtonsTest, TheLaunchButtonShowsWithTheBoardAndBringsItToTheFrontAndBack) {
    Build(false);
    Step(0.2f);
    EXPECT_FALSE(m_launch->IsVisibleFlagSet()) << "nothing to launch before the board has loaded";
    LoadBoard();
    Step(0.1f);
    ASSERT_TRUE(m_launch->IsVisibleFlagSet());
    EXPECT_FALSE(m_game->IsBoardActive());

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameActivated"});
    EXPECT_TRUE(m_game->IsBoardActive()) << "started by the first launch";
    Step(kScenario + 0.2f);
    EXPECT_TRUE(m_round->IsMinigameActive()) << "in front once its activate scenario has played";

    RightClick(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{}) << "a right click only presses the button";
    EXPECT_TRUE(m_round->IsMinigameActive());

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameDeactivated"});
    EXPECT_TRUE(m_game->IsPausedOrPlaying());
    Step(kScenario + 0.2f);
    EXPECT_FALSE(m_round->IsMinigameActive()) << "behind the scene";
    EXPECT_TRUE(m_launch->IsVisibleFlagSet()) << "still there to bring it back";

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameActivated"});
    Step(kScenario + 0.2f);
    EXPECT_TRUE(m_round->IsMinigameActive());
}

TEST_F(MatchButtonsTest, WithoutARoundBothButtonsIgnoreClicksAndTheLaunchButtonHides) {
    Build(true);
    LoadBoard();
    Click(kLaunchAt);
    Step(kScenario + 0.2f);
    ASSERT_TRUE(m_round->IsMinigameActive());
    ASSERT_TRUE(m_shuffle->IsVisibleFlagSet());
    TakeJournal();
    const auto ignored = [&](const char* what) {
        m_launch->OnMouseClick(CLICK_LEFT, kLaunchAt);
        EXPECT_EQ(PlayNotes(TakeJournal()), Strings{}) << what;
        EXPECT_TRUE(m_round->IsMinigameActive()) << what << ": the board stays in front";
        EXPECT_FALSE(m_launch->IsVisibleFlagSet()) << what;
    };

    // No active inventory once the round is left.
    m_hoInventory->LeaveRound();
    ASSERT_FALSE(CHOInventory::GetActive());
    Step(0.1f);
    ignored("no active inventory");
    EXPECT_TRUE(m_shuffle->IsVisibleFlagSet()) << "the shuffle button keeps its last look";

    // An active inventory between two rounds.
    auto roundless = Make<TRoundlessInventory>("TRoundlessInventory", "Roundless");
    ASSERT_EQ(CHOInventory::GetActive(), roundless);
    m_launch->SetVisible(true);
    Step(0.1f);
    ignored("an active inventory without a round");
    m_shuffle->OnMouseClick(CLICK_LEFT, kShuffleAt);
    EXPECT_EQ(Transforming(), 0) << "no transformation";
}

TEST_F(MatchButtonsTest, InAHiddenObjectSceneTheShuffleButtonShowsOnlyWhileTheBoardIsIdle) {
    Build(true);
    ASSERT_TRUE(m_shuffle->IsInHOScene());
    Step(0.2f);
    EXPECT_EQ(m_shuffle->GetRound(), m_round) << "the round started after the enter";
    EXPECT_TRUE(m_shuffle->IsVisibleFlagSet()) << "kept while there is no board";
    LoadBoard();
    EXPECT_FALSE(m_shuffle->IsVisibleFlagSet()) << "the loaded board waits behind the scene";

    Click(kLaunchAt);
    Step(0.5f);
    EXPECT_FALSE(m_shuffle->IsVisibleFlagSet()) << "while the activate scenario plays";
    Step(kScenario);
    ASSERT_FALSE(m_game->IsPausedOrPlaying());
    EXPECT_TRUE(m_shuffle->IsVisibleFlagSet());

    // A right click presses it; a left click and a tap transform the board.
    RightClick(kShuffleAt);
    EXPECT_EQ(Transforming(), 0);
    Click(kShuffleAt);
    EXPECT_GT(Transforming(), 0);
    Step(3.0f);
    EXPECT_EQ(Transforming(), 0);
    m_shuffle->OnMouseClick(CLICK_TOUCH, kShuffleAt);
    EXPECT_GT(Transforming(), 0);
    Step(3.0f);

    Click(kLaunchAt);
    Step(0.1f);
    EXPECT_FALSE(m_shuffle->IsVisibleFlagSet()) << "while the deactivate scenario plays";
    Step(kScenario + 0.2f);
    EXPECT_FALSE(m_shuffle->IsVisibleFlagSet()) << "behind the scene";

    // Leaving the scene hides it and its updates no longer change it.
    m_hierarchy->Leave();
    EXPECT_FALSE(m_shuffle->IsInHOScene());
    EXPECT_FALSE(m_shuffle->IsVisibleFlagSet());
}

TEST_F(MatchButtonsTest, OutsideHiddenObjectScenesTheShuffleButtonKeepsItsVisibility) {
    Build(false);
    EXPECT_FALSE(m_shuffle->IsInHOScene());
    LoadBoard();
    Click(kLaunchAt);
    for (int i = 0; i < 20; ++i) {
        Step(0.1f);
        ASSERT_TRUE(m_shuffle->IsVisibleFlagSet()) << "frame " << i;
    }
    Click(kShuffleAt);
    EXPECT_GT(Transforming(), 0) << "it still transforms the board";
}

TEST_F(MatchButtonsTest, TheShuffleButtonActsOnlyOnTheOneMatchThreeGameOfItsHierarchy) {
    Build(false);
    EXPECT_FALSE(m_shuffle->FindMinigame()) << "none";
    LoadBoard();
    Click(kLaunchAt);
    Step(kScenario + 0.2f);
    EXPECT_EQ(m_shuffle->FindMinigame(), m_game);
    auto second = Make<CMatchManyMinigame>("CMatchManyMinigame", "Second");
    EXPECT_FALSE(m_shuffle->FindMinigame()) << "two";
    Click(kShuffleAt);
    EXPECT_EQ(Transforming(), 0);
}

TEST_F(MatchButtonsTest, TheLaunchButtonOpensAndClosesAReliefPuzzleAsTheRoundsFrame) {
    Build(false);
    auto board = Make<CHoMinigameBackground>("CHoMinigameBackground", "Board", m_target);
    auto relief = Make<CHOReliefMinigame>("CHOReliefMinigame", "Relief", m_target);
    auto config = Make<CHOReliefMinigameConfig>("CHOReliefMinigameConfig", "ReliefConfig", m_target);
    Set(relief, "Config Object", IdOf(config));
    Set(relief, "Background Object", IdOf(board));
    Set(relief, "Width", "300");
    Set(relief, "Height", "300");
    Set(relief, "Horizontal Pieces", "3");
    Set(relief, "Vertical Pieces", "3");
    relief->OnLoaded();
    m_map->FireTrigger("OnLoad");
    ASSERT_EQ(m_round->GetHoMinigame(), relief);
    Step(0.1f);
    EXPECT_FALSE(m_round->IsHoMinigameRevealed());

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameActivated"});
    EXPECT_TRUE(m_round->IsHoMinigameRevealed());
    EXPECT_TRUE(m_round->IsHoMinigameActive()) << "started";
    Step(0.5f);
    EXPECT_TRUE(m_launch->IsVisibleFlagSet());

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameDeactivated"});
    EXPECT_FALSE(m_round->IsHoMinigameRevealed());
    EXPECT_TRUE(relief->m_paused);

    Click(kLaunchAt);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameActivated"}) << "resumed, not started again";
    EXPECT_TRUE(m_round->IsHoMinigameRevealed());
    EXPECT_FALSE(relief->m_paused);
}

// --- the whole game ---------------------------------------------------------------------------------

class MatchGameTest : public MatchButtonsTest {
public:
    // A seeded 6 x 6 board with a pick item on one of four generation
    // points, the item generator (a new pick item every 20 units, 2 a
    // second), a second's win scenario and the pieces destroyed over a
    // second at the end, launched by a click on the launch button.
    void LaunchGame(unsigned seed) {
        OrvexSrand(seed);
        Build(false);
        RecordList(m_hoInventory, "OnHoFinished");
        auto source = Level({"RRGBYG", "RGBYGB", "GBPRBY", "BYRRYR", "YGBGRG", "GYRBGB"});
        auto game = source->FindObject("Holder.Game");
        for (const char* point : {"tile_2_2", "tile_0_4", "tile_4_1", "tile_5_5"})
            Set(source->FindObject(std::string("Holder.Game.Tiles.") + point), "Is HO generation point", "1");
        Set(game, "HO item template", IdOf(source->FindObject("Holder.Game.Specials.PickItem")));
        Set(game, "Activate scenario", IdOf(MakeScenario("Activate", game, kScenario, source)));
        Set(game, "Win scenario", IdOf(MakeScenario("Win", game, kScenario, source)));
        Set(game, "Destroy gems at end", "1");
        Set(game, "Minigame destroy time", "1");
        auto generator = Make<CMMHOItemGenerator>("CMMHOItemGenerator", "Generator", game, source);
        Set(generator, "Number to generate", "20");
        Set(generator, "Autofill scale", "2");
        Deliver(source);
        Click(kLaunchAt);
        ASSERT_EQ(PlayNotes(TakeJournal()), Strings{"Launch OnMinigameActivated"});
        Step(kScenario + 0.2f);
        ASSERT_TRUE(m_round->IsMinigameActive());
        ASSERT_TRUE(MatchThreePlayer::HasPickItem(*m_game));
    }
    // Frames until every piece has stood still in two frames running.
    bool Settle() {
        for (int i = 0, still = 0; i < 200; ++i) {
            Step(0.05f, 0.05f);
            still = MatchThreePlayer::IsSettled(*m_game) ? still + 1 : 0;
            if (still == 2)
                return true;
        }
        return false;
    }
    vec2 CellOf(const std::shared_ptr<CMMObject>& piece) const {
        for (size_t r = 0; r < m_game->GetGrid().size(); ++r)
            for (size_t c = 0; c < m_game->GetGrid()[r].size(); ++c)
                if (At(r, c) == piece)
                    return Cell(r, c);
        return vec2{};
    }
    // The scripted player's turn: the board settles and the best group is
    // clicked (the shuffle button when none would clear); then frames of
    // 0.05 s until the board moves no more or the win starts.
    void PlayATurn() {
        ASSERT_TRUE(Settle()) << Letters(*m_game) << " " << States();
        std::shared_ptr<CMMGem> gem = MatchThreePlayer::ChooseGem(*m_game);
        if (!gem) {
            Click(kShuffleAt);
            return;
        }
        Click(CellOf(gem));
        ASSERT_NE(gem->GetState(), CMMObject::Idle) << "the clicked group goes";
        for (int i = 0; i < 60 && !m_game->IsWinScenarioPlaying(); ++i)
            Step(0.05f, 0.05f);
    }
    int32_t FoundItems() const { return m_round->m_foundItems; }
    // The pieces' states, row by row ('-' no piece).
    std::string States() const {
        std::string text;
        for (const auto& row : m_game->GetGrid()) {
            text += text.empty() ? "" : "/";
            for (const auto& tile : row)
                text += tile->GetCurrentGem() ? static_cast<char>('0' + tile->GetCurrentGem()->GetState()) : '-';
        }
        return text;
    }
    int PickItems() const {
        int count = 0;
        for (const auto& row : m_game->GetGrid())
            for (const auto& tile : row)
                if (auto piece = tile->GetCurrentGem(); piece && piece->GetClassName() == "CMMHOPickItem")
                    ++count;
        return count;
    }
};

TEST_F(MatchGameTest, APlayerClearsGroupsUntilThePickItemsHaveFoundEveryItemAndTheWinEndsTheRound) {
    LaunchGame(5);
    int turns = 0;
    int32_t found = 0;
    for (; turns < 150 && !m_game->IsWinScenarioPlaying(); ++turns) {
        // Items found or on their way to the list.
        const int32_t left = m_round->GetItemsLeft();
        const int pickItems = PickItems();
        PlayATurn();
        ASSERT_FALSE(HasFatalFailure()) << "turn " << turns;
        ASSERT_GE(FoundItems(), found) << "turn " << turns;
        EXPECT_LE(left - m_round->GetItemsLeft(), pickItems > 0 ? 1 : 0)
            << "a pick item finds one item, turn " << turns;
        found = FoundItems();
    }
    ASSERT_TRUE(m_game->IsWinScenarioPlaying()) << "after " << turns << " turns, " << FoundItems() << " found";
    EXPECT_EQ(FoundItems(), 3);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{}) << "the round waits for the win";

    // The pieces go from the bottom up: after 0.3 s of the second the two
    // lowest rows are gone and the three highest still wait.
    Step(0.3f, 0.05f);
    const std::string letters = Letters(*m_game);
    EXPECT_EQ(letters.substr(4 * 7), "....../......") << letters;
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 6; ++c)
            if (auto piece = At(r, c)) {
                EXPECT_EQ(piece->GetState(), CMMObject::Delayed) << r << "," << c;
            }
    Step(kScenario + 0.5f);
    EXPECT_EQ(Letters(*m_game).find_first_not_of("./"), std::string::npos) << "the board is cleared";
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"HOInventory OnHoFinished"}) << "the inventory finishes the round";
    EXPECT_NE(m_hoInventory->GetCurrentRound(), m_round);
    EXPECT_TRUE(m_round->AreAllItemsFound());
}

TEST_F(MatchGameTest, ASaveReloadedMidGameResumesWithItsBoardAndPickItemsAndPlaysOnToTheEnd) {
    LaunchGame(8);
    for (int turn = 0; turn < 4; ++turn)
        PlayATurn();
    ASSERT_TRUE(Settle());
    const std::string letters = Letters(*m_game);
    const int pickItems = PickItems();
    const int32_t found = FoundItems();
    ASSERT_LT(found, 3);
    std::shared_ptr<CHierarchy> restored = SaveLeaveAndLoad(m_hierarchy);
    Play(restored);
    restored->Enter();
    m_hoInventory = SceneCast<CHOInventory>(restored->GetRoot()->FindChild("HOInventory"));
    m_round = SceneCast<CHOInstance>(restored->GetRoot()->FindChild("Round"));
    m_target = SceneCast<CWidget>(restored->GetRoot()->FindChild("Target"));
    ASSERT_TRUE(m_hoInventory && m_round && m_target);
    m_game = SceneCast<CMatchManyMinigame>(m_target->FindChild("Holder")->FindChild("Game"));
    ASSERT_TRUE(m_game);
    EXPECT_TRUE(m_game->IsBoardActive()) << "a saved board comes back active";
    EXPECT_EQ(Letters(*m_game), letters);
    EXPECT_EQ(PickItems(), pickItems);
    EXPECT_EQ(FoundItems(), found);

    m_round->StartHoGame();
    m_round->ShowMinigame(true);
    Step(kScenario + 0.2f);
    ASSERT_FALSE(m_game->IsPausedOrPlaying());
    for (int turn = 0; turn < 150 && !m_game->IsWinScenarioPlaying(); ++turn) {
        PlayATurn();
        ASSERT_FALSE(HasFatalFailure()) << "turn " << turn;
    }
    EXPECT_EQ(FoundItems(), 3);
    Step(kScenario + 1.0f);
    EXPECT_NE(m_hoInventory->GetCurrentRound(), m_round);
}

TEST_F(MatchGameTest, ASkipChangesNothingAndResetSaysItIsNotAvailable) {
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    LaunchGame(3);
    PlayATurn();
    ASSERT_TRUE(Settle());
    const std::string letters = Letters(*m_game);
    const int32_t found = FoundItems();
    m_game->TrySkip();
    Step(0.5f);
    EXPECT_EQ(Letters(*m_game), letters);
    EXPECT_EQ(FoundItems(), found);
    EXPECT_TRUE(m_game->IsBoardActive());
    EXPECT_FALSE(m_game->IsGameFinished());
    m_game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    EXPECT_EQ(Letters(*m_game), letters);
}

} // namespace
} // namespace MinigameTest
