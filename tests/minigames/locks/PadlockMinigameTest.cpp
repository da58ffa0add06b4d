// The rotating padlock on the play fixture: a dial of pieces turned by its
// buttons through the real input, the turn's span, direction and wrap, the
// flip in "Piece number" order, the open lock finishing, the skip, a save
// and reload in the middle, and the dials that cannot turn.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "minigames/framework/Angles.h"
#include "minigames/locks/PadlockMinigame.h"

#include <cmath>

namespace MinigameTest {
namespace {

// The dial keeps its pieces sorted by number, while m_pieces holds them in the order they were
// created. States reads the dial's list, so its indices are places on the dial, the same ones
// m_currentPiece counts in.
class PadlockMinigameTest : public MinigamePlay {
public:
    // The mini-game, a dial of the pieces (numbered as given, all state 0)
    // and two buttons: left by leftSteps, right by 1.
    void Board(const std::vector<int32_t>& numbers, int32_t leftSteps = 1, bool withDial = true,
               float rotation = 0.0f) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        // Several tests call Board repeatedly, and pieces of an earlier board must not stay in the
        // list.
        m_pieces.clear();
        m_game = Make<CPadlockMinigame>("CPadlockMinigame", "Game");
        m_game->SetNoInput(true);
        RecordList(m_game, "OnFinished");
        if (withDial) {
            m_dial = Piece<CPadlockObject>("Dial", 300, 100, 200, 200, nullptr, "CPadlockObject");
            // The count is a field of its own beside the list of pieces, which lets a test set it
            // to something that does not fit them.
            m_dial->m_piecesCount = static_cast<int32_t>(numbers.size());
            // Has to come before the dial's OnLoaded, which takes the rotation found at that time
            // as the base, the angle of piece 0.
            m_dial->SetRotation(rotation);
            for (size_t i = 0; i < numbers.size(); ++i) {
                auto piece = Piece<CPadlockPiece>("P" + std::to_string(i), 0, 0, 10, 10, m_dial, "CPadlockPiece");
                piece->m_pieceNumber = numbers[i];
                piece->m_textureState0 = "off.png";
                piece->m_textureState1 = "on.png";
                piece->SetNoInput(true);
                // OnLoaded turns the initial state into the current one, so the piece's fields are
                // filled in first.
                piece->OnLoaded();
                m_pieces.push_back(piece);
            }
            m_dial->OnLoaded();
        }
        m_left = Piece<CPadlockButton>("Left", 100, 500, 60, 40, nullptr, "CPadlockButton");
        m_left->m_leftRotation = true;
        m_left->m_elementCount = leftSteps;
        // Direction and step count keep their defaults: right, by 1.
        m_right = Piece<CPadlockButton>("Right", 300, 500, 60, 40, nullptr, "CPadlockButton");
    }
    void Press(const std::shared_ptr<CPadlockButton>& button) {
        // The buttons measure 60 by 40, so the click lands in the middle.
        const vec2 p = button->GetPosition();
        Click(vec2{p.x + 30, p.y + 20});
    }
    // The pieces' states in list order.
    std::vector<int32_t> States() const {
        std::vector<int32_t> states;
        for (const auto& piece : m_dial->GetPieces())
            states.push_back(piece->m_currentState);
        return states;
    }

    std::shared_ptr<CPadlockMinigame> m_game;
    std::shared_ptr<CPadlockObject> m_dial;
    std::vector<std::shared_ptr<CPadlockPiece>> m_pieces;
    std::shared_ptr<CPadlockButton> m_left;
    std::shared_ptr<CPadlockButton> m_right;
};

TEST_F(PadlockMinigameTest, FreshObjectsHoldTheirDefaults) {
    Board({});
    auto fresh = Make<CPadlockObject>("CPadlockObject", "Fresh");
    EXPECT_EQ(fresh->m_piecesCount, 0);
    EXPECT_EQ(fresh->m_currentPiece, 0);
    EXPECT_EQ(fresh->m_targetPiece, 0);
    EXPECT_EQ(fresh->m_baseRotation, 0.0f);
    EXPECT_FLOAT_EQ(fresh->m_pieceRotationTime, 0.2f);
    // Stays false here because OnLoaded has not been called on this dial; Board calls it on the
    // one it builds.
    EXPECT_FALSE(fresh->m_loaded);
    auto button = Make<CPadlockButton>("CPadlockButton", "FreshButton");
    EXPECT_FALSE(button->m_leftRotation);
    EXPECT_EQ(button->m_elementCount, 1);
    EXPECT_FALSE(Make<CPadlockMinigame>("CPadlockMinigame", "FreshGame")->GetPadlock());
    EXPECT_EQ(Make<CPadlockPiece>("CPadlockPiece", "FreshPiece")->m_initialState, 0);
}

TEST_F(PadlockMinigameTest, TheRightButtonClickedUntilEveryPieceShowsStateOneOpensIt) {
    Board({0, 1, 2, 3});
    m_game->Start();
    ASSERT_EQ(m_game->GetPadlock(), m_dial);
    // From place 0 the right button leads to 3, 2, 1 and back to 0. Each press flips the piece it
    // arrives at, so four presses turn every piece to 1 exactly once. A turn by one piece takes
    // 0.2 s, well within the 0.5 s step.
    for (int press = 0; press < 4; ++press) {
        // Checked before each press, the last time with three of the four pieces flipped, so the
        // lock must not open early.
        EXPECT_FALSE(m_game->IsFinished()) << press;
        Press(m_right);
        Step(0.5f);
    }
    EXPECT_EQ(States(), (std::vector<int32_t>{1, 1, 1, 1}));
    for (const auto& piece : m_pieces)
        EXPECT_EQ(piece->GetTextureName(), "on.png");
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // Open: the buttons turn nothing more.
    Press(m_right);
    EXPECT_FALSE(m_dial->IsTurning());
}

// Each row: a dial of eight, the place it rests at, a button press; the
// place the turn ends at, its length, and the piece (by number) it flips.
TEST_F(PadlockMinigameTest, TurnsEndWhereTheirStepsLeadAndFlipThePieceThereInNumberOrder) {
    struct Row {
        const char* what;
        int32_t from;
        bool left;
        int32_t steps;
        int32_t to;
        float seconds;
        int32_t flippedNumber;
    };
    // The place is taken modulo the eight pieces: 6 + 3 = 9 gives 1, and 0 - 1 gives 7. The length
    // is 0.2 s for each piece passed, so three steps take 0.6 s. The flipped number is the entry
    // at that place in the sorted list, 11 at place 1 and 71 at place 7.
    const Row rows[] = {
        {"left 3 from 6 wraps to 1", 6, true, 3, 1, 0.6f, 11},
        {"right 1 from 0 wraps to 7", 0, false, 1, 7, 0.2f, 71},
        {"left 1 from 0", 0, true, 1, 1, 0.2f, 11},
        {"right 2 from 5", 5, false, 2, 3, 0.4f, 31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Out of order in the hierarchy: the list is sorted by number.
        Board({71, 0, 51, 11, 31, 21, 41, 61}, row.steps, true, 0.3f);
        EXPECT_FLOAT_EQ(m_dial->m_baseRotation, 0.3f) << "the authored rotation is piece 0's";
        m_game->Start();
        std::vector<int32_t> numbers;
        for (const auto& piece : m_dial->GetPieces())
            numbers.push_back(piece->m_pieceNumber);
        EXPECT_EQ(numbers, (std::vector<int32_t>{0, 11, 21, 31, 41, 51, 61, 71}));
        // Current and target are set together, so the dial counts as resting at that place.
        m_dial->m_currentPiece = m_dial->m_targetPiece = row.from;
        // Board passes the step count to the left button only.
        m_right->m_elementCount = row.steps;
        const float start = m_dial->GetRotation();
        Press(row.left ? m_left : m_right);
        ASSERT_TRUE(m_dial->IsTurning());
        // Stops 0.1 s before the turn's end; the 0.2 s step further down goes 0.1 s beyond it.
        Step(row.seconds - 0.1f);
        EXPECT_TRUE(m_dial->IsTurning()) << "the turn lasts its steps' time";
        const float midway = m_dial->GetRotation();
        // A left turn lowers the angle, a right one raises it.
        EXPECT_TRUE(row.left ? midway < start : midway > start) << start << " " << midway;
        Step(0.2f);
        EXPECT_FALSE(m_dial->IsTurning());
        EXPECT_EQ(m_dial->m_currentPiece, row.to);
        const float rotation = m_dial->GetRotation();
        EXPECT_TRUE(rotation >= 0.0f && rotation < Angles::kTurn) << rotation;
        // Each place further on lies an eighth of a turn lower, measured from the base of 0.3. For
        // place 1 that is 0.3 less an eighth of a turn, which WrapTurn brings back into the range
        // from 0 up to, but not including, a full turn.
        const float expected = Angles::WrapTurn(0.3f - Angles::kTurn / 8.0f * static_cast<float>(row.to));
        EXPECT_NEAR(rotation, expected, 1e-4f);
        // Only the piece at the end of the turn flips. Going left from 6 to 1 passes places 7 and
        // 0, and both keep state 0.
        for (const auto& piece : m_dial->GetPieces())
            EXPECT_EQ(piece->m_currentState, piece->m_pieceNumber == row.flippedNumber ? 1 : 0) << piece->GetName();
    }
}

TEST_F(PadlockMinigameTest, EqualNumbersKeepTheirHierarchyOrder) {
    Board({2, 1, 2, 1});
    m_game->Start();
    std::vector<std::string> names;
    for (const auto& piece : m_dial->GetPieces())
        names.push_back(piece->GetName());
    // The sort has to be stable: P1 and P3 share number 1 and P0 and P2 share number 2, and each
    // two stay in the order they were created.
    EXPECT_EQ(names, (std::vector<std::string>{"P1", "P3", "P0", "P2"}));
}

TEST_F(PadlockMinigameTest, APressDuringATurnIsDroppedAndAStopThenAStartTurnsOncePerClick) {
    Board({0, 1, 2, 3, 4, 5});
    m_game->Start();
    // If Start connected the buttons again without Stop having released them, one click would
    // arrive twice.
    m_game->Stop();
    m_game->Start();
    Press(m_right);
    // The target is kept unwrapped while the dial turns: one to the right of 0 is -1, and it
    // becomes place 5 when the turn ends. A second step would show as -2.
    EXPECT_EQ(m_dial->m_targetPiece, -1) << "one connection: one step";
    Press(m_right);
    EXPECT_EQ(m_dial->m_targetPiece, -1) << "dropped during the turn";
    Step(0.5f);
    EXPECT_EQ(m_dial->m_currentPiece, 5);
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
}

TEST_F(PadlockMinigameTest, WithoutADialTheButtonsTurnNothingAndTheGameWaits) {
    Board({}, 1, false);
    m_game->Start();
    EXPECT_FALSE(m_game->GetPadlock());
    Press(m_right);
    Step(0.5f);
    // A missing dial and an empty one are told apart: with no dial nothing can be open, while a
    // dial with no pieces has none left in state 0.
    EXPECT_FALSE(m_game->IsFinished());
    // A dial without pieces counts as open.
    Board({});
    m_game->Start();
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());
}

// A dial with no piece step, or whose place lies beyond its pieces,
// refuses to turn with a log line; a sender that is no padlock button is
// ignored.
TEST_F(PadlockMinigameTest, DialsThatCannotTurnRefuseAndOtherSendersAreIgnored) {
    struct Row {
        const char* what;
        int32_t count;
        int32_t current;
    };
    for (const Row& row :
         {Row{"no piece step", 0, 0}, Row{"a negative count", -4, 0}, Row{"beyond", 4, 9}, Row{"below", 4, -1}}) {
        SCOPED_TRACE(row.what);
        Board({0, 1, 2, 3});
        m_game->Start();
        // Changed only after the load and Start, so the refusal has to come at the press. The dial
        // still lists its four pieces, which is why States returns four values even with a count
        // of 0.
        m_dial->m_piecesCount = row.count;
        // Place 9 lies past the last of four pieces and -1 before the first. Neither is wrapped
        // into range; the press leaves the place as it was.
        m_dial->m_currentPiece = m_dial->m_targetPiece = row.current;
        ScopedLogCapture log;
        Press(m_right);
        Step(0.5f);
        EXPECT_EQ(States(), (std::vector<int32_t>{0, 0, 0, 0}));
        EXPECT_EQ(m_dial->m_currentPiece, row.current);
        EXPECT_NE(log.Text().find("does not turn"), std::string::npos) << log.Text();
    }
    Board({0, 1, 2, 3});
    m_game->Start();
    SEventCallInfo info;
    // A plain widget as the sender, and below it a call with no sender at all; neither may start a
    // turn.
    info.sender = Piece<CWidget>("Stranger", 600, 600, 10, 10, nullptr, "CWidget");
    m_game->PadlockButtonPressed(info);
    m_game->PadlockButtonPressed(SEventCallInfo{});
    EXPECT_FALSE(m_dial->IsTurning());
}

TEST_F(PadlockMinigameTest, ASkipOpensTheLock) {
    Board({0, 1, 2});
    m_game->Start();
    m_game->Skip();
    // The skip sets the pieces themselves, so the dial shows the solved state and not merely a
    // finished game.
    EXPECT_EQ(States(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(PadlockMinigameTest, ASaveMidPlayKeepsTheFlippedPiecesAndCanStillBeOpened) {
    Board({0, 1, 2, 3});
    m_pieces[2]->m_initialState = 1;
    // Loaded a second time by hand because Board has already applied the initial state of 0. Once
    // applied, the initial state becomes -1, which marks it as used.
    m_pieces[2]->OnLoaded();
    EXPECT_EQ(m_pieces[2]->m_currentState, 1);
    EXPECT_EQ(m_pieces[2]->m_initialState, -1);
    // Set after the dial was loaded, so the base remains 0.
    m_dial->SetRotation(0.5f);
    m_game->Start();
    Press(m_right); // to 3
    Step(0.5f);
    ASSERT_EQ(States(), (std::vector<int32_t>{0, 0, 1, 1}));

    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    m_game = RttiCast<CPadlockMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_game);
    m_dial = m_game->GetPadlock();
    ASSERT_TRUE(m_dial);
    // Piece 3 is the telling one: it began at 0 and was flipped to 1, so applying its initial
    // state again would shut it.
    EXPECT_EQ(States(), (std::vector<int32_t>{0, 0, 1, 1})) << "flips kept, the initial state not applied again";
    EXPECT_EQ(m_dial->m_currentPiece, 3);
    // The turn to place 3 of 4 left the dial a quarter turn from its base. A base taken again at
    // this load would be that quarter turn, and later turns would end at wrong angles.
    EXPECT_FLOAT_EQ(m_dial->m_baseRotation, 0.0f) << "the base taken at the first load is kept";
    // Press reads the button's position and clicks there, so it needs the buttons of the loaded
    // hierarchy.
    m_left = SceneCast<CPadlockButton>(loaded->GetRoot()->FindChild("Left"));
    m_right = SceneCast<CPadlockButton>(loaded->GetRoot()->FindChild("Right"));
    // Left from 3 wraps to 0, then 1: the two pieces still shut.
    Press(m_left);
    Step(0.5f);
    // Place 0 has just been flipped and place 1 is still at 0, so the lock must stay shut for one
    // more press.
    EXPECT_FALSE(m_game->IsFinished());
    Press(m_left);
    Step(0.5f);
    EXPECT_TRUE(m_game->IsFinished());
}

} // namespace
} // namespace MinigameTest
