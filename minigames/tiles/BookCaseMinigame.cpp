/*
 * Runs a sliding-block puzzle on a grid, where a block may move one cell into an empty neighbour.
 * Set-up groups the child objects into rows, fills short rows with gaps, gives each block its home
 * cell and, the first time, shuffles by making real moves. Presses and drags pick a direction, and
 * both pass through CanMove and TryMove to MoveBlock, which swaps the two cells. The m_probeOnly
 * flag makes that same path answer without moving anything. The frame update refreshes the arrow
 * on the hovered block and checks for the solution.
 */
#include "minigames/tiles/BookCaseMinigame.h"

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/logic/actions/SignalActions.h"
#include "input/NewInput.h"
#include "minigames/framework/GridLines.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/PieceWiring.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace Orvex {

namespace BookCaseFile {
namespace {

const char* const kCursorOverBlock = "CursorOverBlock";
const char* const kCursorLeaveBlock = "CursorLeaveBlock";
const char* const kBlockPressed = "BlockPressed";
const char* const kBlockDragStart = "BlockDragStart";
const char* const kBlockDragged = "BlockDragged";
const char* const kBlockEvents[] = {"OnMouseLeftButtonDown", "OnMouseEnter", "OnMouseLeave",
                                    "OnDragStart",           "OnDragUpdate", "OnDragEnd"};

int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

// A draw of an index below count: trunc((rand mod 10000) / 10000 x count).
size_t DrawIndex(size_t count) {
    // The fraction is at most 0.9999, so the result stays below a count that is not zero: a
    // remainder of 7312 with count 5 gives 3.656, cut to 3. A count of 0 gives index 0, which the
    // caller has to check.
    return static_cast<size_t>(static_cast<double>(OrvexRand() % 10000) / 10000.0 * static_cast<double>(count));
}

} // namespace
} // namespace BookCaseFile

namespace BCF = BookCaseFile;

ORVEX_REGISTER_CLASS(CBookCaseMinigame, 0) {
    using C = CBookCaseMinigame;
    b.Field("Key object", &C::m_keyObject);
    b.Field("Arrow scenario", &C::m_arrowScenario).Desc("Select a scenario to be shown over the arrow on mouse over.");
    b.Field("Action on move block", &C::m_actionOnMoveBlock)
        .Desc("Select a custom action to be fired when a block is moved.");
    b.Method(BCF::kCursorOverBlock, &C::CursorOverBlock);
    b.Method(BCF::kCursorLeaveBlock, &C::CursorLeaveBlock);
    b.Method(BCF::kBlockPressed, &C::BlockPressed);
    b.Method(BCF::kBlockDragStart, &C::BlockDragStart);
    b.Method(BCF::kBlockDragged, &C::BlockDragged);
}

// --- blocks ----------------------------------------------------------------------------------------

CBookBlock::CBookBlock(const std::shared_ptr<CMinigameObject>& object, bool readSavedIndex)
    : CBaseMinigameElement(object) {
    if (readSavedIndex && object)
        object->GetSavedIndex(m_homeRow, m_homeColumn);
}

bool CBookBlock::IsMoving() const {
    std::shared_ptr<CPathWalker> walker = m_walker.lock();
    return walker && !walker->IsFinished();
}

// A sliding block answers with the end of its slide, so moves worked out meanwhile use resting
// places rather than a point on the way. A gap has no object and keeps its own point in m_stored.
vec2 CBookBlock::GetPosition() const {
    std::shared_ptr<CMinigameObject> object = GetOwner();
    if (!object)
        return m_stored;
    if (std::shared_ptr<CPathWalker> walker = m_walker.lock(); walker && !walker->IsFinished())
        return walker->GetLocalDestination();
    return object->GetPosition();
}

void CBookBlock::SetPosition(const vec2& point) {
    if (std::shared_ptr<CMinigameObject> object = GetOwner())
        object->SetPosition(point);
    else
        m_stored = point;
}

// An empty cell counts as correct wherever it is. A block still sliding does not, even when its
// indices already match, which delays the finish until it has arrived.
bool CBookBlock::IsCorrect() const {
    if (IsEmpty())
        return true;
    return m_row == m_homeRow && m_column == m_homeColumn && !IsMoving();
}

// --- set-up -----------------------------------------------------------------------------------------

CBookCaseMinigame::CBookCaseMinigame() = default;

CBookCaseMinigame::~CBookCaseMinigame() = default;

void CBookCaseMinigame::BuildGrid() {
    m_grid.clear();
    const bool touch = IsTouchInputAvailable();
    std::vector<std::shared_ptr<CMinigameObject>> objects;
    for (int i = 0; i < GetChildCount(); ++i)
        CollectSubtreeOfClass<CMinigameObject>(GetChild(i), objects);
    GridLines<CMinigameObject> rows =
        GroupIntoLines<CMinigameObject>(objects, [](CMinigameObject& object) { return object.GetPosition().y; });
    SortIntoGridOrder(rows, CGridOrderComparator(false));
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    for (const auto& row : rows) {
        m_grid.emplace_back();
        for (const auto& object : row) {
            Block block = std::make_shared<CBookBlock>(object, !IsFirstTimeInitialized());
            m_grid.back().push_back(block);
            for (const char* event : BCF::kBlockEvents)
                object->RemoveTrigger(event);
            if (object->IsNoInput()) {
                block->m_fixed = true;
            } else if (touch) {
                object->SetAllowDrag(true);
                object->SetMoveWithDrag(false);
                object->SetDragDefaultRendergroup(true);
                object->ConnectTrigger("OnDragStart", self, BCF::kBlockDragStart);
                object->ConnectTrigger("OnDragUpdate", self, BCF::kBlockDragged);
                object->ConnectTrigger("OnDragEnd", self, BCF::kBlockDragged);
            } else {
                object->ConnectTrigger("OnMouseLeftButtonDown", self, BCF::kBlockPressed);
                object->ConnectTrigger("OnMouseEnter", self, BCF::kCursorOverBlock);
                object->ConnectTrigger("OnMouseLeave", self, BCF::kCursorLeaveBlock);
            }
        }
    }
}

// The longest row is the pattern for the columns: where a shorter row has no block near a pattern
// column, a gap goes in. With pattern x values 0, 50, 100, 150 and a row at 0, 100, 150, column 1
// is off by 50, more than the tolerance of 37 for a width of 50, and gets a gap at x 50. Rows of
// equal length get none.
void CBookCaseMinigame::PadRows() {
    size_t longest = 0;
    for (size_t r = 0; r < m_grid.size(); ++r)
        if (m_grid[r].size() > m_grid[longest].size())
            longest = r;
    if (m_grid.empty() || m_grid[longest].empty())
        return;
    // This reference stays valid during the inserts, because the pattern row is already full and
    // nothing is added to it.
    const std::vector<Block>& model = m_grid[longest];
    const float tolerance = std::trunc(0.75f * model.front()->GetWidth());
    for (std::vector<Block>& row : m_grid) {
        if (row.empty())
            continue;
        const float y = row.front()->GetPosition().y;
        for (size_t c = 0; c < model.size() && row.size() < model.size(); ++c) {
            const float x = model[c]->GetPosition().x;
            if (c < row.size() && std::fabs(row[c]->GetPosition().x - x) < tolerance)
                continue;
            Block gap = std::make_shared<CBookBlock>(nullptr, false);
            gap->SetPosition(vec2{x, y});
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(c), gap);
        }
    }
}

void CBookCaseMinigame::AssignCells() {
    for (size_t r = 0; r < m_grid.size(); ++r) {
        for (size_t c = 0; c < m_grid[r].size(); ++c) {
            CBookBlock& block = *m_grid[r][c];
            block.m_row = static_cast<int32_t>(r);
            block.m_column = static_cast<int32_t>(c);
            std::shared_ptr<CMinigameObject> object = block.GetOwner();
            // A home of -1 means none is known yet, so the present cell becomes the home and is
            // saved with the object. A block whose home was read back keeps it: found in cell (2,
            // 1) with home (0, 1), it counts as out of place.
            if (object && block.m_homeRow == -1) {
                block.m_homeRow = block.m_row;
                block.m_homeColumn = block.m_column;
                object->SetSavedIndex(block.m_row, block.m_column);
            }
        }
    }
}

// Blocks are moved only by legal slides, so the same moves in reverse lead back to the solution.
// Animation is off meanwhile, so each move is complete before the next is tried; the setting is
// put back at the end.
void CBookCaseMinigame::Shuffle() {
    const bool animate = m_animateMoves;
    m_animateMoves = false;
    std::shared_ptr<CMinigameObject> key = m_keyObject.lock();
    uint32_t remaining = kShuffleMoves;
    // Only successful moves lower remaining, while attempts limits the draws, so a grid in which
    // nothing can move still ends the loop.
    for (uint32_t attempts = 0; remaining > 0 && attempts < kShuffleDraws && !m_grid.empty(); ++attempts) {
        const size_t row = BCF::DrawIndex(m_grid.size());
        const size_t column = BCF::DrawIndex(m_grid[row].size());
        if (column >= m_grid[row].size())
            continue;
        Block block = m_grid[row][column];
        std::shared_ptr<CMinigameObject> object = block->GetOwner();
        if (!object || block->m_fixed || object == key)
            continue;
        int32_t dx = 0;
        int32_t dy = 0;
        if (TryMoveAnyDirection(block, dx, dy))
            --remaining;
    }
    m_current.reset();
    m_animateMoves = animate;
    m_probeOnly = false;
}

void CBookCaseMinigame::SetUpGame() {
    // The order matters: a gap shifts the columns after it, so cells are numbered after PadRows,
    // and homes must be stored before Shuffle moves anything.
    BuildGrid();
    HideArrow();
    PadRows();
    AssignCells();
    if (IsFirstTimeInitialized())
        Shuffle();
}

void CBookCaseMinigame::StartGame() {
    std::shared_ptr<CMinigameObject> key = m_keyObject.lock();
    if (!key)
        return;
    key->Show();
    int32_t i = -1;
    int32_t j = -1;
    Block block = FindBlock(key, i, j);
    if (!block)
        return;
    // The key slides into line with its neighbours: x comes from the cell above or, failing that,
    // below, and y from the left or, failing that, the right. For a key at (30, 400) with x 100
    // above and y 300 on the left, the path is (70, -100).
    vec2 target;
    if (Block above = GetBlock(i - 1, j))
        target.x = above->GetPosition().x;
    else if (Block below = GetBlock(i + 1, j))
        target.x = below->GetPosition().x;
    if (Block left = GetBlock(i, j - 1))
        target.y = left->GetPosition().y;
    else if (Block right = GetBlock(i, j + 1))
        target.y = right->GetPosition().y;
    const vec2 from = block->GetPosition();
    block->SetWalker(
        WalkObjectAlongPath(key, CLinePath(kKeySlideSeconds, vec2{target.x - from.x, target.y - from.y}), 0.0f));
}

// --- moves ------------------------------------------------------------------------------------------

CBookCaseMinigame::Block CBookCaseMinigame::GetBlock(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_grid.size() ||
        static_cast<size_t>(column) >= m_grid[static_cast<size_t>(row)].size())
        return nullptr;
    return m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

CBookCaseMinigame::Block CBookCaseMinigame::FindBlock(const std::shared_ptr<IHierarchyObject>& object, int32_t& row,
                                                      int32_t& column) const {
    if (!object)
        return nullptr;
    for (size_t r = 0; r < m_grid.size(); ++r) {
        for (size_t c = 0; c < m_grid[r].size(); ++c) {
            // Gaps have no owner and so cannot be found here. When nothing matches, row and column
            // keep the caller's values.
            std::shared_ptr<CMinigameObject> owner = m_grid[r][c]->GetOwner();
            if (owner && owner.get() == dynamic_cast<CMinigameObject*>(object.get())) {
                row = static_cast<int32_t>(r);
                column = static_cast<int32_t>(c);
                return m_grid[r][c];
            }
        }
    }
    return nullptr;
}

bool CBookCaseMinigame::MoveBlock(int32_t row, int32_t column, int32_t row2, int32_t column2) {
    Block source = GetBlock(row, column);
    Block target = GetBlock(row2, column2);
    if (!source || !target || !target->IsEmpty())
        return false;
    // A probe stops after the legality checks, before any position or cell changes.
    if (m_probeOnly)
        return true;
    // Both places are read first, because the source reports its new place once it has been moved,
    // and the gap has to receive the old one.
    const vec2 from = source->GetPosition();
    const vec2 to = target->GetPosition();
    if (m_animateMoves)
        source->SetWalker(
            WalkObjectAlongPath(source->GetOwner(), CLinePath(kMoveSeconds, vec2{to.x - from.x, to.y - from.y}), 0.0f));
    else
        source->SetPosition(to);
    target->SetPosition(from);
    std::swap(m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)],
              m_grid[static_cast<size_t>(row2)][static_cast<size_t>(column2)]);
    return true;
}

bool CBookCaseMinigame::TryMove(const Block& block, int32_t dx, int32_t dy) {
    m_current = block;
    if (!block)
        return false;
    int32_t row = -1;
    int32_t column = -1;
    if (!FindBlock(block->GetOwner(), row, column))
        return false;
    const bool horizontal = dy == 0 && (dx == 1 || dx == -1);
    const bool vertical = dx == 0 && (dy == 1 || dy == -1);
    if (!horizontal && !vertical)
        return false;
    if (!MoveBlock(row, column, row + dy, column + dx))
        return false;
    // dx counts columns and dy rows: (1, 0) takes a block from row 2, column 3 to row 2, column 4.
    // A probe must leave the indices alone, as the grid was not swapped. The gap's own indices are
    // not updated; IsCorrect does not read them.
    if (!m_probeOnly) {
        block->m_column += dx;
        block->m_row += dy;
    }
    return true;
}

bool CBookCaseMinigame::TryMoveAnyDirection(const Block& block, int32_t& dx, int32_t& dy) {
    // Tries column + 1, row - 1, column - 1 and row + 1 in that order and takes the first that
    // works; dx and dy change only on success. Whether the block really moves depends on
    // m_probeOnly.
    const int32_t order[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (const auto& direction : order) {
        if (TryMove(block, direction[0], direction[1])) {
            dx = direction[0];
            dy = direction[1];
            return true;
        }
    }
    return false;
}

bool CBookCaseMinigame::CanMove(const Block& block, int32_t& dx, int32_t& dy, bool tryOthers) {
    m_probeOnly = true;
    // A direction of (0, 0), as from a pointer exactly on the centre, would fail in TryMove, so
    // (1, 0) stands in for it.
    if (dx == 0 && dy == 0)
        dx = 1;
    bool possible = TryMove(block, dx, dy);
    if (!possible && tryOthers)
        possible = TryMoveAnyDirection(block, dx, dy);
    // This has to be cleared on the way out, or later TryMove calls would report success without
    // moving anything.
    m_probeOnly = false;
    return possible;
}

void CBookCaseMinigame::GetPreferredDirection(const Block& block, int32_t& dx, int32_t& dy) const {
    dx = 0;
    dy = 0;
    std::shared_ptr<CMinigameObject> object = block ? block->GetOwner() : nullptr;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (!object || !input)
        return;
    const vec2 local = object->WorldToLocal(input->GetPointerPosition(), true);
    // The pointer's offset from the block's centre decides: the longer part wins and a tie goes to
    // the horizontal. On an 80 by 60 block, local (70.4, 20) gives (30, -10), reduced to (1, 0).
    dx = static_cast<int32_t>(std::trunc(local.x)) - static_cast<int32_t>(std::trunc(0.5f * object->GetWidth()));
    dy = static_cast<int32_t>(std::trunc(local.y)) - static_cast<int32_t>(std::trunc(0.5f * object->GetHeight()));
    if (std::abs(dx) >= std::abs(dy))
        dy = 0;
    else
        dx = 0;
    dx = BCF::Sign(dx);
    dy = BCF::Sign(dy);
}

void CBookCaseMinigame::TriggerMoveAction() {
    if (std::shared_ptr<CCustomAction> action = m_actionOnMoveBlock.lock())
        action->Trigger(false);
}

CBookCaseMinigame::Block CBookCaseMinigame::BlockOfSender(const SEventCallInfo& info) const {
    std::shared_ptr<CMinigameObject> object = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    int32_t row = -1;
    int32_t column = -1;
    Block block = FindBlock(object, row, column);
    return block && !block->IsEmpty() ? block : nullptr;
}

// --- handlers -----------------------------------------------------------------------------------------

void CBookCaseMinigame::BlockPressed(const SEventCallInfo& info) {
    if (!IsActive())
        return;
    Block block = BlockOfSender(info);
    if (!block || block->IsMoving())
        return;
    int32_t dx = 0;
    int32_t dy = 0;
    GetPreferredDirection(block, dx, dy);
    // The result is not needed: when the preferred direction is blocked, CanMove replaces dx and
    // dy with one that is free, and TryMove below fails if there was none.
    CanMove(block, dx, dy, true);
    if (TryMove(block, dx, dy))
        TriggerMoveAction();
}

void CBookCaseMinigame::BlockDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    m_dragObject = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (record)
        m_dragStart = record->position;
}

void CBookCaseMinigame::BlockDragged(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (!record || !m_dragObject || info.sender.get() != static_cast<CRttiClass*>(m_dragObject.get()))
        return;
    int32_t dx = static_cast<int32_t>(std::trunc(record->position.x - m_dragStart.x));
    int32_t dy = static_cast<int32_t>(std::trunc(record->position.y - m_dragStart.y));
    const float length =
        std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dy) * static_cast<float>(dy));
    // A drag has to be longer than a third of the block's width. With width 90 the limit is 30; a
    // drag of (25, -20) is about 32 long and becomes (1, 0). Here a tie goes to the vertical,
    // unlike in GetPreferredDirection.
    if (length <= m_dragObject->GetWidth() / 3.0f)
        return;
    if (std::abs(dx) > std::abs(dy))
        dy = 0;
    else
        dx = 0;
    dx = BCF::Sign(dx);
    dy = BCF::Sign(dy);
    int32_t row = -1;
    int32_t column = -1;
    Block block = FindBlock(m_dragObject, row, column);
    if (!block || !CanMove(block, dx, dy, false))
        return;
    if (TryMove(block, dx, dy)) {
        // Limits a drag to one cell: later updates of the same gesture find no drag object and
        // return.
        m_dragObject.reset();
        TriggerMoveAction();
    }
}

void CBookCaseMinigame::CursorOverBlock(const SEventCallInfo& info) {
    if (!IsActive())
        return;
    Block block = BlockOfSender(info);
    if (!block || block->IsMoving())
        return;
    // Kept so that Update can call ShowArrow each frame and let the arrow follow the pointer
    // across the block.
    m_hovered = block;
    ShowArrow(block);
}

void CBookCaseMinigame::CursorLeaveBlock() {
    HideArrow();
    m_hovered.reset();
}

// --- the arrow ----------------------------------------------------------------------------------------

std::shared_ptr<CWidget> CBookCaseMinigame::GetArrow() const {
    std::shared_ptr<CScenario> scenario = m_arrowScenario.lock();
    std::shared_ptr<CTrack> track = scenario ? scenario->GetTrack(0) : nullptr;
    return track ? SceneCast<CWidget>(track->GetTarget()) : nullptr;
}

void CBookCaseMinigame::ShowArrow(const Block& block) {
    std::shared_ptr<CScenario> scenario = m_arrowScenario.lock();
    std::shared_ptr<CWidget> arrow = GetArrow();
    std::shared_ptr<CMinigameObject> object = block ? block->GetOwner() : nullptr;
    if (!object || !scenario || !arrow || block->IsMoving())
        return;
    int32_t dx = 0;
    int32_t dy = 0;
    GetPreferredDirection(block, dx, dy);
    if (!CanMove(block, dx, dy, true))
        return;
    const float width = object->GetWidth();
    const float height = object->GetHeight();
    // Halfway between the centre and the edge the block would move towards: for 80 by 60 and (1,
    // 0) that is local (60, 30). The rotation below adds the direction's angle to the block's own,
    // so (0, -1) adds -pi/2.
    const vec2 local{0.5f * width + 0.25f * width * static_cast<float>(dx),
                     0.5f * height + 0.25f * height * static_cast<float>(dy)};
    arrow->SetWorldPosition(object->LocalToWorld(local, true));
    arrow->SetRotation(object->GetWorldRotation() + std::atan2(static_cast<float>(dy), static_cast<float>(dx)));
    arrow->SetVisible(true);
    if (!scenario->IsPlaying())
        scenario->Play();
}

void CBookCaseMinigame::HideArrow() {
    if (std::shared_ptr<CScenario> scenario = m_arrowScenario.lock())
        scenario->Stop();
    if (std::shared_ptr<CWidget> arrow = GetArrow())
        arrow->SetVisible(false);
}

// --- solution ---------------------------------------------------------------------------------------

bool CBookCaseMinigame::CheckSolved() {
    for (const auto& row : m_grid)
        for (const Block& block : row)
            if (!block->IsCorrect())
                return false;
    Finish();
    return true;
}

void CBookCaseMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!IsActive())
        return;
    if (m_hovered)
        ShowArrow(m_hovered);
    // Checked every frame, because a block becomes correct when its slide ends, not when the move
    // is made.
    CheckSolved();
}

void CBookCaseMinigame::Finish() {
    if (!IsActive() || IsFinished())
        return;
    for (const auto& row : m_grid)
        for (const Block& block : row)
            if (std::shared_ptr<CMinigameObject> object = block->GetOwner())
                object->SetNoInput(true);
    CBaseMinigame::Finish();
}

void CBookCaseMinigame::Solve() {
    // Every cell's resting place before any block is sent: a move still
    // running counts by its end.
    std::vector<std::vector<vec2>> places;
    for (const auto& row : m_grid) {
        places.emplace_back();
        for (const Block& block : row)
            places.back().push_back(block->GetPosition());
    }
    for (const auto& row : m_grid) {
        for (const Block& block : row) {
            if (block->IsCorrect())
                continue;
            // The indices take the home values at once, while m_grid keeps its order. CheckSolved
            // goes by the block's own indices and its slide, so the puzzle can finish once the
            // walkers are done.
            block->m_row = block->m_homeRow;
            block->m_column = block->m_homeColumn;
            // A home outside the present grid has no entry in places, so such a block is not sent.
            if (!GetBlock(block->m_row, block->m_column))
                continue;
            const vec2 target = places[static_cast<size_t>(block->m_row)][static_cast<size_t>(block->m_column)];
            block->SetWalker(MoveObject(block->GetOwner(), target, kSolveSeconds));
        }
    }
}

} // namespace Orvex
