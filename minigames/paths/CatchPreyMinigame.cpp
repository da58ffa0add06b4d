/*
 * Runs a turn-based chase on a board of six-neighboured blocks. A click on a free block reaches
 * SelectBlock, which remembers it and plays the select scenario. The end of that scenario, or
 * SelectBlock itself when there is nothing to play, leads to OnSelectObjectScenarioEnd, which
 * locks the block and moves the prey by one step of a breadth-first search. The turn may end the
 * game through Finish or, after an escape, lead to a new board. The grid holds weak pointers to
 * blocks that live in the scene, and CollectBoard has to fill it before neighbours can be looked
 * up.
 */
#include "minigames/paths/CatchPreyMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/scenarios/Scenario.h"

#include <cmath>
#include <deque>

namespace Orvex {

namespace CatchPreyFile {
namespace {

const char* const kOnEnd = "OnEnd";
// SetUpGame connects the scenarios to these methods by name, so the class registration uses the
// same constants.
const char* const kSelectEndMethod = "OnSelectObjectScenarioEnd";
const char* const kGameOverEndMethod = "OnGameOverScenarioEnd";
// OnPropertyChanged compares against these names, so they have to match the field names registered
// below letter for letter.
const char* const kBoardProperties[] = {"Board Width", "Board Height", "Block size", "Row Horizontal Shift",
                                        "Row Vertical Shift"};

} // namespace
} // namespace CatchPreyFile

namespace CPF = CatchPreyFile;

ORVEX_REGISTER_CLASS(CCatchPreyMinigame, 0) {
    using C = CCatchPreyMinigame;
    b.Field("Block size", &C::m_blockSize).Desc("Size of a single block.");
    b.Field("Row Horizontal Shift", &C::m_rowHorizontalShift)
        .Group("Row Shift")
        .Desc("Horizontal shift between first and second row.");
    b.Field("Row Vertical Shift", &C::m_rowVerticalShift)
        .Group("Row Shift")
        .Desc("Additional vertical shift between rows.");
    b.Field("Board Width", &C::m_boardWidth).Desc("Number of blocks in a row.");
    b.Field("Board Height", &C::m_boardHeight).Desc("Number of rows on board.");
    b.Field("Normal Block Texture", &C::m_normalTexture)
        .Group("Textures")
        .Desc("Name of the image file to be used as a texture for normal blocks.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Locked Block Texture", &C::m_lockedTexture)
        .Group("Textures")
        .Desc("Name of the image file to be used as a texture for locked blocks.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Runaway Block Texture", &C::m_runawayTexture)
        .Group("Textures")
        .Desc("Name of the image file to be used as a texture for runaway block.")
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Blocks Locked At Start", &C::m_blocksLockedAtStart)
        .Desc("Number of random blocks that should be locked at start.");
    b.Field("Select Object Scenario", &C::m_selectScenario)
        .Desc("Scenario that should be played when player presses a normal block");
    b.Field("Select Object Group", &C::m_selectGroup)
        .Desc("A widget which should be moved to the position of block pressed by player before playing the Select "
              "Object Scenario.");
    b.Field("Game Over Scenario", &C::m_gameOverScenario)
        .Desc("Scenario that should be played when player fails to catch the prey");
    b.Method(CPF::kSelectEndMethod, &C::OnSelectObjectScenarioEnd);
    b.Method(CPF::kGameOverEndMethod, &C::OnGameOverScenarioEnd);
}

ORVEX_REGISTER_CLASS(CCatchPreyBlock, 0) {
    using C = CCatchPreyBlock;
    // These three fields are the whole state of a block: CollectBoard puts it back in its cell by
    // the position, and RestoreBoard finds the prey by the type.
    b.Field("BoardPositionX", &C::m_boardPositionX).Desc("");
    b.Field("BoardPositionY", &C::m_boardPositionY).Desc("");
    b.Field("BlockType", &C::m_blockType).Desc("");
}

CCatchPreyMinigame::CCatchPreyMinigame() = default;

CCatchPreyMinigame::~CCatchPreyMinigame() = default;

// --- the board -----------------------------------------------------------------------------------------

std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::GetBlock(int64_t x, int64_t y) const {
    // Coordinates are signed and 64 bits wide so that a neighbour left of column 0 arrives as -1
    // and is refused here, before the cast to unsigned. A cell whose block is gone gives null as
    // well, so callers treat it like a place off the board.
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= m_board.size())
        return nullptr;
    const auto& column = m_board[static_cast<size_t>(x)];
    if (static_cast<uint64_t>(y) >= column.size())
        return nullptr;
    return column[static_cast<size_t>(y)].lock();
}

std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::GetNeighbour(const std::shared_ptr<CCatchPreyBlock>& block,
                                                                  uint32_t direction) const {
    if (!block || direction > 5)
        return nullptr;
    const int64_t x = block->m_boardPositionX;
    const int64_t y = block->m_boardPositionY;
    // The columns of the diagonal neighbours depend on the row's parity. Block (4, 3) lies in an
    // odd row, so its upper pair is (4, 2) and (5, 2); block (4, 2) lies in an even row and has
    // (3, 1) and (4, 1). The rows below use the same two columns.
    const bool odd = (y % 2) != 0;
    const int64_t xl = odd ? x : x - 1;
    const int64_t xr = odd ? x + 1 : x;
    switch (direction) {
    case 0:
        return GetBlock(xl, y - 1);
    case 1:
        return GetBlock(xr, y - 1);
    case 2:
        return GetBlock(x + 1, y);
    case 3:
        return GetBlock(xr, y + 1);
    case 4:
        return GetBlock(xl, y + 1);
    default:
        return GetBlock(x - 1, y);
    }
}

bool CCatchPreyMinigame::IsOnEdge(const std::shared_ptr<CCatchPreyBlock>& block) const {
    if (!block)
        return false;
    // Widening to 64 bits keeps x + 1 from wrapping at the largest 32-bit value. With a width of
    // 10, columns 0 and 9 are edges; on a board at most two blocks wide or high, every block is
    // one.
    const uint64_t x = block->m_boardPositionX;
    const uint64_t y = block->m_boardPositionY;
    return x == 0 || y == 0 || x + 1 >= m_boardWidth || y + 1 >= m_boardHeight;
}

// Searches breadth first from the prey through free blocks until an edge block turns up, then
// follows the path parents back to the first step. The caller takes the prey itself as the answer
// for "caught", so that result must stay reserved for a prey without a free neighbour.
std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::FindNextStep(const std::shared_ptr<CCatchPreyBlock>& prey) {
    if (!prey)
        return nullptr;
    // Marks of the previous turn have to go first, or the search would skip those blocks. Path
    // parents need no clearing: one is written whenever a block is visited, and the walk back only
    // passes blocks visited in this search.
    for (const auto& column : m_board)
        for (const auto& entry : column)
            if (std::shared_ptr<CCatchPreyBlock> block = entry.lock())
                block->m_visited = false;
    prey->m_visited = true;
    std::deque<std::shared_ptr<CCatchPreyBlock>> queue{prey};
    std::shared_ptr<CCatchPreyBlock> target;
    while (!queue.empty() && !target) {
        std::shared_ptr<CCatchPreyBlock> block = queue.front();
        queue.pop_front();
        for (uint32_t d = 0; d < 6 && !target; ++d) {
            std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(block, d);
            if (!next || next->m_blockType != kFree || next->m_visited)
                continue;
            next->m_visited = true;
            next->m_pathParent = block;
            queue.push_back(next);
            // The edge test is made when a block is queued. Blocks are queued in order of their
            // distance from the prey, so the first edge block met ends a shortest path; among
            // equally near ones the order of directions decides.
            if (IsOnEdge(next))
                target = next;
        }
    }
    if (target) {
        // The walk stops at the block whose parent is the prey. For a prey at (5, 5) and the path
        // (6, 5), (7, 5), (8, 5), (9, 5), the target goes back from (9, 5) to (6, 5). An edge
        // block right beside the prey is returned unchanged.
        for (std::shared_ptr<CCatchPreyBlock> parent = target->GetPathParent(); parent && parent != prey;
             parent = target->GetPathParent())
            target = parent;
        return target;
    }
    // No edge can be reached, yet the prey may still have room inside its enclosure. It counts as
    // caught only when none of the six neighbours is free.
    bool anyFree = false;
    for (uint32_t d = 0; d < 6; ++d)
        if (std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(prey, d); next && next->m_blockType == kFree)
            anyFree = true;
    if (!anyFree)
        return prey;
    // The scan starts at a random direction and goes once round, so it is sure to meet the free
    // neighbour found above: a start of 4 tries 4, 5, 0, 1, 2, 3. The cast to unsigned before the
    // remainder keeps the index from being negative.
    const uint32_t s = static_cast<uint32_t>(OrvexRand()) % 6;
    for (uint32_t k = 0; k < 6; ++k)
        if (std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(prey, (s + k) % 6); next && next->m_blockType == kFree)
            return next;
    return prey;
}

// Shared first part of BuildBoard and RestoreBoard. It forgets the old grid, prey and selection
// even when it then fails, so a refused board leaves nothing to play on. A width or height of zero
// is no failure: the result is true, with a grid that has no cells.
bool CCatchPreyMinigame::CollectBoard(std::shared_ptr<CHierarchyObject>& group) {
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    m_board.clear();
    m_prey.reset();
    m_selectedBlock.reset();
    if (!self)
        return false;
    group = std::dynamic_pointer_cast<CHierarchyObject>(self->FindChild(kElementsGroup));
    if (!group)
        group = std::dynamic_pointer_cast<CHierarchyObject>(self->CreateChild(kElementsGroup, "CGroup"));
    const bool empty = m_boardWidth == 0 || m_boardHeight == 0;
    // The bound is checked before the grid is allocated and before blocks are deleted, so a
    // refused size costs no memory and leaves the blocks in the scene as they are.
    if (!empty && !BoardSizeFits(m_boardWidth, m_boardHeight)) {
        LogWarning("Catch the prey '%s': a board of %u x %u blocks is over the bound of %llu; no board is built",
                   GetName().c_str(), m_boardWidth, m_boardHeight, static_cast<unsigned long long>(kMaxBoardCells));
        return false;
    }
    std::vector<std::shared_ptr<CCatchPreyBlock>> blocks;
    CollectSubtreeOfClass<CCatchPreyBlock>(self, blocks);
    m_board.assign(m_boardWidth, std::vector<std::weak_ptr<CCatchPreyBlock>>(m_boardHeight));
    for (const std::shared_ptr<CCatchPreyBlock>& block : blocks) {
        // Blocks left over from a larger board go here: when the width drops from 10 to 8, those
        // in columns 8 and 9 are deleted. With a zero size this applies to every block.
        if (block->m_boardPositionX >= m_boardWidth || block->m_boardPositionY >= m_boardHeight)
            DeleteGridPiece(block);
        else
            m_board[block->m_boardPositionX][block->m_boardPositionY] = block;
    }
    return true;
}

void CCatchPreyMinigame::SetBlockType(const std::shared_ptr<CCatchPreyBlock>& block, int32_t type,
                                      const std::string& texture) {
    // Accepting null lets callers pass a locked weak pointer straight in, even for a cell without
    // a block.
    if (!block)
        return;
    block->SetTexture(texture);
    block->m_blockType = type;
}

void CCatchPreyMinigame::BuildBoard() {
    std::shared_ptr<CHierarchyObject> group;
    if (!CollectBoard(group))
        return;
    // Only cells without a block get a new one; blocks already in the scene are reused, and the
    // next pass resets them.
    for (uint32_t x = 0; x < m_boardWidth; ++x)
        for (uint32_t y = 0; y < m_boardHeight; ++y) {
            if (m_board[x][y].lock() || !group)
                continue;
            m_board[x][y] = SceneCast<CCatchPreyBlock>(
                CreateNamedChild(group, "CCatchPreyBlock", "Element_" + std::to_string(x) + "_" + std::to_string(y)));
        }
    const float shift = std::fabs(m_rowHorizontalShift);
    for (uint32_t x = 0; x < m_boardWidth; ++x)
        for (uint32_t y = 0; y < m_boardHeight; ++y) {
            std::shared_ptr<CCatchPreyBlock> block = m_board[x][y].lock();
            if (!block)
                continue;
            // A new block starts at position (0, 0), so its cell is written into it here;
            // GetNeighbour, IsOnEdge and a later CollectBoard all read it from the block.
            block->m_boardPositionX = x;
            block->m_boardPositionY = y;
            block->SetWidth(m_blockSize.x);
            block->SetHeight(m_blockSize.y);
            block->SetPivotInCenter(true);
            // Round or shaped block pictures blend as the board does.
            block->SetBlendMode(GetBlendMode());
            // With the default sizes, block (2, 3) lies at x = 2 * 50 + 25 = 125, its row being
            // odd, and at y = 3 * (50 + 5) = 165.
            block->SetPosition(vec2{static_cast<float>(x) * m_blockSize.x + ((y % 2) != 0 ? shift : 0.0f),
                                    static_cast<float>(y) * (m_blockSize.y + m_rowVerticalShift)});
            SetBlockType(block, kFree, m_normalTexture);
        }
    // Without cells, the remainders below would divide by zero and the middle block would not
    // exist.
    if (m_boardWidth == 0 || m_boardHeight == 0)
        return;
    uint32_t draws = m_blocksLockedAtStart;
    if (draws > kMaxLockDraws) {
        LogWarning("Catch the prey '%s': %u blocks locked at start asked for; %u drawn", GetName().c_str(), draws,
                   kMaxLockDraws);
        draws = kMaxLockDraws;
    }
    // Draws may hit the same block twice, so the number asked for is an upper limit on the blocks
    // locked.
    for (uint32_t i = 0; i < draws; ++i) {
        const uint32_t x = static_cast<uint32_t>(OrvexRand()) % m_boardWidth;
        const uint32_t y = static_cast<uint32_t>(OrvexRand()) % m_boardHeight;
        SetBlockType(m_board[x][y].lock(), kLocked, m_lockedTexture);
    }
    // The prey is placed after the locks so that it overrides one drawn for the middle block,
    // which is (5, 5) on a 10 x 10 board.
    std::shared_ptr<CCatchPreyBlock> prey = m_board[m_boardWidth / 2][m_boardHeight / 2].lock();
    SetBlockType(prey, kPrey, m_runawayTexture);
    m_prey = prey;
}

void CCatchPreyMinigame::RestoreBoard() {
    std::shared_ptr<CHierarchyObject> group;
    if (!CollectBoard(group))
        return;
    // Types, textures and layout stay as they were saved, and empty cells are not filled. If no
    // block is of the prey type, the prey stays empty as CollectBoard left it.
    for (const auto& column : m_board)
        for (const auto& entry : column)
            if (std::shared_ptr<CCatchPreyBlock> block = entry.lock(); block && block->m_blockType == kPrey)
                m_prey = block;
}

// --- turns -------------------------------------------------------------------------------------------

void CCatchPreyMinigame::SelectBlock(const std::shared_ptr<CCatchPreyBlock>& block) {
    // A remembered block means that a turn is under way, so further clicks are ignored until
    // OnSelectObjectScenarioEnd clears it.
    if (!block || m_selectedBlock.lock())
        return;
    // The prey has already escaped while this scenario plays, and its end replaces the board, so
    // no new turn may start.
    std::shared_ptr<CScenario> gameOver = m_gameOverScenario.lock();
    if (gameOver && gameOver->IsPlaying())
        return;
    m_selectedBlock = block;
    std::shared_ptr<CWidget> group = m_selectGroup.lock();
    std::shared_ptr<CScenario> select = m_selectScenario.lock();
    // The scenario is played only when there is also a group to move to the block. If either is
    // missing, the turn is completed at once, as otherwise the selection would never be cleared.
    if (group && select) {
        group->SetPosition(block->GetPosition());
        select->Play();
    } else {
        OnSelectObjectScenarioEnd();
    }
}

void CCatchPreyMinigame::OnSelectObjectScenarioEnd() {
    // The scenario may end without a picked block, for instance when the board was rebuilt in the
    // meantime; no turn is taken then.
    std::shared_ptr<CCatchPreyBlock> selected = m_selectedBlock.lock();
    if (!selected)
        return;
    // The block has to be locked before the prey looks for its step, or the path could lead
    // through it.
    SetBlockType(selected, kLocked, m_lockedTexture);
    m_selectedBlock.reset();
    if (std::shared_ptr<CWidget> group = m_selectGroup.lock())
        group->SetVisible(false);
    std::shared_ptr<CCatchPreyBlock> prey = m_prey.lock();
    if (!prey)
        return;
    std::shared_ptr<CCatchPreyBlock> next = FindNextStep(prey);
    if (!next)
        return;
    // FindNextStep returned the prey's own block: it is shut in on all sides and the player has
    // won.
    if (next == prey) {
        Finish();
        return;
    }
    // The old block becomes free again, so the player can pick it and the prey can return to it.
    SetBlockType(prey, kFree, m_normalTexture);
    SetBlockType(next, kPrey, m_runawayTexture);
    m_prey = next;
    if (!IsOnEdge(next))
        return;
    // With a scenario, the new board waits for OnGameOverScenarioEnd, so the escaped prey stays in
    // view while it plays.
    if (std::shared_ptr<CScenario> gameOver = m_gameOverScenario.lock())
        gameOver->Play();
    else
        BuildBoard();
}

void CCatchPreyMinigame::OnGameOverScenarioEnd() { BuildBoard(); }

// --- framework ---------------------------------------------------------------------------------------

void CCatchPreyMinigame::SetUpGame() {
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CScenario> select = m_selectScenario.lock())
        select->ConnectTriggerOnce(CPF::kOnEnd, self, CPF::kSelectEndMethod);
    if (std::shared_ptr<CScenario> gameOver = m_gameOverScenario.lock())
        gameOver->ConnectTriggerOnce(CPF::kOnEnd, self, CPF::kGameOverEndMethod);
    // Restoring instead of building keeps the locks and the prey of a saved game in place.
    RestoreBoard();
}

void CCatchPreyMinigame::Solve() {
    for (const std::shared_ptr<CScenario>& scenario : {m_selectScenario.lock(), m_gameOverScenario.lock()})
        if (scenario && scenario->IsPlaying())
            scenario->FinishAnimations();
    // Only the pictures of the neighbours change; their block types stay, and neighbours off the
    // board are skipped.
    if (std::shared_ptr<CCatchPreyBlock> prey = m_prey.lock())
        for (uint32_t d = 0; d < 6; ++d)
            if (std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(prey, d))
                next->SetTexture(m_lockedTexture);
    CBaseMinigame::Solve();
}

void CCatchPreyMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // A rebuild starts the chase afresh, with new random locks and the prey back in the middle.
    // Textures and the number of starting locks are not in the list, so a change to them shows
    // only at the next build.
    for (const char* board : CPF::kBoardProperties)
        if (name == board) {
            BuildBoard();
            return;
        }
}

void CCatchPreyMinigame::DetachFromHierarchy() {
    // With the grid empty, GetBlock returns null for any position after the detach.
    for (auto& column : m_board)
        column.clear();
    m_board.clear();
    CBaseMinigame::DetachFromHierarchy();
}

// --- blocks ------------------------------------------------------------------------------------------

CCatchPreyBlock::CCatchPreyBlock() = default;

CCatchPreyBlock::~CCatchPreyBlock() = default;

void CCatchPreyBlock::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CCatchPreyMinigame> game = GetMinigame();
    // Only a free block can be picked, so a click on the prey or on a locked block costs no turn.
    if (!PassesPieceClickGate(game.get(), kind) || m_blockType != CCatchPreyMinigame::kFree)
        return;
    game->SelectBlock(SceneCast<CCatchPreyBlock>(GetSelfObject()));
}

} // namespace Orvex
