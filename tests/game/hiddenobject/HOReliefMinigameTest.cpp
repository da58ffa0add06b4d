// The relief puzzle on a real round, inventory, project and 2D graphics
// layer: the board's numbers, the shuffle, the motion, the saved
// arrangement (with damaged strings refused), and play by clicks and drags
// up to the finish that finds the round's items.
#include "HoMinigameTestSupport.h"

#include "audio/RecordingAudio.h"
#include "core/engine/IPortingManager.h"
#include "core/rtti/Random.h"
#include "game/hiddenobject/HOReliefMinigame.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Label.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace HOTest {
namespace {

// Token i tells where piece i stands, as row x 256 + column. For four columns and three rows this
// runs from 0 to 2 x 256 + 3 = 515, and in this order each piece is at home.
const Strings kSolvedTokens = {"0", "1", "2", "3", "256", "257", "258", "259", "512", "513", "514", "515"};

std::string Joined(const Strings& tokens) {
    std::string text;
    // The colon is left out only while the text is still empty. An empty token further on still
    // gets its colon, so clearing the second one gives "0::2:..." as the damaged strings need.
    for (const std::string& token : tokens)
        text += (text.empty() ? "" : ":") + token;
    return text;
}

class ReliefTest : public HoMinigameFixture {
public:
    void SetUp() override {
        m_root.Services().gfxRenderer = std::make_shared<CGfxRenderer>();
        m_root.Services().soundManager = m_sound;
        HoMinigameFixture::SetUp();
        // The limits are static and shared by all puzzles. One test sets them to 0, so each test
        // starts from 200 units a second and 1.5 s again.
        CHOReliefMinigame::SetMotionLimits(200.0f, 1.5f);
    }
    void TearDown() override {
        HoMinigameFixture::TearDown();
        m_root.Services().soundManager.reset();
        m_root.Services().gfxRenderer.reset();
    }
    // A relief puzzle of the grid and size on the round's board, with a
    // configuration ("Swap Sound" "Swap"), loaded (its board built) and set
    // up for the round.
    std::shared_ptr<CHOReliefMinigame> NewRelief(int columns, int rows, const std::string& save = "",
                                                 bool randomize = false, const std::string& selectImage = "") {
        // The puzzle and its configuration are made under m_target and linked to m_board, so the
        // target has to be built first.
        BuildTarget();
        auto puzzle = Make<CHOReliefMinigame>("CHOReliefMinigame", "Relief", m_target);
        m_config = Make<CHOReliefMinigameConfig>("CHOReliefMinigameConfig", "ReliefConfig", m_target);
        Set(m_config, "Swap Sound", "Swap");
        Set(m_config, "Select Color", "1:0:0:1");
        Set(m_config, "Select Image", selectImage);
        Set(puzzle, "Config Object", Id(m_config));
        Set(puzzle, "Background Object", Id(m_board));
        Set(puzzle, "Width", "400");
        Set(puzzle, "Height", "300");
        Set(puzzle, "Horizontal Pieces", std::to_string(columns));
        Set(puzzle, "Vertical Pieces", std::to_string(rows));
        Set(puzzle, "Save String", save);
        Set(puzzle, "Randomize On Create", randomize ? "1" : "0");
        // The board is built here from the properties above, so grid, size, save string and
        // randomizing must be set before it. Events are noted only afterwards, and loading stays
        // out of the journal.
        puzzle->OnLoaded();
        NoteEvents(puzzle, {"OnSelect", "OnDeselect", "OnSwap", "OnFinished"});
        LoadFor(puzzle);
        TakeSounds();
        return puzzle;
    }
    // The pieces' cells as row × 256 + column, in board order.
    Strings TakeSounds() {
        Strings taken;
        // Swapping with an empty list hands over the sounds noted so far and leaves the journal
        // empty in one step.
        taken.swap(*m_sound->GetJournal());
        return taken;
    }
    // Dividing by the cell size and truncating drops the small offset of the gap: a piece at (201,
    // 101) in cells of 100 gives 1 x 256 + 2 = 258. The cell size must not be zero, so the test of
    // the flat board reads the save string instead.
    static Strings Cells(const CHOReliefMinigame& puzzle) {
        Strings cells;
        for (const auto& piece : puzzle.GetPieces())
            cells.push_back(std::to_string(static_cast<int>(piece->position.y / piece->cellHeight) * 256 +
                                           static_cast<int>(piece->position.x / piece->cellWidth)));
        return cells;
    }
    // The 1 is half the default gap of 2, so this holds only while "Space" is left alone. The cell
    // size comes from the piece, which makes it fit other grids too.
    static vec2 Home(const CHOReliefPiece& piece) {
        return vec2{1.0f + static_cast<float>(piece.column) * piece.cellWidth,
                    1.0f + static_cast<float>(piece.row) * piece.cellHeight};
    }
    static color ColorOf(const std::shared_ptr<CHOReliefPiece>& piece) { return *piece->image->GetColor(); }
    // The centre of a cell of the 100 × 100 cells, in scene coordinates.
    static vec2 CellCentre(int column, int row) {
        // Column 2, row 1 gives (250, 150). It fits only the 4 x 3 grid on 400 x 300.
        return vec2{100.0f * static_cast<float>(column) + 50.0f, 100.0f * static_cast<float>(row) + 50.0f};
    }
    // A point the drag reports so that, with the device's drag offset added,
    // it lands on the given one.
    vec2 Dragged(const vec2& point) {
        std::shared_ptr<IPortingManager> porting = m_root.GetPortingManager();
        const vec2 offset = porting ? porting->GetDragOffset() : vec2{};
        return vec2{point.x - offset.x, point.y - offset.y};
    }
    static SDragGestureEventInfo DragAt(const vec2& point) {
        SDragGestureEventInfo record;
        record.position = point;
        return record;
    }

    OrvexTest::GfxLayer m_layer;
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>();
    std::shared_ptr<CHOReliefMinigameConfig> m_config;
};

// --- the board ------------------------------------------------------------------------------------------------

TEST_F(ReliefTest, TheDefaultBoardOnFourHundredByThreeHundredHasItsNumbersAndSavesItsCells) {
    auto puzzle = NewRelief(4, 3);
    ASSERT_EQ(puzzle->GetPieces().size(), 12u);
    EXPECT_EQ(puzzle->GetDrawList().size(), 12u);
    const CHOReliefPiece& first = *puzzle->GetPieces()[0];
    EXPECT_FLOAT_EQ(first.cellWidth, 100.0f);
    // Height over rows: 300 / 3 (the texture corners below agree).
    EXPECT_FLOAT_EQ(first.cellHeight, 100.0f);
    EXPECT_EQ(first.position, (vec2{1.0f, 1.0f}));
    auto image = std::dynamic_pointer_cast<IGfxImage2D>(first.image);
    ASSERT_TRUE(image);
    // A cell of 100 less the gap of 2. Half the gap lies on each side, which is why the first
    // piece starts at (1, 1).
    EXPECT_FLOAT_EQ(image->GetWidth(), 98.0f);
    EXPECT_FLOAT_EQ(image->GetHeight(), 98.0f);
    const CHOReliefMinigame::STexturePart part = puzzle->TexturePartOf(first);
    // The texture part is the piece's rectangle over the board's size: 1 / 400 = 0.0025 and 99 /
    // 400 = 0.2475 across, 1 / 300 and 99 / 300 down. The gap is cut out of the picture and does
    // not squeeze it.
    EXPECT_FLOAT_EQ(part.left, 0.0025f);
    EXPECT_FLOAT_EQ(part.top, 1.0f / 300.0f);
    EXPECT_FLOAT_EQ(part.right, 0.2475f);
    EXPECT_FLOAT_EQ(part.bottom, 1.0f / 3.0f - 1.0f / 300.0f);
    EXPECT_TRUE(puzzle->IsSolved());
    puzzle->SaveState();
    EXPECT_EQ(puzzle->m_saveString, Joined(kSolvedTokens));

    // Changing the gap lays a shuffled board out solved again.
    puzzle->ShufflePieces();
    puzzle->FinishAnimations();
    EXPECT_FALSE(puzzle->IsSolved());
    Set(puzzle, "Space", "4");
    EXPECT_TRUE(puzzle->IsSolved());
    // Half of the new gap of 4.
    EXPECT_EQ(puzzle->GetPieces()[0]->position, (vec2{2.0f, 2.0f}));
    // A new grid builds a new board.
    Set(puzzle, "Horizontal Pieces", "2");
    EXPECT_EQ(puzzle->GetPieces().size(), 6u);
    EXPECT_EQ(puzzle->GetDrawList().size(), 6u);

    // A refresh reserves a block of consecutive draw orders; the next
    // binding gives it to the draw list in its order.
    puzzle->RefreshGraphics();
    puzzle->RefreshGraphics();
    const auto& list = puzzle->GetDrawList();
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i]->GetOrder(), list[0]->GetOrder() + i) << i;
    // The loop above would also accept a block that starts at 0, so the first order is checked on
    // its own.
    EXPECT_GT(list[0]->GetOrder(), 0u);
}

TEST_F(ReliefTest, AShuffleLeavesNoPieceOfAnEvenBoardAtHomeAndTheLastOfAThreeByThreeBoardInPlace) {
    auto puzzle = NewRelief(4, 3, "", true);
    for (int columns : {4, 3}) {
        Set(puzzle, "Horizontal Pieces", std::to_string(columns));
        Set(puzzle, "Vertical Pieces", "3");
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << columns << " columns, seed " << seed);
            OrvexSrand(seed);
            // Puts the pieces back home, so that every seed shuffles from the solved board and not
            // from the result of the seed before.
            puzzle->RelayoutPieces();
            puzzle->ShufflePieces();
            const auto& pieces = puzzle->GetPieces();
            for (size_t i = 0; i < pieces.size(); ++i) {
                // Three by three gives nine pieces, an odd number, and the last one, index 8, is
                // expected to stay. With twelve pieces `keeps` is false throughout.
                const bool keeps = columns == 3 && i + 1 == pieces.size();
                EXPECT_EQ(pieces[i]->position == Home(*pieces[i]), keeps) << i;
            }
        }
    }
}

TEST_F(ReliefTest, MovesTakeTheirDistanceOverTheSpeedWithinTheLimits) {
    struct SRow {
        float speedFloor, maxTime, distance, seconds;
    };
    // 1000 units at 200 a second would take 5 s and are cut to 1.5; 100 units take 0.5 s. Limits
    // of 0 are raised to 1 unit a second and 0.1 s, so 10 units take 0.1 s instead of 10, and 0.05
    // units take 0.05 s.
    const SRow rows[] = {
        {200.0f, 1.5f, 1000.0f, 1.5f},
        {200.0f, 1.5f, 100.0f, 0.5f},
        {0.0f, 0.0f, 10.0f, 0.1f},
        {0.0f, 0.0f, 0.05f, 0.05f},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.distance);
        CHOReliefMinigame::SetMotionLimits(row.speedFloor, row.maxTime);
        CHOReliefPiece piece;
        piece.PlaceAt(0.0f, 0.0f);
        piece.MoveTo(row.distance, 0.0f);
        EXPECT_NEAR(row.distance / piece.speed, row.seconds, 1e-4);
        float time = 0.0f;
        bool arrived = false;
        // The bound of 10 s ends the loop if the piece never reports its arrival.
        while (!arrived && time < 10.0f) {
            piece.Update(0.001f, &arrived);
            time += 0.001f;
        }
        EXPECT_NEAR(time, row.seconds, 0.002);
        // Compared exactly: on arrival the piece is set on its target, and no rounding from the
        // many small steps remains.
        EXPECT_EQ(piece.position, (vec2{row.distance, 0.0f}));
    }
    EXPECT_FLOAT_EQ(CHOReliefMinigame::GetSpeedFloor(), 1.0f);
    EXPECT_FLOAT_EQ(CHOReliefMinigame::GetMaxMoveTime(), 0.1f);
}

TEST_F(ReliefTest, APieceSwellsAboutItsCellCentreHalfwayAndFinishingMotionsSavesTheArrangement) {
    auto puzzle = NewRelief(4, 3);
    const auto& piece = puzzle->GetPieces()[0];
    piece->MoveTo(201.0f, 1.0f); // 200 px over a second
    piece->Update(0.5f);
    const Matrix4* transform = piece->image->GetTransform();
    ASSERT_TRUE(transform);
    EXPECT_NEAR(transform->m[0][0], 1.25f, 1e-4);
    EXPECT_NEAR(transform->m[1][1], 1.25f, 1e-4);
    // The centre of the cell rectangle stays where the piece's centre is.
    const vec2 centre = transform->TransformPoint(vec2{50.0f, 50.0f});
    EXPECT_NEAR(centre.x, 101.0f + 50.0f, 1e-3);
    EXPECT_NEAR(centre.y, 1.0f + 50.0f, 1e-3);
    float remaining = 0.0f;
    EXPECT_TRUE(puzzle->IsAnimating(remaining));
    puzzle->FinishAnimations();
    EXPECT_FALSE(puzzle->IsAnimating(remaining));
    EXPECT_EQ(piece->position, (vec2{201.0f, 1.0f}));
    // Piece 0 went to column 2 of row 0, hence token 2. The colon is part of the check, so a
    // longer number starting with 2 would fail. SaveState is not called here: finishing the
    // motions saves by itself.
    EXPECT_EQ(puzzle->m_saveString.substr(0, 2), "2:") << "saved where the piece went";
}

TEST_F(ReliefTest, TheClassesDeclareTheirPropertiesInOrder) {
    const std::vector<std::pair<const char*, Strings>> rows = {
        {"CHOReliefMinigame",
         {"Relief Image", "Horizontal Pieces", "Vertical Pieces", "Space", "Randomize On Create", "Finished",
          "Save String"}},
        {"CHOReliefMinigameConfig",
         {"Select Image", "Additive Select Image", "Piece Move Speed", "Max Move Time", "Swap Sound", "Select Color",
          "Debug Label"}},
    };
    for (const auto& [className, names] : rows) {
        SCOPED_TRACE(className);
        auto object = Make<CHierarchyObject>(className, std::string("A") + className);
        Strings all;
        for (int i = 0; i < object->GetPropertyCount(); ++i)
            all.push_back(object->GetProperty(i)->GetName());
        std::vector<size_t> places;
        // The last of a name: the puzzle's "Finished" follows the frame's.
        for (const std::string& name : names) {
            const auto place = std::find(all.rbegin(), all.rend(), name);
            ASSERT_NE(place, all.rend()) << name;
            // Turns the reverse iterator into an index from the front: the last of ten properties
            // is found at rbegin and gives 10 - 0 - 1 = 9.
            places.push_back(static_cast<size_t>(all.rend() - place - 1));
        }
        // Only the relative order counts, so properties of base classes may stand before or
        // between these.
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    }
    auto config = std::make_shared<CHOReliefMinigameConfig>();
    EXPECT_FLOAT_EQ(config->m_pieceMoveSpeed, 200.0f);
    EXPECT_FLOAT_EQ(config->m_maxMoveTime, 1.5f);
    EXPECT_EQ(config->m_selectColor, (color{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST_F(ReliefTest, SolvingMovesThePiecesHomeRefusesInputAndFinishes) {
    Strings swapped = kSolvedTokens;
    std::swap(swapped[0], swapped[11]);
    // With "Randomize On Create" on and a valid string, the first press starts the puzzle without
    // another shuffle, so pieces 0 and 11 are still in each other's cells when Solve is called.
    auto puzzle = NewRelief(4, 3, Joined(swapped), true);
    std::set<int32_t> kinds;
    puzzle->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty()) << "not before it is active";
    Press();
    puzzle->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_TAP, GESTURE_DRAG}));
    puzzle->Solve();
    EXPECT_TRUE(puzzle->IsSolving());
    // RegisterGestureKinds adds to the set it is given, so the kinds of the active puzzle have to
    // be removed before asking again.
    kinds.clear();
    puzzle->RegisterGestureKinds(kinds);
    EXPECT_TRUE(kinds.empty());
    puzzle->OnMouseClick(0, CellCentre(1, 1));
    EXPECT_EQ(puzzle->GetSelected(), nullptr) << "clicks are refused";
    Frames(8);
    EXPECT_TRUE(puzzle->IsFinished());
    EXPECT_TRUE(puzzle->m_solved);
    EXPECT_EQ(puzzle->m_saveString, Joined(kSolvedTokens));
}

// --- the saved arrangement ----------------------------------------------------------------------------------

TEST_F(ReliefTest, DamagedSaveStringsAreRefusedAndLeaveTheBoardAsItIs) {
    auto puzzle = NewRelief(4, 3);
    Strings repeated = kSolvedTokens;
    repeated[1] = "0";
    Strings outside = kSolvedTokens;
    // 999 = 3 x 256 + 231, a row and a column beyond the board.
    outside[0] = "999";
    Strings wideColumn = kSolvedTokens;
    // Column 4 of row 0. The number is smaller than many valid tokens, so a check against the
    // largest one would miss it; the column needs its own check.
    wideColumn[3] = "4";
    Strings empty = kSolvedTokens;
    empty[1] = "";
    Strings word = kSolvedTokens;
    word[2] = "x2";
    Strings negative = kSolvedTokens;
    // Row -1, column 0: a negative token must not become an index.
    negative[0] = "-256";
    const Strings damaged = {Joined(outside),  Joined(repeated),   Joined(empty), Joined(word),
                             Joined(negative), Joined(wideColumn), "0:1:2",       ""};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        puzzle->m_saveString = text;
        EXPECT_FALSE(puzzle->LoadState());
        // A refusal moves nothing. Had the repeated token been applied, piece 1 would now stand in
        // cell 0.
        EXPECT_EQ(Cells(*puzzle), kSolvedTokens);
    }
    // The reversed board, with one token in hexadecimal.
    Strings reversed(kSolvedTokens.rbegin(), kSolvedTokens.rend());
    puzzle->m_saveString = Joined(reversed);
    EXPECT_TRUE(puzzle->LoadState());
    EXPECT_EQ(Cells(*puzzle), reversed);
    // 0x203 is 515, the value it replaces, so the arrangement is the same and only the way of
    // writing the number is tested.
    reversed[0] = "0x203";
    puzzle->m_saveString = Joined(reversed);
    EXPECT_TRUE(puzzle->LoadState());
}

TEST_F(ReliefTest, ADamagedStringAtLoadingShufflesARandomizedBoardAndAValidOneIsTaken) {
    // The second token is empty, so the string is refused and the randomized board falls back to a
    // shuffle, which leaves none of its twelve pieces at home.
    auto shuffled = NewRelief(4, 3, "1::2", true);
    for (const auto& piece : shuffled->GetPieces())
        EXPECT_NE(piece->position, Home(*piece));
    Strings swapped = kSolvedTokens;
    std::swap(swapped[0], swapped[1]);
    auto other = Make<CHOReliefMinigame>("CHOReliefMinigame", "Other");
    Set(other, "Width", "400");
    Set(other, "Height", "300");
    Set(other, "Save String", Joined(swapped));
    Set(other, "Randomize On Create", "1");
    other->OnLoaded();
    EXPECT_EQ(Cells(*other), swapped);
}

TEST_F(ReliefTest, ASavedAndReloadedGameShowsTheSameShuffledBoard) {
    auto board = NewHierarchy("Board");
    auto puzzle = Make<CHOReliefMinigame>("CHOReliefMinigame", "Saved", nullptr, board);
    Set(puzzle, "Width", "400");
    Set(puzzle, "Height", "300");
    Set(puzzle, "Randomize On Create", "1");
    OrvexSrand(7);
    puzzle->OnLoaded();
    // The arrangement must be in the save string before the document is written, since that
    // property carries it into the file.
    puzzle->SaveState();
    const Strings before = Cells(*puzzle);
    // Had the shuffle left the board solved, a reload that ignored the saved string could still
    // match.
    EXPECT_NE(before, kSolvedTokens);

    auto stream = std::make_shared<CMemoryStreamWriter>();
    board->SaveDocument(stream);
    const std::string saved(stream->GetData().begin(), stream->GetData().end());
    auto reloaded = NewHierarchy("Again");
    // Another seed than the first: if loading shuffled anew instead of taking the saved cells, the
    // boards would be expected to differ.
    OrvexSrand(99);
    reloaded->LoadDocumentNode(ParseXML(saved.data(), saved.size()), true);
    auto again = std::dynamic_pointer_cast<CHOReliefMinigame>(reloaded->GetRoot()->FindChild("Saved"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Cells(*again), before);
}

TEST_F(ReliefTest, ABoardWithoutWidthHasNoCells) {
    auto puzzle = Make<CHOReliefMinigame>("CHOReliefMinigame", "Flat");
    Set(puzzle, "Width", "0");
    Set(puzzle, "Height", "300");
    puzzle->OnLoaded();
    ASSERT_EQ(puzzle->GetPieces().size(), 12u);
    EXPECT_EQ(puzzle->GetPieceAt(0, 0), nullptr);
    puzzle->SaveState();
    // Without a cell width the whole token is 0, row included, although the height would still
    // give rows. The pieces exist but none can be found by a point.
    EXPECT_EQ(puzzle->m_saveString, "0:0:0:0:0:0:0:0:0:0:0:0");

    // Cell indices truncate toward zero and stay in range for any input.
    EXPECT_EQ(CHOReliefMinigame::CellIndex(250.0f, 100.0f), 2);
    EXPECT_EQ(CHOReliefMinigame::CellIndex(-150.0f, 100.0f), -1);
    EXPECT_EQ(CHOReliefMinigame::CellIndex(5.0f, 0.0f), 0);
    EXPECT_EQ(CHOReliefMinigame::CellIndex(std::nanf(""), 1.0f), 0);
    EXPECT_EQ(CHOReliefMinigame::CellIndex(1e20f, 0.5f), 1 << 30);
    // A grid beyond 256 pieces a side builds nothing.
    Set(puzzle, "Horizontal Pieces", "100000");
    // A token holds the column below 256. Column 256 of row 0 would read as column 0 of row 1, so
    // larger grids could not be saved.
    EXPECT_TRUE(puzzle->GetPieces().empty());
}

// --- play -------------------------------------------------------------------------------------------------------

TEST_F(ReliefTest, TheFirstPressShufflesVisiblyAndStartsThePuzzle) {
    auto puzzle = NewRelief(4, 3);
    EXPECT_TRUE(puzzle->IsSolved());
    Press();
    EXPECT_TRUE(puzzle->IsActive());
    // Randomizing was off, so the board was still solved at the press. The press sets the pieces
    // moving instead of putting them straight into their new cells.
    EXPECT_TRUE(std::all_of(puzzle->GetPieces().begin(), puzzle->GetPieces().end(),
                            [](const auto& piece) { return piece->moving; }));
    Frames(8);
    EXPECT_FALSE(puzzle->IsSolved());
    EXPECT_TRUE(puzzle->IsActive());
    for (const auto& piece : puzzle->GetPieces())
        EXPECT_NE(piece->position, Home(*piece));
}

TEST_F(ReliefTest, ClicksSelectDeselectAndSwapAndOnlyAClickSwapPostsMove) {
    // Pieces 0 and 1 stand in each other's cells.
    Strings swapped = kSolvedTokens;
    std::swap(swapped[0], swapped[1]);
    auto puzzle = NewRelief(4, 3, Joined(swapped), true);
    Press();
    TakeJournal();
    const auto& pieces = puzzle->GetPieces();
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    const color white{1.0f, 1.0f, 1.0f, 1.0f};

    puzzle->OnMouseClick(0, CellCentre(2, 0));
    EXPECT_EQ(puzzle->GetSelected(), pieces[2]);
    // The red comes from "Select Color" in the configuration, and deselecting gives the piece its
    // white back.
    EXPECT_EQ(ColorOf(pieces[2]), red);
    puzzle->OnMouseClick(0, CellCentre(2, 0));
    EXPECT_EQ(puzzle->GetSelected(), nullptr);
    EXPECT_EQ(ColorOf(pieces[2]), white);
    EXPECT_EQ(TakeJournal(), (Strings{"OnSelect_note", "OnDeselect_note"}));

    // A right click does nothing; a click swap posts "Move" and plays the sound.
    puzzle->OnMouseClick(1, CellCentre(0, 0));
    EXPECT_EQ(puzzle->GetSelected(), nullptr);
    puzzle->OnMouseClick(0, CellCentre(0, 0));
    // Button 3 is taken like button 0, while button 1 is ignored. The cell (0, 0) holds piece 1
    // and the cell (1, 0) piece 0, so this second click lands on piece 0 and swaps the two. A swap
    // posts no "OnDeselect".
    puzzle->OnMouseClick(3, CellCentre(1, 0));
    EXPECT_EQ(TakeJournal(), (Strings{"OnSelect_note", "OnSwap_note", "Move Minigame -"}));
    EXPECT_EQ(TakeSounds(), Strings{"sound Swap"});
    EXPECT_EQ(puzzle->GetDrawList().back(), pieces[0]->image) << "the clicked piece on top";
    // The moving pieces ignore clicks.
    puzzle->OnMouseClick(0, CellCentre(0, 0));
    EXPECT_EQ(puzzle->GetSelected(), nullptr);
    EXPECT_TRUE(TakeJournal().empty());

    // The swap solves the board: the next update finishes the puzzle and
    // the round finds its items.
    Frames(4);
    EXPECT_TRUE(puzzle->m_solved);
    EXPECT_TRUE(puzzle->IsFinished());
    EXPECT_EQ(puzzle->m_saveString, Joined(kSolvedTokens));
    for (const char* name : {"Cup", "Key", "Map"})
        EXPECT_TRUE(Item(m_round, name)->IsItemFound()) << name;
}

TEST_F(ReliefTest, DragsSwapWithoutMoveSendPiecesBackFromOutsideAndDropAClickSelection) {
    Strings swapped = kSolvedTokens;
    std::swap(swapped[4], swapped[5]);
    auto puzzle = NewRelief(4, 3, Joined(swapped), true);
    Press();
    TakeJournal();
    const auto& pieces = puzzle->GetPieces();
    const color white{1.0f, 1.0f, 1.0f, 1.0f};

    // A drag starting over nothing drops the click selection.
    puzzle->OnMouseClick(0, CellCentre(3, 2));
    SDragGestureEventInfo nothing = DragAt(vec2{500.0f, 10.0f});
    puzzle->DoDragStart(nothing);
    EXPECT_EQ(puzzle->GetSelected(), nullptr);
    EXPECT_EQ(ColorOf(pieces[11]), white);
    TakeJournal();

    // Past the right edge the piece stays on the board and the drop sends it
    // back; past the left edge the piece stays in the first column.
    SDragGestureEventInfo record = DragAt(CellCentre(2, 2));
    puzzle->DoDragStart(record);
    EXPECT_EQ(puzzle->GetSelected(), pieces[10]);
    record.position = Dragged(vec2{-80.0f, 250.0f});
    puzzle->DoDragUpdate(record);
    // The piece is centred on the point and then kept on the board: -80 - 50 = -130 becomes 0, and
    // 250 - 50 = 200.
    EXPECT_EQ(pieces[10]->position, (vec2{0.0f, 200.0f}));
    record.position = Dragged(vec2{470.0f, 250.0f});
    puzzle->DoDragUpdate(record);
    // 470 - 50 = 420 is held at 300, the last position at which a cell of 100 fits into the width
    // of 400.
    EXPECT_EQ(pieces[10]->position, (vec2{300.0f, 200.0f}));
    puzzle->DoDragEnd(record);
    EXPECT_TRUE(pieces[10]->moving);
    // The target is the resting place in the piece's own cell, half a gap inside its corner at
    // (200, 200). Since nothing was exchanged, the journal shows a deselection and no swap.
    EXPECT_EQ(pieces[10]->target, (vec2{201.0f, 201.0f}));
    EXPECT_EQ(TakeJournal(), (Strings{"OnSelect_note", "OnDeselect_note"}));
    // The piece has to come to rest before the next drag, as moving pieces take no part in play.
    Frames(4);

    // A drag swap: no "Move"; the swap solves the board.
    record = DragAt(CellCentre(0, 1));
    puzzle->DoDragStart(record);
    EXPECT_EQ(puzzle->GetSelected(), pieces[5]);
    EXPECT_EQ(puzzle->GetDrawList().back(), pieces[5]->image);
    record.position = Dragged(CellCentre(1, 1));
    puzzle->DoDragUpdate(record);
    puzzle->DoDragEnd(record);
    EXPECT_EQ(TakeJournal(), (Strings{"OnSelect_note", "OnSwap_note"}));
    EXPECT_EQ(TakeSounds(), Strings{"sound Swap"});
    EXPECT_EQ(pieces[4]->target, Home(*pieces[4])) << "the other piece goes to the drag's origin";
    Frames(4);
    EXPECT_TRUE(puzzle->IsFinished());
}

TEST_F(ReliefTest, ALastDragSwapFinishesWithEveryPieceAtRestOnItsHome) {
    Strings swapped = kSolvedTokens;
    std::swap(swapped[4], swapped[5]);
    auto puzzle = NewRelief(4, 3, Joined(swapped), true);
    Press();
    const auto& pieces = puzzle->GetPieces();
    // Piece 5 dropped on its home cell; piece 4 glides back to the left
    // and lies in its home cell after the first step.
    SDragGestureEventInfo record = DragAt(CellCentre(0, 1));
    puzzle->DoDragStart(record);
    record.position = Dragged(CellCentre(1, 1));
    puzzle->DoDragUpdate(record);
    puzzle->DoDragEnd(record);
    // Piece 4 leaves x = 101 at 200 units a second, so after 0.1 s it is near 81: already in
    // column 0, but not yet at its home position of 1. The board counts as solved while the piece
    // is still gliding.
    Frames(1, 0.1f);
    ASSERT_TRUE(puzzle->IsFinished());
    for (const auto& piece : pieces) {
        // The comparison is exact, so finishing must set gliding pieces on their targets. A check
        // by cells alone would pass with piece 4 left halfway.
        EXPECT_EQ(piece->position, Home(*piece)) << piece->column << " " << piece->row;
        EXPECT_FALSE(piece->moving) << piece->column << " " << piece->row;
    }
    EXPECT_EQ(puzzle->m_saveString, Joined(kSolvedTokens));
}

TEST_F(ReliefTest, TheSelectionMarkerFollowsTheSelectionAndTheCellUnderADrag) {
    auto puzzle = NewRelief(4, 3, "", false, "marker.png");
    const auto& marker = puzzle->GetSelectionImage();
    ASSERT_TRUE(marker);
    const auto at = [&]() { return marker->GetTransform()->GetTranslation(); };
    // A matrix with these entries at zero collapses the image to nothing, so the marker can stay
    // in the draw list without being seen.
    const auto hidden = [&]() {
        const Matrix4& m = *marker->GetTransform();
        return m.m[0][0] == 0.0f && m.m[1][1] == 0.0f && m.m[3][3] == 0.0f;
    };
    EXPECT_TRUE(hidden()) << "out of sight until needed";
    // Press would shuffle this board. Setting the flag directly keeps the pieces at home, so the
    // cell (1, 1) is known to hold piece 5.
    puzzle->m_active = true; // started without its shuffle
    const auto& pieces = puzzle->GetPieces();

    // A click puts it over the piece, drawn right after it.
    puzzle->OnMouseClick(0, CellCentre(1, 1));
    EXPECT_EQ(at(), pieces[5]->position);
    EXPECT_FALSE(hidden());
    const auto& list = puzzle->GetDrawList();
    const auto place = std::find(list.begin(), list.end(), pieces[5]->image);
    ASSERT_NE(place + 1, list.end());
    EXPECT_EQ(*(place + 1), marker);

    // A drag: the marker just below the dragged piece, over the cell under
    // the point; past the right edge out of sight, past the left edge cell 0.
    SDragGestureEventInfo record = DragAt(CellCentre(1, 1));
    puzzle->DoDragStart(record);
    // The size is unsigned, and size - 2 would wrap round to a huge index on a shorter list.
    // `list` is a reference and shows the new order after the drag start.
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2], marker);
    EXPECT_EQ(list.back(), pieces[5]->image);
    record.position = Dragged(CellCentre(2, 1));
    puzzle->DoDragUpdate(record);
    // Under a drag the marker sits on the corner of the cell, without the half gap that a resting
    // piece has. After a click it took the piece's own position instead.
    EXPECT_EQ(at(), (vec2{200.0f, 100.0f}));
    record.position = Dragged(vec2{430.0f, 100.0f});
    puzzle->DoDragUpdate(record);
    // 430 / 100 gives column 4, and the last one is 3.
    EXPECT_TRUE(hidden());
    record.position = Dragged(vec2{-30.0f, 100.0f});
    puzzle->DoDragUpdate(record);
    EXPECT_FALSE(hidden());
    // -30 / 100 = -0.3 truncates to column 0, so a point just left of the board still marks the
    // first column.
    EXPECT_EQ(at(), (vec2{0.0f, 100.0f}));
}

TEST_F(ReliefTest, AOneByOneBoardFinishesAtItsFirstActiveUpdateAndTheDebugLabelCounts) {
    // A single piece has no other cell to go to, so the board is solved from the start and only
    // the wait for activity keeps it from finishing.
    auto puzzle = NewRelief(1, 1);
    auto label = Make<CLabel>("CLabel", "Debug");
    Set(puzzle->GetReliefConfig(), "Debug Label", Id(label));
    Frames(1);
    EXPECT_FALSE(puzzle->IsFinished()) << "not before it is active";
    Press();
    TakeJournal();
    // The counter is static and keeps what earlier tests added, so the label is compared with the
    // value read just before the frame, plus one.
    const int32_t ticks = CHOReliefMinigame::GetTickCount();
    Frames(1);
    EXPECT_EQ(label->GetCaption(), "Tick " + std::to_string(ticks + 1));
    EXPECT_TRUE(puzzle->IsFinished());
    const Strings record = TakeJournal();
    // Stops the test before the two reads below could go past the end. More entries may follow,
    // but finishing must be posted before leaving.
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[0], "Finish Minigame -");
    EXPECT_EQ(record[1], "Leave Minigame -");
    for (const char* name : {"Cup", "Key", "Map"})
        EXPECT_TRUE(Item(m_round, name)->IsItemFound()) << name;
}

} // namespace
} // namespace HOTest
