// The jigsaw on the play fixture: the lay-down tolerance and the turn test,
// the quarter-turn snap of a rotation gesture, blocks scattered along the
// tray with quarter turns, turned by clicks and dragged onto their spots
// (one dropped into a closed area and one into the bottom band first),
// decoys, skipping and a saved game.
#include "../MinigamePlay.h"

#include "minigames/tiles/JigsawMinigame.h"

#include <cmath>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class JigsawTest : public MinigamePlay {
public:
    // The jigsaw "Jigsaw": four blocks of 100 x 100 (pivot in the middle)
    // authored as a 2 x 2 picture, a tray strip along y 600 and a closed
    // area; the blocks from decoysFrom on are decoys.
    std::shared_ptr<CJigsawMinigame> Board(int32_t decoysFrom = 1000) {
        auto game = Make<CJigsawMinigame>("CJigsawMinigame", "Jigsaw");
        auto picture = Make<CHierarchyObject2D>("CHierarchyObject2D", "Picture", game);
        for (int32_t i = 0; i < 4; ++i) {
            auto block = Piece("Block" + std::to_string(i), 400.0f + 100.0f * (i % 2), 200.0f + 100.0f * (i / 2),
                               100.0f, 100.0f, picture);
            block->SetPivotInCenter(true);
            block->SetTexture("piece.png");
        }
        auto tray = Make<CHierarchyObject2D>("CHierarchyObject2D", "Tray", game);
        Piece<CWidget>("Strip", 300.0f, 600.0f, 400.0f, 20.0f, tray, "CWidget")->SetNoInput(true);
        m_area = Piece<CWidget>("Area", 900.0f, 100.0f, 200.0f, 200.0f, game, "CWidget");
        m_area->SetNoInput(true);
        game->m_blocks = picture;
        game->m_blocksHomeParent = tray;
        game->m_closedArea1 = m_area;
        game->m_notFakeBlocksCount = decoysFrom;
        RecordList(game, "OnFinished");
        RecordList(game, "OnBlockLaidDownRight");
        RecordList(game, "OnBlockLaidDownWrong");
        return game;
    }
    // Where the block belongs, in the scene.
    static vec2 Spot(const CMinigameObject& block) {
        return const_cast<CMinigameObject&>(block).ParentToWorld(block.GetSavedPosition(), false);
    }
    static int32_t Quarters(const CMinigameObject& block) {
        return static_cast<int32_t>(std::lround(block.GetRotation() / CJigsawMinigame::kQuarterTurn)) % 4;
    }
    void DragBlock(CMinigameObject& block, const vec2& to) {
        const vec2 from = block.GetWorldPosition();
        DragAlong({from, vec2{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
        Frame();
    }
    // Clicks until the block stands upright.
    void TurnUpright(CMinigameObject& block) {
        for (int32_t guard = 0; guard < 4 && Quarters(block) != 0; ++guard)
            Click(block.GetWorldPosition());
    }

    std::shared_ptr<CWidget> m_area;
};

TEST_F(JigsawTest, ABlockLiesInPlaceWithinTheToleranceAndWithoutANetTurn) {
    auto game = Board();
    game->EnsureSetUp();
    auto block = game->GetBlocks()[0];
    const vec2 spot = Spot(*block);
    const struct {
        float off, rotation;
        bool strict, inPlace;
    } cases[] = {
        {15.0f, 6.2831855f, false, true}, {15.01f, 0.0f, false, false}, {0.0f, 4.0f, false, false},
        {0.0f, 6.0f, false, true},        {0.0f, -6.0f, false, true},   {0.0f, 0.08f, false, true},
        {1.0f, 0.0f, true, true},         {2.0f, 0.0f, true, false},
    };
    for (const auto& c : cases) {
        block->SetWorldPosition(vec2{spot.x + c.off, spot.y});
        block->SetRotation(c.rotation);
        EXPECT_EQ(game->IsBlockInPlace(block, c.strict, false), c.inPlace) << c.off << " " << c.rotation;
    }
    // Another block lying in place on the spot keeps this one out.
    block->SetWorldPosition(spot);
    block->SetRotation(0.0f);
    auto other = game->GetBlocks()[1];
    other->SetWorldPosition(vec2{spot.x + 3.0f, spot.y});
    other->SetRotation(0.0f);
    other->SetSavedPosition(other->GetPosition());
    EXPECT_FALSE(game->IsBlockInPlace(block, false, true));

    const struct {
        float rotation, snapped;
    } snaps[] = {{0.7f, 0.0f},      {0.8f, 1.5707964f}, {-0.8f, -1.5707964f},
                 {5.0f, 4.712389f}, {7.0f, 0.0f},       {-7.0f, 0.0f}};
    for (const auto& s : snaps)
        EXPECT_NEAR(CJigsawMinigame::SnapToQuarterTurn(s.rotation), s.snapped, 1e-5f) << s.rotation;
}

TEST_F(JigsawTest, BlocksTurnedByClicksAndDraggedOntoTheirSpotsLockAndFinishThePicture) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    TakeJournal();
    const auto blocks = game->GetBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    ASSERT_EQ(game->m_blocksVec.size(), 4u);
    // Spread along the tray strip with quarter turns.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(blocks[i]->GetWorldPosition(), (vec2{350.0f + 100.0f * i, 600.0f})) << i;
        EXPECT_NEAR(std::remainder(blocks[i]->GetRotation(), CJigsawMinigame::kQuarterTurn), 0.0f, 1e-5f);
    }
    // A click turns the block a quarter turn.
    const float before = blocks[0]->GetRotation();
    Click(blocks[0]->GetWorldPosition());
    EXPECT_NEAR(blocks[0]->GetRotation(), before + CJigsawMinigame::kQuarterTurn, 1e-5f);
    EXPECT_EQ(game->GetHeldBlock(), blocks[0]);

    // Into the closed area: back where it was pressed.
    const vec2 pressed = blocks[0]->GetWorldPosition();
    DragBlock(*blocks[0], vec2{1000.0f, 200.0f});
    EXPECT_EQ(blocks[0]->GetWorldPosition(), pressed);
    EXPECT_EQ(TakeJournal(), (Strings{"Jigsaw OnBlockLaidDownWrong"}));
    // Into the bottom band: kept above it.
    // The fixture's project is not sized: the configured 1280 x 768.
    const vec2 screen{1280.0f, 768.0f};
    DragBlock(*blocks[1], vec2{640.0f, screen.y - 2.0f});
    EXPECT_NEAR(blocks[1]->GetWorldPosition().y, screen.y - screen.y * 100.0f / 1024.0f, 0.01f);

    for (const auto& block : blocks) {
        TurnUpright(*block);
        const vec2 spot = Spot(*block);
        DragBlock(*block, vec2{spot.x + 6.0f, spot.y - 5.0f});
        EXPECT_EQ(block->GetWorldPosition(), spot) << block->GetName();
        EXPECT_TRUE(block->IsNoInput());
    }
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Jigsaw OnBlockLaidDownRight"), 4);
    EXPECT_EQ(OnFinishedCount(journal), 1);
}

TEST_F(JigsawTest, SkipSendsTheBlocksHomeAndADecoyAsideAndTheGameFinishes) {
    auto game = Board(3);
    Play(m_hierarchy);
    game->Start();
    const auto blocks = game->GetBlocks();
    // The decoy lies on its own spot, upright; it never locks.
    blocks[3]->SetRotation(0.0f);
    blocks[3]->SetWorldPosition(Spot(*blocks[3]));
    DragBlock(*blocks[3], vec2{Spot(*blocks[3]).x + 5.0f, Spot(*blocks[3]).y});
    EXPECT_FALSE(blocks[3]->IsNoInput());
    const vec2 decoy = blocks[3]->GetWorldPosition();
    game->Skip();
    Step(1.2f);
    EXPECT_TRUE(game->IsFinished());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT(std::hypot(blocks[i]->GetWorldPosition().x - Spot(*blocks[i]).x,
                             blocks[i]->GetWorldPosition().y - Spot(*blocks[i]).y),
                  0.01f);
        EXPECT_EQ(blocks[i]->GetRotation(), 0.0f);
    }
    EXPECT_NEAR(blocks[3]->GetWorldPosition().x, decoy.x + 100.0f, 0.01f);
    EXPECT_NEAR(blocks[3]->GetWorldPosition().y, decoy.y + 100.0f, 0.01f);
}

TEST_F(JigsawTest, ASavedGameKeepsItsBlocksAndTurnsAndPlaysOnToTheFinish) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    auto first = game->GetBlocks()[0];
    TurnUpright(*first);
    DragBlock(*first, Spot(*first));
    ASSERT_TRUE(first->IsNoInput());
    auto second = game->GetBlocks()[1];
    Click(second->GetWorldPosition());
    const float turned = second->GetRotation();

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CJigsawMinigame>(loaded->GetRoot()->FindChild("Jigsaw"));
    ASSERT_TRUE(again);
    Play(loaded);
    again->OnEnter();
    ASSERT_EQ(again->GetBlocks().size(), 4u);
    EXPECT_NEAR(again->GetBlocks()[1]->GetRotation(), turned, 1e-5f);
    EXPECT_TRUE(again->GetBlocks()[0]->IsNoInput());
    for (const auto& block : again->GetBlocks()) {
        if (block->IsNoInput())
            continue;
        TurnUpright(*block);
        DragBlock(*block, Spot(*block));
    }
    Step(0.1f);
    EXPECT_TRUE(again->IsFinished());
}

} // namespace
} // namespace MinigameTest
