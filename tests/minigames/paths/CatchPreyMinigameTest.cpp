// Catch the prey: the board's neighbour, edge and path rules as a table,
// the board built and restored, and play on the fixture by clicks through
// the input queue: locks until the prey is trapped, an escape with its
// game-over scenario and new board, ignored clicks, a saved game, the skip
// and the reset.
#include "../MinigamePlay.h"

#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/paths/CatchPreyMinigame.h"
#include "scene/scenarios/Scenario.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace MinigameTest {
namespace {

using Cell = std::pair<uint32_t, uint32_t>;

class CatchPreyTest : public MinigamePlay {
public:
    // "Game", width x height blocks of 40 x 40, no random locks unless told,
    // with a select scenario and group and a game-over scenario.
    std::shared_ptr<CCatchPreyMinigame> Build(uint32_t width, uint32_t height, uint32_t locks = 0,
                                              bool scenarios = true) {
        auto game = Make<CCatchPreyMinigame>("CCatchPreyMinigame", "Game");
        game->SetPosition(vec2{100, 100});
        game->SetNoInput(true);
        game->m_blockSize = vec2{40, 40};
        game->m_rowHorizontalShift = 20.0f;
        game->m_rowVerticalShift = 0.0f;
        game->m_normalTexture = "free.png";
        game->m_lockedTexture = "locked.png";
        game->m_runawayTexture = "prey.png";
        game->m_blocksLockedAtStart = locks;
        if (scenarios) {
            auto group = Piece<CWidget>("Marker", 0, 0, 40, 40, game, "CWidget");
            group->SetNoInput(true);
            game->m_selectGroup = group;
            game->m_selectScenario = MakeScenario("Select", group, 0.3f, m_hierarchy);
            game->m_gameOverScenario = MakeScenario("GameOver", game, 0.5f, m_hierarchy);
        }
        game->m_boardWidth = width;
        game->m_boardHeight = height;
        game->BuildBoard();
        return game;
    }
    std::shared_ptr<CCatchPreyMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CCatchPreyMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        RecordList(game, "OnFinished");
        if (auto over = game->m_gameOverScenario.lock())
            RecordTrigger(over, "OnEnd");
        game->Start();
        return game;
    }
    static std::shared_ptr<CCatchPreyBlock> At(const CCatchPreyMinigame& game, uint32_t x, uint32_t y) {
        return game.GetBlock(x, y);
    }
    static void Lock(const CCatchPreyMinigame& game, uint32_t x, uint32_t y) {
        auto block = At(game, x, y);
        ASSERT_TRUE(block);
        block->m_blockType = CCatchPreyMinigame::kLocked;
        block->SetTexture("locked.png");
    }
    void ClickBlock(const std::shared_ptr<CCatchPreyBlock>& block, bool right = false) {
        const vec2 at = block->GetWorldPosition();
        if (!right) {
            Click(at);
            return;
        }
        MoveTo(at);
        m_input->GetQueue()->OnButtonDown(at, 1, 0);
        Frame();
        m_input->GetQueue()->OnButtonUp(at, 1, 0);
        Frame();
    }
    // The blocks at distance exactly two from (x, y), locked: a closed
    // ring around the prey's pocket.
    static void LockRing(const CCatchPreyMinigame& game, uint32_t x, uint32_t y) {
        auto centre = At(game, x, y);
        std::set<CCatchPreyBlock*> inner{centre.get()};
        for (uint32_t d = 0; d < 6; ++d)
            inner.insert(game.GetNeighbour(centre, d).get());
        for (uint32_t d = 0; d < 6; ++d)
            for (uint32_t e = 0; e < 6; ++e)
                if (auto far = game.GetNeighbour(game.GetNeighbour(centre, d), e); far && !inner.count(far.get()))
                    Lock(game, far->m_boardPositionX, far->m_boardPositionY);
    }
    static int Count(const CCatchPreyMinigame& game, int32_t type, uint32_t width, uint32_t height) {
        int count = 0;
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t y = 0; y < height; ++y)
                if (auto block = At(game, x, y))
                    count += block->m_blockType == type ? 1 : 0;
        return count;
    }
    // Clicks a free neighbour of the prey and waits out the pick, until
    // the game is finished (at most turns times).
    void TrapByClicks(CCatchPreyMinigame& game, int turns) {
        for (int turn = 0; turn < turns && !game.IsFinished(); ++turn) {
            auto prey = game.GetPrey();
            ASSERT_TRUE(prey);
            std::shared_ptr<CCatchPreyBlock> free;
            for (uint32_t d = 0; d < 6 && !free; ++d)
                if (auto next = game.GetNeighbour(prey, d); next && next->m_blockType == CCatchPreyMinigame::kFree)
                    free = next;
            ASSERT_TRUE(free);
            ClickBlock(free);
            Step(0.5f);
            EXPECT_EQ(free->m_blockType, CCatchPreyMinigame::kLocked);
        }
    }
};

TEST_F(CatchPreyTest, BoardRules) {
    auto game = Build(10, 10);
    ASSERT_TRUE(game);
    // The prey in the middle; blocks laid out in offset rows.
    auto prey = game->GetPrey();
    ASSERT_TRUE(prey);
    EXPECT_EQ(Cell(prey->m_boardPositionX, prey->m_boardPositionY), Cell(5, 5));
    EXPECT_EQ(prey->GetName(), "Element_5_5");
    EXPECT_EQ(prey->GetTextureName(), "prey.png");
    EXPECT_EQ(At(*game, 3, 7)->GetPosition(), (vec2{140.0f, 280.0f}));
    EXPECT_EQ(At(*game, 3, 6)->GetPosition(), (vec2{120.0f, 240.0f}));
    struct Neighbours {
        uint32_t x, y;
        std::vector<Cell> cells; // directions 0 to 5; (99, 99) none
    };
    const std::vector<Neighbours> table = {
        {4, 4, {{3, 3}, {4, 3}, {5, 4}, {4, 5}, {3, 5}, {3, 4}}},
        {4, 5, {{4, 4}, {5, 4}, {5, 5}, {5, 6}, {4, 6}, {3, 5}}},
        {0, 0, {{99, 99}, {99, 99}, {1, 0}, {0, 1}, {99, 99}, {99, 99}}},
        {9, 9, {{9, 8}, {99, 99}, {99, 99}, {99, 99}, {99, 99}, {8, 9}}},
    };
    for (const Neighbours& row : table)
        for (uint32_t d = 0; d < 6; ++d) {
            auto next = game->GetNeighbour(At(*game, row.x, row.y), d);
            const Cell got = next ? Cell(next->m_boardPositionX, next->m_boardPositionY) : Cell(99, 99);
            EXPECT_EQ(got, row.cells[d]) << row.x << "," << row.y << " d" << d;
        }
    EXPECT_FALSE(game->GetNeighbour(prey, 6));
    EXPECT_FALSE(game->GetNeighbour(nullptr, 0));
    for (const auto& [cell, edge] : std::vector<std::pair<Cell, bool>>{
             {{0, 4}, true}, {{4, 0}, true}, {{9, 4}, true}, {{4, 9}, true}, {{1, 1}, false}, {{8, 8}, false}})
        EXPECT_EQ(game->IsOnEdge(At(*game, cell.first, cell.second)), edge) << cell.first << "," << cell.second;
    EXPECT_FALSE(game->IsOnEdge(nullptr));
    // A free board: from (1, 4) direction 0 of an even row reaches (0, 3)
    // first.
    auto from = At(*game, 1, 4);
    auto step = game->FindNextStep(from);
    EXPECT_EQ(Cell(step->m_boardPositionX, step->m_boardPositionY), Cell(0, 3));
    // The first border block found wins, and the answer is the first step
    // on its way: from (2, 2) the search meets (1, 0) through (1, 1) first.
    step = game->FindNextStep(At(*game, 2, 2));
    EXPECT_EQ(Cell(step->m_boardPositionX, step->m_boardPositionY), Cell(1, 1));
    // Enclosed with one free neighbour that leads nowhere: it moves there.
    LockRing(*game, 5, 5);
    for (uint32_t d = 1; d < 6; ++d) {
        auto next = game->GetNeighbour(prey, d);
        Lock(*game, next->m_boardPositionX, next->m_boardPositionY);
    }
    step = game->FindNextStep(prey);
    EXPECT_EQ(step, game->GetNeighbour(prey, 0));
    // No free neighbour: the prey itself.
    Lock(*game, step->m_boardPositionX, step->m_boardPositionY);
    EXPECT_EQ(game->FindNextStep(prey), prey);
    EXPECT_FALSE(game->FindNextStep(nullptr));
}

TEST_F(CatchPreyTest, BoardSizesAndLocks) {
    // Ten draws on four blocks repeat: fewer end locked (the prey may take
    // one of them).
    auto game = Build(2, 2, 10);
    const int locked = Count(*game, CCatchPreyMinigame::kLocked, 2, 2);
    EXPECT_GE(locked, 1);
    EXPECT_LE(locked, 3);
    EXPECT_EQ(Cell(game->GetPrey()->m_boardPositionX, game->GetPrey()->m_boardPositionY), Cell(1, 1));
    // 1 x 1: the only block is the prey, on the edge.
    ASSERT_TRUE(SetTextProperty(game, "Board Width", "1"));
    ASSERT_TRUE(SetTextProperty(game, "Board Height", "1"));
    ASSERT_TRUE(game->GetPrey());
    EXPECT_TRUE(game->IsOnEdge(game->GetPrey()));
    auto group = game->FindChild(CCatchPreyMinigame::kElementsGroup);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 1);
    // Refused sizes: zero, and over the bound (no blocks left, no hang).
    ASSERT_TRUE(SetTextProperty(game, "Board Width", "0"));
    EXPECT_FALSE(game->GetPrey());
    EXPECT_EQ(group->GetChildCount(), 0);
    ASSERT_TRUE(SetTextProperty(game, "Board Width", "100000"));
    ASSERT_TRUE(SetTextProperty(game, "Board Height", "100000"));
    EXPECT_FALSE(game->GetPrey());
    EXPECT_EQ(group->GetChildCount(), 0);
    // Huge lock counts are cut; the board is still built.
    game->m_blocksLockedAtStart = 4000000000u;
    ASSERT_TRUE(SetTextProperty(game, "Board Width", "3"));
    ASSERT_TRUE(SetTextProperty(game, "Board Height", "3"));
    EXPECT_TRUE(game->GetPrey());
    EXPECT_EQ(group->GetChildCount(), 9);
    // A texture change rebuilds nothing.
    auto block = At(*game, 0, 0);
    ASSERT_TRUE(SetTextProperty(game, "Normal Block Texture", "other.png"));
    EXPECT_EQ(At(*game, 0, 0), block);
}

TEST_F(CatchPreyTest, ClicksLockBlocksUntilThePreyIsTrapped) {
    auto game = Build(7, 7);
    LockRing(*game, 3, 3);
    game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->GetPrey());
    TakeJournal();
    TrapByClicks(*game, 8);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // The trapped prey keeps its block and the last lock stays.
    EXPECT_EQ(game->GetPrey()->m_blockType, CCatchPreyMinigame::kPrey);
    for (uint32_t d = 0; d < 6; ++d)
        EXPECT_NE(game->GetNeighbour(game->GetPrey(), d)->m_blockType, CCatchPreyMinigame::kFree);
}

TEST_F(CatchPreyTest, EscapePlaysGameOverThenANewBoard) {
    Build(7, 7);
    auto game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    TakeJournal();
    // Far corners locked while the prey runs for the edge.
    const std::vector<Cell> clicks = {{6, 6}, {5, 6}, {6, 5}, {4, 6}};
    size_t k = 0;
    for (; k < clicks.size() && !game->IsOnEdge(game->GetPrey()); ++k) {
        ClickBlock(At(*game, clicks[k].first, clicks[k].second));
        Step(0.4f);
    }
    ASSERT_TRUE(game->IsOnEdge(game->GetPrey()));
    EXPECT_TRUE(game->m_gameOverScenario.lock()->IsPlaying());
    // Clicks while the game-over scenario plays pick nothing.
    ClickBlock(At(*game, 2, 2));
    EXPECT_EQ(At(*game, 2, 2)->m_blockType, CCatchPreyMinigame::kFree);
    EXPECT_FALSE(game->GetSelectedBlock());
    Step(0.6f);
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "GameOver OnEnd"), 1);
    // The new board: the prey back in the middle, nothing locked.
    EXPECT_EQ(Cell(game->GetPrey()->m_boardPositionX, game->GetPrey()->m_boardPositionY), Cell(3, 3));
    EXPECT_EQ(Count(*game, CCatchPreyMinigame::kLocked, 7, 7), 0);
    EXPECT_FALSE(game->IsFinished());
    EXPECT_TRUE(game->IsActive());
}

TEST_F(CatchPreyTest, WithoutScenariosTheLockAndTheNewBoardComeAtOnce) {
    Build(5, 5, 0, false);
    auto game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    // The prey at (2, 2) is two steps from the edge: the first lock moves
    // it, the second lets it out, and the new board comes at once.
    ClickBlock(At(*game, 4, 4));
    EXPECT_EQ(At(*game, 4, 4)->m_blockType, CCatchPreyMinigame::kLocked);
    EXPECT_NE(game->GetPrey(), At(*game, 2, 2));
    ClickBlock(At(*game, 4, 0));
    EXPECT_EQ(Cell(game->GetPrey()->m_boardPositionX, game->GetPrey()->m_boardPositionY), Cell(2, 2));
    EXPECT_EQ(Count(*game, CCatchPreyMinigame::kLocked, 5, 5), 0);
}

TEST_F(CatchPreyTest, IgnoredClicks) {
    Build(7, 7);
    auto game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    auto first = At(*game, 0, 0);
    auto second = At(*game, 6, 6);
    // A right click fires the block's click trigger but picks nothing.
    RecordTrigger(first, "OnMouseClick");
    TakeJournal();
    ClickBlock(first, true);
    EXPECT_EQ(TakeJournal(), Strings{"Element_0_0 OnMouseClick"});
    EXPECT_FALSE(game->GetSelectedBlock());
    // A second click while the pick is pending does nothing; the first
    // completes at the scenario's end.
    ClickBlock(first);
    EXPECT_EQ(game->GetSelectedBlock(), first);
    auto marker = game->m_selectGroup.lock();
    EXPECT_EQ(marker->GetPosition(), first->GetPosition());
    ClickBlock(second);
    EXPECT_EQ(game->GetSelectedBlock(), first);
    Step(0.5f);
    EXPECT_FALSE(game->GetSelectedBlock());
    EXPECT_EQ(first->m_blockType, CCatchPreyMinigame::kLocked);
    EXPECT_EQ(first->GetTextureName(), "locked.png");
    EXPECT_EQ(second->m_blockType, CCatchPreyMinigame::kFree);
    EXPECT_FALSE(marker->IsVisibleFlagSet());
    // Locked and prey blocks take no pick.
    ClickBlock(first);
    ClickBlock(game->GetPrey());
    EXPECT_FALSE(game->GetSelectedBlock());
    // Nor does a stopped game.
    game->Stop();
    ClickBlock(second);
    EXPECT_FALSE(game->GetSelectedBlock());
}

TEST_F(CatchPreyTest, SavedMidPlayFindsItsPreyAndPlaysOn) {
    auto game = Build(7, 7);
    LockRing(*game, 3, 3);
    game = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(game);
    TrapByClicks(*game, 2);
    ASSERT_FALSE(game->IsFinished());
    auto prey = game->GetPrey();
    const Cell at(prey->m_boardPositionX, prey->m_boardPositionY);
    const int locked = Count(*game, CCatchPreyMinigame::kLocked, 7, 7);
    auto loaded = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->GetPrey());
    EXPECT_EQ(Cell(loaded->GetPrey()->m_boardPositionX, loaded->GetPrey()->m_boardPositionY), at);
    EXPECT_EQ(Count(*loaded, CCatchPreyMinigame::kLocked, 7, 7), locked);
    EXPECT_EQ(loaded->FindChild(CCatchPreyMinigame::kElementsGroup)->GetChildCount(), 49);
    TakeJournal();
    TrapByClicks(*loaded, 8);
    EXPECT_TRUE(loaded->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(CatchPreyTest, SkipLocksThePreysNeighboursAndResetComments) {
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    Build(7, 7);
    auto game = SceneCast<CCatchPreyMinigame>(m_hierarchy->GetRoot()->FindChild("Game"));
    Play(m_hierarchy);
    m_hierarchy->Enter();
    RecordList(game, "OnFinished");
    game->Start();
    game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    ClickBlock(At(*game, 0, 0));
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->m_selectScenario.lock()->IsPlaying());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    for (uint32_t d = 0; d < 6; ++d)
        EXPECT_EQ(game->GetNeighbour(game->GetPrey(), d)->GetTextureName(), "locked.png");
}

} // namespace
} // namespace MinigameTest
