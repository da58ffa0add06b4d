// The pipes puzzle on the play fixture: a 3 x 3 board, the fixed origin in
// the top left corner and the fixed outflow in the bottom right, joined by
// a straight, a corner and a straight piece (the solution) and a loose
// corner in the middle. Scrambled at its first load, turned by left clicks
// through the input queue until the flow reaches the outflow; the colours
// of the flood, the delayed finish announced once, the click gate, skip,
// Reset and a saved game.
#include "../MinigamePlay.h"

#include "minigames/paths/PipesMinigame.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// Board() hands back the saved and loaded copy, not the pieces it has just built, so the tests
// meet pieces already scrambled by the load. TurnIntoPlace then plays through ClickPipe and reads
// progress with InPlace, while Colour reads what the flood has painted.
class PipesTest : public MinigamePlay {
public:
    // A pitch of 80 with pieces of 70 leaves a gap of 10 between neighbours. Row and column reach
    // the game only as positions: column 2 stands at 100 + 2 * 80 = 260.
    static constexpr float kPitch = 80.0f;
    static constexpr float kSize = 70.0f;
    static constexpr const char* kSolution[] = {"Straight", "Corner", "Down"};

    // The flow letters are the openings at rotation state 0. With all pieces at 0 the route is
    // joined: r of the origin meets l of the straight, its r meets l of the corner, whose d meets
    // u of "Down", whose d meets u of the outflow.
    struct SPieceSpec {
        const char* name;
        int row;
        int column;
        const char* flow; // of "udlr"
        bool fixed;
        bool solution;
    };

    std::shared_ptr<CPipesMinigame> Board() {
        auto game = Make<CPipesMinigame>("CPipesMinigame", "Game");
        game->SetWidth(800.0f);
        game->SetHeight(600.0f);
        const SPieceSpec pieces[] = {
            {"Origin", 0, 0, "r", true, false},  {"Straight", 0, 1, "lr", false, true},
            {"Corner", 0, 2, "ld", false, true}, {"Middle", 1, 1, "ur", false, false},
            {"Down", 1, 2, "ud", false, true},   {"Outflow", 2, 2, "u", true, false},
        };
        for (const SPieceSpec& spec : pieces) {
            auto piece = Piece<CPipesElement>(spec.name, 100.0f + kPitch * spec.column, 100.0f + kPitch * spec.row,
                                              kSize, kSize, game, "CPipesElement");
            piece->SetPivotInCenter(true);
            const std::string flow = spec.flow;
            piece->m_flowUp = flow.find('u') != std::string::npos;
            piece->m_flowDown = flow.find('d') != std::string::npos;
            piece->m_flowLeft = flow.find('l') != std::string::npos;
            piece->m_flowRight = flow.find('r') != std::string::npos;
            piece->m_fixed = spec.fixed;
            piece->m_partOfSolution = spec.solution;
            // Both flags go by the piece's name, so renaming either end in the table above leaves
            // the board without it.
            piece->m_origin = std::string(spec.name) == "Origin";
            piece->m_outflow = std::string(spec.name) == "Outflow";
        }
        return Enter(SaveAndLoad(m_hierarchy));
    }
    // The events are recorded before Start(), so whatever the start itself fires is in the journal
    // too; tests that count events from a later point call TakeJournal() first. Null when the
    // hierarchy has no "Game", which callers assert on.
    std::shared_ptr<CPipesMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CPipesMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        for (const char* event : {"OnFinished", "OnSolved"})
            RecordList(game, event);
        game->Start();
        return game;
    }
    static std::shared_ptr<CPipesElement> Pipe(const CPipesMinigame& game, const char* name) {
        return SceneCast<CPipesElement>(game.FindChild(name));
    }
    // Whether the solution piece shows the openings it needs.
    static bool InPlace(const CPipesElement& piece) {
        // Judged by the open sides, not by the rotation state: the straight pieces are in place at
        // state 0 and, half round, at state 2, the corner at state 0 alone.
        const std::string name = piece.GetName();
        if (name == "Straight")
            return piece.IsOpenLeft() && piece.IsOpenRight();
        if (name == "Corner")
            return piece.IsOpenLeft() && piece.IsOpenDown();
        if (name == "Down")
            return piece.IsOpenUp() && piece.IsOpenDown();
        // A piece the route does not need, such as "Middle", counts as in place however it is
        // turned.
        return true;
    }
    void ClickPipe(const CPipesElement& piece) { Click(const_cast<CPipesElement&>(piece).GetWorldPosition()); }
    // Clicks on the piece, each turn left to end, until it is in place.
    void TurnIntoPlace(CPipesMinigame& game, const char* name) {
        auto piece = Pipe(game, name);
        ASSERT_TRUE(piece) << name;
        // Each click adds one quarter, so four clicks cover every state: a corner at state 1 goes
        // 2, 3, 0 and stops after three. A piece already in place gets no click. Each turn must
        // end before the next click, since a turning piece ignores it.
        for (int i = 0; i < 4 && !InPlace(*piece); ++i) {
            ClickPipe(*piece);
            EXPECT_TRUE(piece->IsTurning()) << name;
            ASSERT_TRUE(StepUntilIdle(*piece)) << name;
        }
        EXPECT_TRUE(InPlace(*piece)) << name;
    }
    static std::string Colour(const CPipesMinigame& game, const char* name) {
        // The game's own two colours are compared first, so "white" means a piece painted as
        // neither.
        const color c = Pipe(game, name)->GetColor();
        if (c == game.m_badColor)
            return "bad";
        if (c == game.m_goodColor)
            return "good";
        return c == color{1, 1, 1, 1} ? "white" : "other";
    }
};

TEST_F(PipesTest, TheScrambledBoardIsSolvedByClicksAndFinishesTwoSecondsAfterOnSolved) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Asserted rather than expected, because front() on an empty grid in the next line would be
    // undefined.
    ASSERT_EQ(game->GetGrid().size(), 3u);
    ASSERT_EQ(game->GetGrid().front().size(), 3u);
    EXPECT_EQ(game->GetOrigin(), Pipe(*game, "Origin"));
    EXPECT_EQ(game->GetOutflow(), Pipe(*game, "Outflow"));
    // Every loose piece was scrambled once at the load; the fixed ones stay.
    for (const char* name : {"Straight", "Corner", "Middle", "Down"}) {
        auto piece = Pipe(*game, name);
        EXPECT_TRUE(piece->m_loadedFromSave) << name;
        // At rest the angle is the state times a quarter, so state 3 stands at three quarters and
        // not at minus one.
        EXPECT_FLOAT_EQ(piece->GetRotation(), piece->m_rotationState * CQuarterTurn::kQuarter) << name;
    }
    EXPECT_EQ(Pipe(*game, "Origin")->m_rotationState, 0);
    // The state the seed draws has the straight piece across: the flow runs
    // on into the corner.
    TakeJournal();
    TurnIntoPlace(*game, "Straight");
    EXPECT_EQ(Colour(*game, "Origin"), "good");
    EXPECT_EQ(Colour(*game, "Straight"), InPlace(*Pipe(*game, "Corner")) ? "good" : "bad");
    TurnIntoPlace(*game, "Corner");
    EXPECT_EQ(Colour(*game, "Straight"), "good");
    EXPECT_EQ(Colour(*game, "Middle"), "white") << "the flow does not reach it";
    EXPECT_FALSE(game->IsFinishPending());
    // Turned last on purpose: until then the route is broken at this piece, so the pending finish
    // can only come from this turn.
    TurnIntoPlace(*game, "Down");
    EXPECT_TRUE(game->IsFinishPending());
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Game OnSolved"}));
    EXPECT_EQ(Colour(*game, "Down"), "white") << "the colours are cleared on the finish";
    // Pending: busy, clicks refused, and no second "OnSolved".
    float remaining = 0.0f;
    EXPECT_TRUE(game->IsAnimating(remaining));
    ClickPipe(*Pipe(*game, "Middle"));
    EXPECT_FALSE(Pipe(*game, "Middle")->IsTurning());
    // 1.5 seconds stay short of the two-second delay and 0.7 more make 2.2, past it. The journal
    // was emptied after "OnSolved", so the last check sees only what the delay brings.
    Step(1.5f);
    EXPECT_FALSE(game->IsFinished());
    Step(0.7f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Game OnFinished"}));
}

TEST_F(PipesTest, ASolvedTestWhilePendingFiresNothingAndKeepsTheDelay) {
    auto game = Board();
    ASSERT_TRUE(game);
    for (const char* name : {"Straight", "Corner", "Down"})
        TurnIntoPlace(*game, name);
    ASSERT_TRUE(game->IsFinishPending());
    TakeJournal();
    // A test every frame (as turns ending or a reset bring) neither fires
    // "OnSolved" again nor starts the two seconds over.
    for (int i = 0; i < 25 && !game->IsFinished(); ++i) {
        // If a test restarted the delay, only 0.1 seconds would ever pass between restarts and the
        // game would never finish. The 25 rounds give 2.5 seconds, enough for the two and still an
        // end to the loop on failure.
        game->CheckSolution();
        Step(0.1f);
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Game OnFinished"}));
}

TEST_F(PipesTest, TheClickGateRefusesWhatIsNoPlayersTurn) {
    auto game = Board();
    ASSERT_TRUE(game);
    // The route never runs through "Middle", so turning it cannot solve the board and set off the
    // pending finish, which would refuse clicks for another reason than the one tested.
    auto piece = Pipe(*game, "Middle");
    // Calls the handler directly, so each kind of click reaches the piece as given. The turn is
    // finished at once, otherwise the next call would find the piece still turning and report a
    // refused click as taken.
    auto turnsOn = [&](int32_t kind) {
        piece->OnMouseClick(kind, piece->GetWorldPosition());
        const bool turned = piece->IsTurning();
        piece->FinishAnimations();
        return turned;
    };
    EXPECT_TRUE(turnsOn(CLICK_LEFT));
    EXPECT_TRUE(turnsOn(CLICK_TOUCH));
    EXPECT_FALSE(turnsOn(CLICK_RIGHT));
    EXPECT_FALSE(turnsOn(CLICK_MIDDLE));
    m_playCursor->currentHidden = true;
    EXPECT_FALSE(turnsOn(CLICK_LEFT)) << "cursor hidden";
    // Put back before the next checks, so that each refusal has a single cause.
    m_playCursor->currentHidden = false;
    piece->StartRotation();
    // Read after StartRotation(), because the state moves on as a turn begins, not as it ends.
    // IsTurning() is true here either way, so only a changed state would betray an accepted click.
    const int32_t state = piece->m_rotationState;
    piece->OnMouseClick(CLICK_LEFT, piece->GetWorldPosition());
    EXPECT_EQ(piece->m_rotationState, state) << "a turning piece takes no click";
    piece->FinishAnimations();
    game->Stop();
    EXPECT_FALSE(turnsOn(CLICK_LEFT)) << "inactive";
    game->Start();
    // The same click works again after Start(), which shows that the refusal came from the stop
    // alone.
    EXPECT_TRUE(turnsOn(CLICK_LEFT));
}

TEST_F(PipesTest, ATurnFromTheLastStateWrapsForwardAndComesHome) {
    auto game = Board();
    ASSERT_TRUE(game);
    auto piece = Pipe(*game, "Middle");
    // State and angle are set together, as a piece at rest has them; the next state is 3 + 1,
    // wrapped to 0.
    piece->m_rotationState = 3;
    piece->SetRotation(3 * CQuarterTurn::kQuarter);
    ClickPipe(*piece);
    ASSERT_TRUE(piece->IsTurning());
    EXPECT_EQ(piece->m_rotationState, 0);
    // Looks in mid-turn: a turn running back from three quarters to 0 would show a smaller angle
    // here. Only at the end does the full turn become 0 again.
    Step(0.2f);
    EXPECT_GT(piece->GetRotation(), 3 * CQuarterTurn::kQuarter) << "forward, past the last state";
    ASSERT_TRUE(StepUntilIdle(*piece));
    EXPECT_FLOAT_EQ(piece->GetRotation(), 0.0f);
}

TEST_F(PipesTest, SkipTurnsTheSolutionHomeAndFinishesAfterTheDelay) {
    auto game = Board();
    ASSERT_TRUE(game);
    TakeJournal();
    game->Skip();
    EXPECT_FALSE(game->IsFinished());
    Step(1.0f);
    ASSERT_TRUE(StepUntilIdle(*game, 100));
    EXPECT_TRUE(game->IsFinished());
    // Stricter than InPlace: a straight piece left half round at state 2 would join the route too,
    // but the skip brings it to 0.
    for (const char* name : {"Straight", "Corner", "Down"})
        EXPECT_EQ(Pipe(*game, name)->m_rotationState, 0) << name;
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(PipesTest, ResetScramblesTheLoosePiecesAgainAtOnce) {
    auto game = Board();
    ASSERT_TRUE(game);
    // Seeded after the load, so the draws of the resets below are the same on each run.
    OrvexSrand(99);
    std::vector<int32_t> before;
    for (const char* name : {"Straight", "Corner", "Middle", "Down"})
        before.push_back(Pipe(*game, name)->m_rotationState);
    bool changed = false;
    // A reset may happen to draw the states the pieces already had, so up to four are tried and
    // one difference is enough.
    for (int i = 0; i < 4 && !changed; ++i) {
        game->Reset();
        std::vector<int32_t> after;
        for (const char* name : {"Straight", "Corner", "Middle", "Down"}) {
            auto piece = Pipe(*game, name);
            EXPECT_FALSE(piece->IsTurning());
            EXPECT_FLOAT_EQ(piece->GetRotation(), piece->m_rotationState * CQuarterTurn::kQuarter) << name;
            after.push_back(piece->m_rotationState);
        }
        changed = after != before;
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(Pipe(*game, "Origin")->m_rotationState, 0) << "fixed";
}

// In each saved form: the turns and colours come back, nothing is
// scrambled again, and the board plays on to its finish.
TEST_F(PipesTest, ASavedGameKeepsItsTurnsAndColoursAndPlaysOnInBothSavedForms) {
    auto game = Board();
    ASSERT_TRUE(game);
    // "Down" is left as the load put it, so the turn that solves the board is still to be made on
    // each loaded copy.
    TurnIntoPlace(*game, "Straight");
    TurnIntoPlace(*game, "Corner");
    const char* const names[] = {"Straight", "Corner", "Middle", "Down"};
    std::vector<int32_t> states;
    std::vector<float> angles;
    for (const char* name : names) {
        states.push_back(Pipe(*game, name)->m_rotationState);
        angles.push_back(Pipe(*game, name)->GetRotation());
    }
    // Held here because both rounds must save this unsolved board; the first round plays its own
    // copy to the finish.
    const std::shared_ptr<CHierarchy> original = m_hierarchy;
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        auto again = Enter(SaveAndLoadAs(original, form));
        ASSERT_TRUE(again);
        std::vector<int32_t> restored;
        for (const char* name : names) {
            restored.push_back(Pipe(*again, name)->m_rotationState);
            // The state was pushed just above, so size() - 1 is the index of this name: 1 for
            // "Corner".
            EXPECT_NEAR(Pipe(*again, name)->GetRotation(), angles[restored.size() - 1], 1e-4f) << name;
            EXPECT_TRUE(InPlace(*Pipe(*again, name)) == InPlace(*Pipe(*game, name))) << name;
        }
        EXPECT_EQ(restored, states) << "not scrambled again";
        EXPECT_EQ(Colour(*again, "Straight"), "good");
        EXPECT_EQ(Colour(*again, "Corner"), InPlace(*Pipe(*again, "Down")) ? "good" : "bad");
        TakeJournal();
        TurnIntoPlace(*again, "Down");
        Step(2.2f);
        EXPECT_TRUE(again->IsFinished());
        EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Game OnSolved", "Game OnFinished"}));
    }
}

// Over many seeds, the scramble at the load and each Reset never leave the
// board solved: the player always meets a puzzle, and only loose pieces
// turn.
TEST_F(PipesTest, NoSeedLeavesTheScrambledOrResetBoardSolved) {
    int solvedByTheLoad = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // The seed has to be set before Board(), whose load draws the scramble.
        OrvexSrand(seed);
        PlayFresh();
        auto game = Board();
        ASSERT_TRUE(game);
        // Counts by openings, so a board joined with a straight piece at state 2 is not missed.
        // The sum is checked after the loop and tells how many of the 200 seeds failed.
        solvedByTheLoad += std::all_of(std::begin(kSolution), std::end(kSolution),
                                       [&](const char* name) { return InPlace(*Pipe(*game, name)); })
                               ? 1
                               : 0;
        EXPECT_FALSE(game->IsFinishPending());
        game->Reset();
        EXPECT_FALSE(game->IsFinishPending()) << "after a Reset";
        EXPECT_EQ(Pipe(*game, "Origin")->m_rotationState, 0) << "fixed";
        EXPECT_EQ(Pipe(*game, "Outflow")->m_rotationState, 0) << "fixed";
    }
    EXPECT_EQ(solvedByTheLoad, 0);
}

} // namespace
} // namespace MinigameTest
