// The demo's jigsaw walked by a player: from the tiles room into the
// jigsaw, each piece clicked upright on the tray and dragged, held where the
// player took it, onto the quarter of the drawn frame its picture belongs
// to; there it snaps in with its picture inside the frame, the whole
// picture finishes the game and the way back leads to the tiles room,
// whose mark of the jigsaw shows.
#include "DemoDrawnPlaces.h"

#include "minigames/framework/MinigameObject.h"
#include "minigames/tiles/JigsawMinigame.h"

#include <cmath>

namespace Orvex {
namespace DemoJigsawWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingJigsawTest : public DemoSwitchingTest {
protected:
    std::shared_ptr<CJigsawMinigame> EnterTheJigsaw() {
        return EnterTheHallGame<CJigsawMinigame>({{"ToTilesRoom", "TilesRoom"}}, "JigsawPuzzle", "Jigsaw");
    }
    // The quarter of the drawn frame that the piece's picture belongs to,
    // as the player reads it off the picture: the piece of the picture's
    // left half goes left, of its top half up.
    SDrawnBox QuarterFor(CMinigameObject& piece, const SDrawnBox& frame) {
        const vec2 middle = frame.Middle();
        const vec2 home = piece.ParentToWorld(piece.GetSavedPosition(), false);
        const vec2 corner{home.x < middle.x ? frame.topLeft.x : middle.x,
                          home.y < middle.y ? frame.topLeft.y : middle.y};
        return {corner, vec2{corner.x + (middle.x - frame.topLeft.x), corner.y + (middle.y - frame.topLeft.y)}};
    }
    // The walk, saved half-way when the case asks for it.
    void LayThePieces();
};

TEST_F(DemoSwitchingJigsawTest, EachPieceDroppedOnItsQuarterOfTheFrameSnapsInAndThePictureFinishes) { LayThePieces(); }

// The same with the game saved through the menu with two pieces in and
// resumed: the two stay in and the others are laid after them.
using DemoJigsawHalfWayTest = THalfWaySaved<DemoSwitchingJigsawTest>;

TEST_P(DemoJigsawHalfWayTest, TwoPiecesSavedInPlaceStayInAndTheOthersFinishThePicture) { LayThePieces(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoJigsawHalfWayTest);

void DemoSwitchingJigsawTest::LayThePieces() {
    std::shared_ptr<CJigsawMinigame> game = EnterTheJigsaw();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    auto frameWidget = CurrentWidget("Scene.Frame");
    ASSERT_NE(frameWidget, nullptr);
    const SDrawnBox frame = DrawnBox(*frameWidget);
    ASSERT_EQ(game->GetBlocks().size(), 4u);

    // The player lays the pieces from the right end of the tray on.
    for (size_t laid = 0; laid < 4; ++laid) {
        const size_t index = 3 - laid;
        if (m_saveHalfWay && laid == 2) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetBlocks().size(), 4u);
            for (size_t in : {size_t{3}, size_t{2}})
                EXPECT_TRUE(game->GetBlocks()[in]->IsNoInput()) << "laid before the save";
        }
        std::shared_ptr<CMinigameObject> piece = game->GetBlocks()[index];
        SCOPED_TRACE(piece->GetName());
        // Clicked upright, a quarter turn a click.
        for (int click = 0; click < 4 && std::lround(piece->GetRotation() / CJigsawMinigame::kQuarterTurn) % 4 != 0;
             ++click) {
            const vec2 middle = DrawnBox(*piece).Middle();
            RoadClick(project, *input, vec2{middle.x - 20.0f, middle.y + 25.0f});
            RoadFrames(project, 5);
        }
        ASSERT_EQ(std::lround(piece->GetRotation() / CJigsawMinigame::kQuarterTurn) % 4, 0) << "upright";
        // Taken off its middle and dropped where its picture fits the
        // quarter of the frame.
        const SDrawnBox quarter = QuarterFor(*piece, frame);
        const vec2 grip{25.0f, 30.0f};
        const vec2 from = DrawnBox(*piece).Middle();
        const vec2 to = quarter.Middle();
        RoadDrag(project, *input, vec2{from.x + grip.x, from.y + grip.y}, vec2{to.x + grip.x, to.y + grip.y});
        RoadFrames(project, 5);
        EXPECT_TRUE(piece->IsNoInput()) << "snapped in and locked";
        EXPECT_FALSE(piece->GetAllowDrag());
        const SDrawnBox drawn = DrawnBox(*piece);
        EXPECT_TRUE(frame.Holds(drawn, 0.5f)) << "drawn inside the frame: " << drawn.topLeft.x << ":" << drawn.topLeft.y
                                              << " to " << drawn.bottomRight.x << ":" << drawn.bottomRight.y;
        EXPECT_TRUE(quarter.Holds(drawn.Middle(), 0.0f)) << "in its own quarter";
    }
    for (int frame = 0; frame < 30 && !game->IsFinished(); ++frame)
        RoadFrames(project, 1);
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark(project, "TilesRoom", "JigsawPuzzleSolved");
}

} // namespace DemoJigsawWalkTest_
} // namespace Orvex
