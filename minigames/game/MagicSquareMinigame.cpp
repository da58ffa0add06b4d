/*
 * Runs a number puzzle on a square board, where movable tiles share the cells with fixed numbers
 * and the rows, columns and diagonals must add up to one sum. Two lists indexed by cell, row by
 * row, hold the state: m_currentState has the values and m_positions the tiles. They must change
 * together, except that a lifted tile leaves its cell empty while m_positions still names it as
 * home. Gestures on a tile reach the board as picked, dropped or returned; the board updates both
 * lists and calls CheckLines. OnEnter builds the board and then shuffles it, and Update finishes
 * the game once the lines are correct.
 */
#include "minigames/game/MagicSquareMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/ValueText.h"
#include "graphics/IGfxRenderer.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvex {

namespace MagicSquareFile {
namespace {

const char* const kOnFlightFinished = "OnFlightFinished";
const char* const kPlayInsertSound = "PlayInsertSound";
const char* const kElementInserted = "Element Inserted";
const char* const kElementRemoved = "Element Removed";
// Marks a layout cell that a tile is to fill; RefreshGraphics shows the same mark for an empty
// cell.
const char* const kTileField = "x";
const color kGridColour{0.0f, 0.0f, 1.0f, 1.0f};
const color kErrorColour{1.0f, 0.0f, 0.0f, 1.0f};
const color kCellColour{0.0f, 1.0f, 0.0f, 1.0f};
// The renderer's default place of a screen message.
constexpr uint16_t kScreenMessageAt = 0xFFFF;

// Null when there is no engine root or its input is of another class; the callers test for that.
std::shared_ptr<CNewInput> SquareInput() {
    CLorq* root = GetEngineRoot();
    return std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
}

// The cell under a board coordinate along one axis of the given length.
int32_t CellAlong(float at, float length, uint32_t cells) {
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (cells == 0 || !(length > 0.0f))
        return -1;
    // On a length of 300 with 3 cells, 250 gives 2.5 and so cell 2, while 300 gives 3, one past
    // the end. Exactly 0 counts as before the first cell and gives -1.
    const float scaled = at / (length / static_cast<float>(cells));
    if (!(scaled > 0.0f))
        return -1;
    // Far beyond the board (or not a number) counts as one past its end.
    if (!(scaled < static_cast<float>(cells)))
        return static_cast<int32_t>(cells);
    // Only values between 0 and the cell count get here, so the conversion cannot overflow.
    return static_cast<int32_t>(std::floor(scaled));
}

} // namespace
} // namespace MagicSquareFile

namespace MSF = MagicSquareFile;

ORVEX_REGISTER_CLASS(CMagicSquareMGElement, 0) { b.Field("Element Value", &CMagicSquareMGElement::m_value); }

ORVEX_REGISTER_CLASS(CMagicSquareMinigame, 0) {
    using C = CMagicSquareMinigame;
    b.Field("Size", &C::m_size);
    b.Field("Magic Number", &C::m_magicNumber);
    b.Field("Flight Time", &C::m_flightTime);
    b.Field("Shuffle Steps", &C::m_shuffleSteps);
    b.Field("Board Layout", &C::m_boardLayout)
        .Desc("Board layout represented as string \n Please insert commas (,) between fields \n eg. "
              "x,5,x,10,x,x,2,x,8");
    b.Field("Correct Line Created", &C::m_lineCreated)
        .Group("Actions")
        .Desc("References to actions invoked when a line with correct sum is created.\n Rows starting from top. \n "
              "Columns starting from left \n Diagonals: TL-BR, BL-TR ");
    b.Field("Correct Line Broken", &C::m_lineBroken)
        .Group("Actions")
        .Desc("References to actions invoked when a line with correct sum is broken.\n Rows starting from top. \n "
              "Columns starting from left \n Diagonals: TL-BR, BL-TR ");
    b.Field("Insert Sound", &C::m_insertSound);
    b.Field("Remove Sound", &C::m_removeSound);
    b.Method(MSF::kPlayInsertSound, &C::PlayInsertSound);
    b.Field("Solution Vector", &C::m_solution).Flags(FIELDFLAG_MARKED);
    // The space at the end is part of the registered name.
    b.Field("Current state ", &C::m_currentState).Flags(FIELDFLAG_MARKED);
    b.Field("Elements positions", &C::m_positions).Flags(FIELDFLAG_MARKED);
    b.Field("Randomized", &C::m_randomized).Flags(FIELDFLAG_MARKED);
    b.Event("Events", MSF::kElementInserted);
    b.Event("Events", MSF::kElementRemoved);
}

// --- tiles --------------------------------------------------------------------------------------

std::shared_ptr<CMagicSquareMGElement> CMagicSquareMGElement::Self() const {
    return SceneCast<CMagicSquareMGElement>(GetSelfObject());
}

std::shared_ptr<CMagicSquareMinigame> CMagicSquareMGElement::GetBoard() const {
    // The board is looked for only in the direct parent, so a tile placed deeper gets null and its
    // gestures do not reach the board.
    return SceneCast<CMagicSquareMinigame>(GetParent());
}

void CMagicSquareMGElement::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    // Worked out anew each frame, so a tile drops back to the rest layer by itself once it is
    // neither held nor flying. It is written only on a change, as SetLayer also goes through the
    // children.
    const int32_t layer = m_held || IsMotionRunning() ? kRaisedLayer : kRestLayer;
    if (GetLayer() != layer)
        SetLayer(layer);
}

void CMagicSquareMGElement::SetLayer(int32_t layer) {
    CMinigameObject::SetLayer(layer);
    for (int i = 0; i < GetChildCount(); ++i)
        if (std::shared_ptr<CHierarchyObject2D> child = SceneCast<CHierarchyObject2D>(GetChild(i)))
            child->SetLayer(layer);
}

void CMagicSquareMGElement::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // Without an active, unfinished board no gesture is added here. Grab and tap need a pointer as
    // well; drag does not.
    std::shared_ptr<CMagicSquareMinigame> board = GetBoard();
    if (!board || !board->IsActive() || board->IsFinished())
        return;
    kinds.insert(GESTURE_DRAG);
    std::shared_ptr<CNewInput> input = MSF::SquareInput();
    if (input && input->HasPointer()) {
        kinds.insert(GESTURE_TAP);
        kinds.insert(GESTURE_GRAB);
    }
}

void CMagicSquareMGElement::DoDragStart(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragStart(record);
    // Set before the board is told, so the tile already counts as held while the pick is handled.
    m_held = true;
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->OnElementPicked(Self());
}

void CMagicSquareMGElement::DoGrabStart(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabStart(record);
    m_held = true;
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->OnElementPicked(Self());
}

void CMagicSquareMGElement::DoDragEnd(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragEnd(record);
    m_held = false;
    // False asks for a drag drop, in which the two tiles trade cells at once.
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->OnElementDropped(Self(), false);
}

void CMagicSquareMGElement::DoGrabEnd(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabEnd(record);
    m_held = false;
    // Button 1 turns the end of a grab into a cancel: the tile goes back to its cell instead of
    // being placed. The return keeps the drop below from running as well.
    if (record.button == 1) {
        DoGrabCancel(record);
        return;
    }
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->OnElementDropped(Self(), true);
}

void CMagicSquareMGElement::DoDragCancel(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragCancel(record);
    // A cancelled drag skips the search for a target and goes straight home, even when the tile
    // hangs over another one.
    m_held = false;
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->ReturnElement(Self());
}

void CMagicSquareMGElement::DoGrabCancel(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabCancel(record);
    m_held = false;
    if (std::shared_ptr<CMagicSquareMinigame> board = GetBoard())
        board->ReturnElement(Self());
}

// --- board: cells and lines ---------------------------------------------------------------------

int32_t CMagicSquareMinigame::CellValue(size_t cell) const {
    // A cell outside the list reads as empty, and SetCellValue ignores a write to one, so callers
    // may pass indices that the lists do not cover.
    return cell < m_currentState.size() ? m_currentState[cell] : kEmptyCell;
}

void CMagicSquareMinigame::SetCellValue(size_t cell, int32_t value) {
    if (cell < m_currentState.size())
        m_currentState[cell] = value;
}

CMagicSquareMinigame::Tile CMagicSquareMinigame::TileAt(size_t cell) const {
    // Null for a cell out of range, for a fixed number and for a tile that is gone.
    return cell < m_positions.size() ? m_positions[cell].lock() : nullptr;
}

std::vector<CMagicSquareMinigame::Tile> CMagicSquareMinigame::CollectTiles() const {
    std::vector<Tile> tiles;
    // The order of this list decides which tile goes to which empty cell in BuildBoard.
    CollectSubtreeOfClass<CMagicSquareMGElement>(GetSelfObject(), tiles);
    return tiles;
}

vec2 CMagicSquareMinigame::GetCellCenter(uint32_t cell) const {
    // Guards the divisions and remainders below, as a refused board has size 0. With size 3 on a
    // board of 300 by 300, cell 5 is column 2, row 1, and its centre is (250, 150).
    if (m_size == 0)
        return vec2{};
    const float cellWidth = GetWidth() / static_cast<float>(m_size);
    const float cellHeight = GetHeight() / static_cast<float>(m_size);
    return vec2{(static_cast<float>(cell % m_size) + 0.5f) * cellWidth,
                (static_cast<float>(cell / m_size) + 0.5f) * cellHeight};
}

int32_t CMagicSquareMinigame::ColumnAt(float x) const { return MSF::CellAlong(x, GetWidth(), m_size); }

int32_t CMagicSquareMinigame::RowAt(float y) const { return MSF::CellAlong(y, GetHeight(), m_size); }

int32_t CMagicSquareMinigame::FindElementCell(const Tile& tile) const {
    // Cells without a tile lock to null as well, so a null tile would otherwise match the first of
    // them.
    if (!tile)
        return -1;
    for (size_t i = 0; i < m_positions.size(); ++i)
        if (m_positions[i].lock() == tile)
            return static_cast<int32_t>(i);
    return -1;
}

CMagicSquareMinigame::Tile CMagicSquareMinigame::GetElementAt(uint32_t column, uint32_t row) const {
    // Computed in 64 bits so that a large row cannot wrap round to a valid cell. The caller must
    // keep the column below m_size, or the index falls into a later row.
    const uint64_t cell = static_cast<uint64_t>(column) + static_cast<uint64_t>(row) * m_size;
    return cell < m_positions.size() ? m_positions[static_cast<size_t>(cell)].lock() : nullptr;
}

std::vector<uint32_t> CMagicSquareMinigame::LineCells(uint32_t line) const {
    std::vector<uint32_t> cells;
    const uint32_t s = m_size;
    if (s > kMaxSize)
        return cells;
    for (uint32_t i = 0; i < s; ++i) {
        if (line < s)
            cells.push_back(line * s + i);
        else if (line < 2 * s)
            cells.push_back(i * s + (line - s));
        else if (line == 2 * s)
            cells.push_back(i * s + i);
        else if (line == 2 * s + 1)
            cells.push_back((s - 1 - i) * s + i);
    }
    return cells;
}

int32_t CMagicSquareMinigame::LineSum(uint32_t line) const {
    // Added as 32-bit integers that wrap, without overflowing.
    uint32_t sum = 0;
    for (uint32_t cell : LineCells(line))
        sum += static_cast<uint32_t>(CellValue(cell));
    return static_cast<int32_t>(sum);
}

bool CMagicSquareMinigame::AreAllLinesCorrect() const {
    // all_of is true for an empty list, so the first test keeps a board without lines from
    // counting as solved.
    return !m_lineStates.empty() && std::all_of(m_lineStates.begin(), m_lineStates.end(), [](bool on) { return on; });
}

void CMagicSquareMinigame::CheckLines(bool fireAll) {
    const uint32_t lines = GetLineCount();
    // After a change of size the old states belong to other lines, so all of them start again as
    // not correct.
    if (m_lineStates.size() != lines)
        m_lineStates.assign(lines, false);
    for (uint32_t k = 0; k < lines; ++k) {
        const bool correct = LineSum(k) == m_magicNumber;
        // The range is tested on each pass because an action run in this loop may have rebuilt the
        // board and its line states.
        const bool was = k < m_lineStates.size() && m_lineStates[k];
        const auto& actions = correct ? m_lineCreated : m_lineBroken;
        // Actions run on a change, or for each line with fireAll, which brings whatever they
        // control into step with the board. A list shorter than the line count is allowed; lines
        // beyond its end have no action.
        if ((correct != was || fireAll) && k < actions.size()) {
            // Taken first: the action may change the lists.
            const reference_ptr<CMagicSquareCustomAction> entry = actions[k];
            if (std::shared_ptr<CMagicSquareCustomAction> action = entry.lock())
                action->Execute(false);
        }
        if (k < m_lineStates.size())
            m_lineStates[k] = correct;
    }
}

// Works in order: refuse an oversized board, prepare the tiles for play, clear the cells if the
// layout is to be read afresh, read the layout, then put tiles into the empty cells. In the editor
// it stops after the layout, so tiles stay where they were placed.
void CMagicSquareMinigame::BuildBoard() {
    if (m_size > kMaxSize) {
        LogWarning("%s: a magic square of size %u is refused; it has no cells", GetName().c_str(), m_size);
        // No cell is found under a drop on a refused board.
        m_size = 0;
        m_layoutValid = false;
        m_tileCellCount = 0;
        m_lineStates.clear();
        return;
    }
    const bool forPlay = GetHierarchy() && !IsHierarchyEdited();
    const std::vector<Tile> tiles = CollectTiles();
    if (forPlay) {
        const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
        for (const Tile& tile : tiles) {
            tile->SetAllowDrag(true);
            tile->SetAllowGrab(true);
            tile->SetPivotInCenter(true);
            tile->SetHideCursorOnGrab(true);
            // Once per tile, however often the board is built.
            if (!m_insertSound.empty())
                tile->ConnectTriggerOnce(MSF::kOnFlightFinished, self, MSF::kPlayInsertSound);
        }
    }
    // Stays false unless the layout is read below, which also keeps Shuffle from touching a board
    // that was already randomized.
    m_layoutValid = false;
    m_tileCellCount = 0;
    const size_t cells = CellCount();
    // Once m_randomized is set the layout is not read again, so the shuffled arrangement survives
    // a later build in play.
    const bool fresh = !m_randomized && !m_boardLayout.empty();
    if (IsHierarchyEdited() || (!IsActive() && fresh)) {
        m_currentState.assign(cells, kEmptyCell);
        m_positions.assign(cells, reference_ptr<CMagicSquareMGElement>());
    }
    m_lineStates.assign(GetLineCount(), false);
    if (fresh) {
        std::vector<std::string> fields;
        SplitString(m_boardLayout, ",", fields, true);
        // A wrong number of fields makes the layout invalid, yet the fields that fit are still
        // read. For size 3, "x,5,x,10,x,x,2,x,8" has the nine fields needed and asks for five
        // tiles.
        m_layoutValid = fields.size() == cells;
        for (size_t i = 0; i < cells && i < fields.size(); ++i) {
            if (fields[i] == MSF::kTileField)
                ++m_tileCellCount;
            else
                SetCellValue(i, StringToInt(fields[i]));
        }
    }
    if (!forPlay)
        return;
    // Tiles fill the empty cells in order; in the layout above they go to cells 0, 2, 4, 5 and 7.
    // With too few tiles the remaining cells stay empty, and surplus tiles are not moved.
    size_t next = 0;
    for (size_t i = 0; i < cells && i < m_currentState.size(); ++i) {
        if (m_currentState[i] != kEmptyCell)
            continue;
        if (next >= tiles.size())
            break;
        const Tile& tile = tiles[next++];
        tile->SetPosition(GetCellCenter(static_cast<uint32_t>(i)));
        // Only cells filled here get a tile. Fixed numbers keep an empty entry, which is how a
        // drop on them is later turned down.
        if (i < m_positions.size())
            m_positions[i] = tile;
        m_currentState[i] = tile->m_value;
    }
}

// --- board: play --------------------------------------------------------------------------------

void CMagicSquareMinigame::FlyToCell(const Tile& tile, size_t cell) {
    const vec2 to = GetCellCenter(static_cast<uint32_t>(cell));
    // When no flight starts, the tile is put in place at once. The raised layer set below is then
    // taken back by the tile's next Update.
    if (!tile->StartFlight(tile->GetPosition(), to, m_flightTime, false, 0))
        tile->SetPosition(to);
    tile->SetLayer(CMagicSquareMGElement::kRaisedLayer);
}

void CMagicSquareMinigame::OnElementPicked(const Tile& tile) {
    const int32_t cell = FindElementCell(tile);
    if (cell < 0)
        return;
    // Only the value is cleared. m_positions goes on naming the tile, and this is how
    // ReturnElement and OnElementDropped find the cell it came from.
    SetCellValue(static_cast<size_t>(cell), kEmptyCell);
    CheckLines(false);
    if (!m_removeSound.empty())
        PlaySoundByName(m_removeSound);
    FireEventActions(MSF::kElementRemoved);
}

void CMagicSquareMinigame::ReturnElement(const Tile& tile) {
    const int32_t cell = FindElementCell(tile);
    if (cell < 0)
        return;
    FlyToCell(tile, static_cast<size_t>(cell));
    // The value counts from the start of the flight, so the lines are judged before the tile
    // lands.
    SetCellValue(static_cast<size_t>(cell), tile->m_value);
    CheckLines(false);
}

// Both modes put the tile into the target's cell; they differ in what becomes of the target. Take
// a tile of value 4 from cell 0 dropped on one of value 7 in cell 4. A drag writes 4 to cell 4 and
// 7 to cell 0, and both tiles fly. A grab writes 4 to cell 4, leaves cell 0 empty and passes the 7
// to the pointer, with cell 0 as its new home.
void CMagicSquareMinigame::OnElementDropped(const Tile& tile, bool grabMode) {
    if (!tile)
        return;
    const vec2 at = tile->GetPosition();
    const int32_t column = ColumnAt(at.x);
    const int32_t row = RowAt(at.y);
    // Off the board ColumnAt and RowAt give -1 or m_size, so both ends are tested, the lower one
    // before the conversion to unsigned.
    const bool onBoard =
        column >= 0 && row >= 0 && static_cast<uint32_t>(column) < m_size && static_cast<uint32_t>(row) < m_size;
    const Tile target = onBoard ? GetElementAt(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) : nullptr;
    // A drop off the board, on a fixed number, on an empty cell or on the tile's own cell sends it
    // home.
    if (!target || target == tile) {
        ReturnElement(tile);
        return;
    }
    // Both cells must be looked up before the entries in m_positions trade places below, or each
    // search would find the other tile's cell.
    const int32_t targetCell = FindElementCell(target);
    if (targetCell >= 0) {
        FlyToCell(tile, static_cast<size_t>(targetCell));
        SetCellValue(static_cast<size_t>(targetCell), tile->m_value);
    }
    if (!grabMode) {
        const int32_t ownCell = FindElementCell(tile);
        if (ownCell >= 0) {
            FlyToCell(target, static_cast<size_t>(ownCell));
            SetCellValue(static_cast<size_t>(ownCell), target->m_value);
        }
    }
    for (auto& entry : m_positions) {
        const Tile named = entry.lock();
        // One pass with an else, so an entry that has just been changed is not changed back.
        if (named == tile)
            entry = target;
        else if (named == target)
            entry = tile;
    }
    // Checked once both values are written; a check between the two writes could fire actions for
    // a state that exists only halfway through.
    CheckLines(false);
    if (!grabMode)
        return;
    std::shared_ptr<CNewInput> input = MSF::SquareInput();
    // Handed over after the trade in m_positions, so if this grab is cancelled the target flies to
    // the cell the first tile left.
    if (std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        manager->TransferGrab(target);
}

// Called at the end of a tile's flight, so a drag that trades two tiles runs it for each of them,
// and a tile sent home runs it too.
void CMagicSquareMinigame::PlayInsertSound() {
    if (!m_insertSound.empty())
        PlaySoundByName(m_insertSound);
    FireEventActions(MSF::kElementInserted);
}

void CMagicSquareMinigame::Shuffle() {
    if (!m_layoutValid)
        return;
    // Taken before the tiles move, as the arrangement Solve restores. OnEnter repeats a shuffle
    // only while all lines are correct, so what a repeat stores here solves the board as well.
    m_solution = m_positions;
    uint32_t steps = m_shuffleSteps;
    if (steps > kMaxShuffleSteps) {
        LogWarning("%s: a shuffle of %u steps is cut to %u", GetName().c_str(), steps, kMaxShuffleSteps);
        steps = kMaxShuffleSteps;
    }
    // The draws cover all cells, but a pair that includes a fixed number or an empty cell is
    // passed over. The step count is therefore an upper limit on the swaps made.
    ShuffleByPairDraws(m_positions.size(), steps, [this](size_t b, size_t c) {
        const Tile first = TileAt(b);
        const Tile second = TileAt(c);
        if (!first || !second)
            return;
        std::swap(m_positions[b], m_positions[c]);
        // After the swap of entries the first drawn cell belongs to second, so value and position
        // are crossed over to match. The tiles are set in place without a flight.
        SetCellValue(b, second->m_value);
        SetCellValue(c, first->m_value);
        second->SetPosition(GetCellCenter(static_cast<uint32_t>(b)));
        first->SetPosition(GetCellCenter(static_cast<uint32_t>(c)));
    });
    CheckLines(true);
}

// --- board: life --------------------------------------------------------------------------------

void CMagicSquareMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // Tested every frame rather than at the drop. Values are written when a flight starts, so the
    // game can finish while the last tiles are still in the air.
    if (IsActive() && !IsFinished() && AreAllLinesCorrect())
        Finish();
}

void CMagicSquareMinigame::OnEnter() {
    CBaseMinigame::OnEnter();
    // Entering again keeps the arrangement the player left.
    if (m_randomized)
        return;
    BuildBoard();
    // A board on which every arrangement is correct would be shuffled for
    // ever: after kMaxEnterShuffles it keeps the last one.
    for (int shuffles = 0; shuffles < kMaxEnterShuffles; ++shuffles) {
        Shuffle();
        // With an invalid layout Shuffle does nothing and the line states are still false from
        // BuildBoard, so the loop ends on its first pass.
        if (!AreAllLinesCorrect())
            break;
    }
    // Set after BuildBoard, which reads the layout only while this is false.
    m_randomized = true;
}

void CMagicSquareMinigame::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseMinigame::OnCreatedInHierarchy(loadedFromFile);
    // An object loaded from a file is built in OnLoaded instead.
    if (!loadedFromFile)
        BuildBoard();
}

void CMagicSquareMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    BuildBoard();
    // Actions run in play only; loading a board in the editor fires none.
    if (GetHierarchy() && !IsHierarchyEdited())
        CheckLines(true);
}

void CMagicSquareMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property || !IsHierarchyEdited())
        return;
    const std::string& name = property->GetName();
    // These two fields decide the cells. The strings must match the names registered above, or an
    // edit would no longer rebuild the board.
    if (name == "Board Layout" || name == "Size")
        BuildBoard();
}

void CMagicSquareMinigame::RefreshGraphics() {
    CBaseMinigame::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    // Capped here too, because a size just entered may not have been through BuildBoard yet; it
    // bounds both loops below.
    const uint32_t s = std::min(m_size, kMaxSize);
    // Size 3 draws four lines each way, the outer edges included. The test on s also keeps the
    // divisions from running with zero.
    for (uint32_t j = 0; s > 0 && j <= s; ++j) {
        const float x = w * static_cast<float>(j) / static_cast<float>(s);
        const float y = h * static_cast<float>(j) / static_cast<float>(s);
        renderer->AddDebugLine(LocalToWorld(vec2{x, 0.0f}, true), LocalToWorld(vec2{x, h}, true), MSF::kGridColour);
        renderer->AddDebugLine(LocalToWorld(vec2{0.0f, y}, true), LocalToWorld(vec2{w, y}, true), MSF::kGridColour);
    }
    if (!m_layoutValid)
        renderer->DrawDebugText("Incorrect board layout", MSF::kErrorColour, MSF::kScreenMessageAt,
                                MSF::kScreenMessageAt);
    for (uint32_t i = 0; i < s * s; ++i) {
        const int32_t value = CellValue(i);
        renderer->DrawDebugItem(LocalToWorld(GetCellCenter(i), true),
                                value == kEmptyCell ? std::string(MSF::kTileField) : FormatShortString("%d", value),
                                MSF::kCellColour);
    }
    const size_t tiles = CollectTiles().size();
    // Compares the cells marked for tiles with the tiles found under the board; BuildBoard counts
    // the marks whenever it reads the layout.
    if (tiles != static_cast<size_t>(m_tileCellCount))
        renderer->DrawDebugText(FormatShortString("Wrong number of elements connected. Need:%d Have:%d",
                                                  m_tileCellCount, static_cast<int>(tiles)),
                                MSF::kErrorColour, MSF::kScreenMessageAt, MSF::kScreenMessageAt);
}

void CMagicSquareMinigame::Solve() {
    // Restores the stored arrangement cell by cell, moving tiles at once. Fixed numbers have no
    // tile in m_solution, so their values stay as they are. If no shuffle has stored a solution
    // the loop does nothing, and the game still finishes.
    for (size_t i = 0; i < m_solution.size(); ++i) {
        if (i >= m_positions.size())
            break;
        m_positions[i] = m_solution[i];
        if (const Tile tile = m_solution[i].lock())
            SetCellValue(i, tile->m_value);
        if (const Tile tile = TileAt(i))
            tile->SetPosition(GetCellCenter(static_cast<uint32_t>(i)));
    }
    // Run before Finish, so the actions of the lines see the solved board first.
    CheckLines(true);
    Finish();
}

} // namespace Orvex
