/*
 * Runs a board on which two groups of blocks must trade places by moving through one empty cell.
 * The empty cell is itself a hidden block, so a move is a swap of two blocks in OnBlockClicked,
 * followed by a test for the solution. Each block carries its own board coordinates, and m_grid is
 * a lookup table of weak pointers that RebuildGrid derives from them at set-up. A move has to
 * change coordinates, grid and widget positions together. Blocks are created by GenerateBoard,
 * which a change of the "Generate Board" property sets off.
 */
#include "minigames/paths/JumpingBlocksMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/PieceMoves.h"

#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace JumpingBlocksFile {
namespace {

FieldRef s_generateBoardField;

const char* const kBlockClass = "CJumpingBlock";
const char* const kBlockPrefix = "JumpingBlock";

// floor(v + 0.5) as a whole number; false when it is no finite value of
// the int range.
bool WholeNumber(float v, int64_t& whole) {
    // Worked out in double because a float cannot hold 2147483647 exactly, which would blur the
    // range test. Halves go up: 2.5 gives 3 and -0.5 gives 0, while -0.6 gives -1. NaN and
    // infinity fail the finite test.
    const double rounded = std::floor(static_cast<double>(v) + 0.5);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        return false;
    whole = static_cast<int64_t>(rounded);
    return true;
}

// Returns a separate list, so GenerateBoard can delete the blocks while walking through it.
std::vector<std::shared_ptr<CJumpingBlock>> CollectBlocks(const CJumpingBlocksBoard& board) {
    std::vector<std::shared_ptr<CJumpingBlock>> blocks;
    for (int i = 0; i < board.GetChildCount(); ++i)
        CollectSubtreeOfClass<CJumpingBlock>(board.GetChild(i), blocks);
    return blocks;
}

} // namespace
} // namespace JumpingBlocksFile

namespace JBF = JumpingBlocksFile;

ORVEX_REGISTER_CLASS(CJumpingBlocksMinigame, 0) {}

ORVEX_REGISTER_CLASS(CJumpingBlocksBoard, 0) {
    using C = CJumpingBlocksBoard;
    b.Field("Board Size", &C::m_boardSize).Desc("Size of the board");
    b.Field("Block Size", &C::m_blockSize).Desc("Size of a single block");
    b.Field("First Group Fields", &C::m_firstGroupFields).Desc("Positions of blocks from the first group");
    b.Field("Second Group Fields", &C::m_secondGroupFields).Desc("Positions of blocks from the second group");
    b.Field("Empty Field", &C::m_emptyField).Desc("Positions of excluded Fields");
    b.Field("Padding", &C::m_padding).Desc("Free space between blocks");
    b.Field("First Group Texture", &C::m_firstGroupTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Second Group Texture", &C::m_secondGroupTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Generate Board", &C::m_generateBoard)
        .Desc("Change this value to regenerate board.")
        .Ref(JBF::s_generateBoardField);
}

ORVEX_REGISTER_CLASS(CJumpingBlock, 0) {
    using C = CJumpingBlock;
    b.Field("Block type", &C::m_blockType).Flags(FIELDFLAG_MARKED);
    // RebuildGrid places each block by these two values and not by where its widget lies.
    b.Field("Board position X", &C::m_boardX).Flags(FIELDFLAG_MARKED);
    b.Field("Board position Y", &C::m_boardY).Flags(FIELDFLAG_MARKED);
}

// --- the mini-game -------------------------------------------------------------------------------

CJumpingBlocksMinigame::CJumpingBlocksMinigame() = default;

CJumpingBlocksMinigame::~CJumpingBlocksMinigame() = default;

// The grid holds only weak pointers built at run time, so each board has to fill it from its
// blocks before clicks can be answered.
void CJumpingBlocksMinigame::SetUpGame() {
    std::vector<std::shared_ptr<CJumpingBlocksBoard>> boards;
    CollectSubtreeOfClass<CJumpingBlocksBoard>(GetSelfObject(), boards);
    for (const auto& board : boards)
        board->RebuildGrid();
}

void CJumpingBlocksMinigame::Solve() {
    CBaseMinigame::Solve();
    std::vector<std::shared_ptr<CJumpingBlocksBoard>> boards;
    CollectSubtreeOfClass<CJumpingBlocksBoard>(GetSelfObject(), boards);
    for (const auto& board : boards)
        board->ShowSolution();
}

// --- the board -----------------------------------------------------------------------------------

CJumpingBlocksBoard::CJumpingBlocksBoard() = default;

CJumpingBlocksBoard::~CJumpingBlocksBoard() = default;

// Cells are one block plus one padding apart. With blocks of 60 and a padding of 4, cell (2,1)
// lies at (128,64).
vec2 CJumpingBlocksBoard::CellPosition(float x, float y) const {
    const float step = m_padding + m_blockSize;
    return vec2{x * step, y * step};
}

// Leaves a grid of empty cells, indexed by column and then row. If either side is zero, negative
// or not a number, both counts become 0 and CellOf and At then refuse every cell.
void CJumpingBlocksBoard::ResetGrid() {
    int64_t columns = 0;
    int64_t rows = 0;
    if (!JBF::WholeNumber(m_boardSize.x, columns) || !JBF::WholeNumber(m_boardSize.y, rows))
        columns = rows = 0;
    if ((columns > 0 || rows > 0) && !BoardSizeFits(columns, rows)) {
        LogWarning("Jumping blocks board \"%s\": a board of %g x %g cells is out of bounds; it holds no cells",
                   GetName().c_str(), static_cast<double>(m_boardSize.x), static_cast<double>(m_boardSize.y));
        columns = rows = 0;
    }
    m_columns = columns > 0 && rows > 0 ? static_cast<int32_t>(columns) : 0;
    m_rows = columns > 0 && rows > 0 ? static_cast<int32_t>(rows) : 0;
    m_grid.assign(static_cast<size_t>(m_columns),
                  std::vector<std::weak_ptr<CJumpingBlock>>(static_cast<size_t>(m_rows)));
    // The cached empty block may belong to the blocks being replaced, so GetEmptyBlock has to
    // search again.
    m_emptyBlock.reset();
}

// Rounds to the nearest cell, so (1.6, 0.2) means column 2, row 0. On false, x and y keep their
// earlier values and must not be used.
bool CJumpingBlocksBoard::CellOf(const vec2& point, int32_t& x, int32_t& y) const {
    int64_t cx = 0;
    int64_t cy = 0;
    if (!JBF::WholeNumber(point.x, cx) || !JBF::WholeNumber(point.y, cy))
        return false;
    if (cx < 0 || cy < 0 || cx >= m_columns || cy >= m_rows)
        return false;
    x = static_cast<int32_t>(cx);
    y = static_cast<int32_t>(cy);
    return true;
}

// Null stands for three cases alike: a cell outside the board, an empty cell, and a cell whose
// block no longer exists.
std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_columns || y >= m_rows)
        return nullptr;
    return m_grid[static_cast<size_t>(x)][static_cast<size_t>(y)].lock();
}

void CJumpingBlocksBoard::Put(int32_t x, int32_t y, const std::shared_ptr<CJumpingBlock>& block) {
    if (x >= 0 && y >= 0 && x < m_columns && y < m_rows)
        m_grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = block;
}

void CJumpingBlocksBoard::RebuildGrid() {
    ResetGrid();
    for (const auto& block : JBF::CollectBlocks(*this)) {
        // Compared as unsigned numbers, so a coordinate that wrapped around from a negative value
        // is huge and is left out like any other beyond the edge.
        if (block->m_boardX >= static_cast<uint32_t>(m_columns) || block->m_boardY >= static_cast<uint32_t>(m_rows))
            continue;
        const int32_t x = static_cast<int32_t>(block->m_boardX);
        const int32_t y = static_cast<int32_t>(block->m_boardY);
        // When two blocks claim the same cell, the first one collected keeps it.
        if (!At(x, y))
            Put(x, y, block);
    }
}

std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::MakeBlock(uint32_t& counter, int32_t x, int32_t y, int32_t type,
                                                              const std::string& texture) {
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    auto block = SceneCast<CJumpingBlock>(CreateGeneratedPiece(
        self, JBF::kBlockClass, JBF::kBlockPrefix + std::to_string(counter), vec2{m_blockSize, m_blockSize},
        CellPosition(static_cast<float>(x), static_cast<float>(y))));
    // Counts up even if the creation failed, so no number is used twice on one board. With three
    // blocks in each group the names end in 0 to 2 and 3 to 5, and the empty block gets 6.
    ++counter;
    if (!block)
        return nullptr;
    if (!texture.empty())
        block->SetTexture(texture);
    block->m_blockType = type;
    block->m_boardX = static_cast<uint32_t>(x);
    block->m_boardY = static_cast<uint32_t>(y);
    Put(x, y, block);
    return block;
}

// The old blocks go first and the grid is emptied before new ones are put in. Fields that fall
// outside the board are skipped without using up a number.
void CJumpingBlocksBoard::GenerateBoard() {
    for (const auto& block : JBF::CollectBlocks(*this))
        DeleteGridPiece(block);
    ResetGrid();
    uint32_t counter = 0;
    int32_t x = 0;
    int32_t y = 0;
    for (const vec2& field : m_firstGroupFields)
        if (CellOf(field, x, y))
            MakeBlock(counter, x, y, kFirstGroup, m_firstGroupTexture);
    for (const vec2& field : m_secondGroupFields)
        if (CellOf(field, x, y))
            MakeBlock(counter, x, y, kSecondGroup, m_secondGroupTexture);
    // The empty cell gets a real block, only hidden, because a move needs its position and
    // coordinates to swap with.
    if (CellOf(m_emptyField, x, y))
        if (auto empty = MakeBlock(counter, x, y, kEmpty, std::string()))
            empty->SetVisible(false);
}

std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::GetEmptyBlock() {
    if (std::shared_ptr<CJumpingBlock> cached = m_emptyBlock.lock())
        return cached;
    std::shared_ptr<CJumpingBlock> found;
    // The search does not stop at the first hit, so with several empty blocks the last one in
    // column order is used. The result is cached until ResetGrid clears it or the block is gone.
    for (const auto& column : m_grid)
        for (const auto& cell : column)
            if (std::shared_ptr<CJumpingBlock> block = cell.lock(); block && block->m_blockType == kEmpty)
                found = block;
    m_emptyBlock = found;
    return found;
}

void CJumpingBlocksBoard::OnBlockClicked(const std::shared_ptr<CJumpingBlock>& block) {
    std::shared_ptr<CJumpingBlocksMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsActive() || !block)
        return;
    std::shared_ptr<CJumpingBlock> empty = GetEmptyBlock();
    if (!empty || empty == block)
        return;
    // Widened to signed 64-bit before subtracting; as unsigned numbers, 0 - 1 would be 4294967295
    // and a neighbour would seem far away.
    const int64_t ex = empty->m_boardX;
    const int64_t ey = empty->m_boardY;
    const int64_t bx = block->m_boardX;
    const int64_t by = block->m_boardY;
    // A block may move one cell or jump two, along a row or a column. With the empty cell at
    // column 3, a block in column 1 of the same row may move and one in column 0 may not;
    // diagonals fail both tests. What lies in between is not looked at.
    const bool inRow = ey == by && std::llabs(ex - bx) <= 2;
    const bool inColumn = ex == bx && std::llabs(ey - by) <= 2;
    if (!inRow && !inColumn)
        return;
    const vec2 emptyAt = empty->GetPosition();
    empty->SetPosition(block->GetPosition());
    block->SetPosition(emptyAt);
    std::swap(empty->m_boardX, block->m_boardX);
    std::swap(empty->m_boardY, block->m_boardY);
    // ex, ey, bx and by still hold the cells from before the swap, so the block goes into the grid
    // where the empty one was, and the other way round.
    Put(static_cast<int32_t>(ex), static_cast<int32_t>(ey), block);
    Put(static_cast<int32_t>(bx), static_cast<int32_t>(by), empty);
    if (IsSolved())
        minigame->Finish();
}

// Solved when each group stands on the other's starting cells. With the first group starting in
// columns 0 to 2 and the second in 4 to 6, columns 0 to 2 must hold second-group blocks and 4 to 6
// first-group ones. Fields off the board are ignored, and the empty cell is not checked.
bool CJumpingBlocksBoard::IsSolved() const {
    auto holds = [&](const std::vector<vec2>& fields, int32_t type) {
        int32_t x = 0;
        int32_t y = 0;
        for (const vec2& field : fields) {
            if (!CellOf(field, x, y))
                continue;
            std::shared_ptr<CJumpingBlock> block = At(x, y);
            if (!block || block->m_blockType != type)
                return false;
        }
        return true;
    };
    return holds(m_firstGroupFields, kSecondGroup) && holds(m_secondGroupFields, kFirstGroup);
}

// Moves only the widgets; the grid and the blocks' coordinates stay as they were.
void CJumpingBlocksBoard::ShowSolution() {
    const auto blocks = JBF::CollectBlocks(*this);
    auto place = [&](const std::vector<vec2>& fields, int32_t type) {
        // Only moves forward through the blocks, so each one is placed at most once; when the type
        // runs out, the remaining fields get nothing.
        size_t next = 0;
        for (const vec2& field : fields) {
            while (next < blocks.size() && blocks[next]->m_blockType != type)
                ++next;
            if (next >= blocks.size())
                return;
            blocks[next++]->SetPosition(CellPosition(field.x, field.y));
        }
    };
    place(m_firstGroupFields, kSecondGroup);
    place(m_secondGroupFields, kFirstGroup);
}

void CJumpingBlocksBoard::DetachFromHierarchy() {
    for (auto& column : m_grid)
        column.clear();
    m_grid.clear();
    m_firstGroupFields.clear();
    m_secondGroupFields.clear();
    CWidget::DetachFromHierarchy();
}

void CJumpingBlocksBoard::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property || !JBF::s_generateBoardField.Matches(property->GetField()) || !m_generateBoard)
        return;
    GenerateBoard();
    // Cleared before the notification: if that leads back into this method, the false value ends
    // it there instead of generating the board again.
    m_generateBoard = false;
    NotifyPropertyChanged(JBF::s_generateBoardField);
}

// --- the blocks ----------------------------------------------------------------------------------

CJumpingBlock::CJumpingBlock() = default;

CJumpingBlock::~CJumpingBlock() = default;

// Left clicks and touches count as moves. The block only passes itself on; whether it may move is
// decided by the board, and a block without one does nothing more.
void CJumpingBlock::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (std::shared_ptr<CJumpingBlocksBoard> board = GetBoard())
        board->OnBlockClicked(SceneCast<CJumpingBlock>(GetSelfObject()));
}

} // namespace Orvex
