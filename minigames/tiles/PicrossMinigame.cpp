/*
 * Runs a picture-logic puzzle in which presses toggle tiles until they match a stage's hidden
 * pattern, with run lengths shown as clues. InitBoard wraps the board's objects in tiles, loads
 * the pattern, sorts the labels into row and column clues and fills them, in that order, since
 * each step indexes what the earlier ones built. A press goes from TilePressed through PressAt to
 * ShowTile and CheckLines, which locks a finished row or column and puts out its digits. Update
 * polls IsSolved and finishes the game. Filled and locked flags live in the board objects, not in
 * the tile wrappers.
 */
#include "minigames/tiles/PicrossMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/GridLines.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/PieceWiring.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvex {

namespace PicrossFile {
namespace {

// These names serve both the registration below and the calls that connect or fire them, so the
// two uses cannot drift apart.
const char* const kTilePressed = "TilePressed";
const char* const kOnTilePressed = "OnTilePressed";

} // namespace
} // namespace PicrossFile

namespace PXF = PicrossFile;

ORVEX_REGISTER_CLASS(CPicrossMinigame, 0) {
    using C = CPicrossMinigame;
    b.Field("Board Width", &C::m_boardWidth);
    b.Field("Board Height", &C::m_boardHeight);
    b.Field("Board", &C::m_board);
    b.Field("Cover button", &C::m_coverButton);
    b.Field("Show tile scenario", &C::m_showTileScenario);
    b.Field("Hide tile scenario", &C::m_hideTileScenario);
    b.Field("Digit deactivate scenario", &C::m_digitDeactivateScenario);
    b.Field("Digit activate scenario", &C::m_digitActivateScenario);
    b.Field("Cross object", &C::m_crossObject);
    // The pair without a number is stage 0. Definition and help image with the same number belong
    // together, and ShuffleStages moves them as a pair.
    b.Field("Stage definition", &C::m_stage0);
    b.Field("Help Image", &C::m_helpImage0);
    b.Field("Stage definition 1", &C::m_stage1);
    b.Field("Help Image 1", &C::m_helpImage1);
    b.Field("Stage definition 2", &C::m_stage2);
    b.Field("Help Image 2", &C::m_helpImage2);
    b.Field("Init Board On Loc Enter", &C::m_initBoardOnLocEnter);
    b.Field("Solved tile color", &C::m_solvedTileColor);
    b.Field("Solved Disabled tile color", &C::m_solvedDisabledTileColor);
    b.Field("Error sound", &C::m_errorSound);
    b.Field("Active Stage No", &C::m_activeStageNo).Flags(FIELDFLAG_MARKED);
    b.Event("Events", PXF::kOnTilePressed);
    b.Method(PXF::kTilePressed, &C::TilePressed);
}

// --- tiles -----------------------------------------------------------------------------------------

CPicrossTile::CPicrossTile(const std::shared_ptr<CMinigameObject>& owner, bool clearStates)
    : CBaseMinigameElement(owner) {
    // On a first start both flags are cleared; otherwise the object keeps them, so wrappers built
    // anew pick up the filled and locked tiles as they were.
    if (clearStates && owner) {
        owner->SetState(0, false);
        owner->SetState(1, false);
    }
}

// State 0 of the owner is "filled". A tile whose owner is gone reads as unfilled and unlocked.
bool CPicrossTile::IsFilled() const {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner && owner->m_state0;
}

bool CPicrossTile::IsLocked() const {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner && owner->m_state1;
}

void CPicrossTile::SetFilled(bool filled) {
    if (std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetState(0, filled);
}

// An unfilled tile is correct too when the pattern leaves it empty, so a line is complete only if
// nothing extra is filled.
bool CPicrossTile::IsCorrect() const { return IsFilled() == m_solution; }

// The scenario is held weakly and counts as running only while it is still in a hierarchy, so
// nothing has to clear the link when it ends.
bool CPicrossTile::IsAnimating() const {
    std::shared_ptr<CScenario> running = m_running.lock();
    return running && running->GetHierarchy();
}

void CPicrossTile::SetColor(const color& colour) {
    if (std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetColor(colour);
}

// Locks the tile and fixes its final look. A tile at the crossing of a finished row and a finished
// column comes through here twice, with the same result as long as its filled flag has not
// changed.
void CPicrossTile::MarkSolved(const color& filledColour, const color& emptyColour) {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    if (!owner)
        return;
    owner->SetState(1, true);
    // A show or hide scenario still running is brought to its end first, so it cannot go on
    // changing the tile after the visibility and colour set below.
    if (std::shared_ptr<CScenario> running = m_running.lock(); running && running->GetHierarchy())
        running->FinishMotion();
    // Unfilled tiles are made visible as well, so a solved line shows in full, told apart by the
    // two colours.
    owner->SetVisible(true);
    owner->SetColor(owner->m_state0 ? filledColour : emptyColour);
}

// --- stages ----------------------------------------------------------------------------------------

CPicrossMinigame::CPicrossMinigame() = default;

CPicrossMinigame::~CPicrossMinigame() = default;

// Any index other than 1 or 2 means stage 0. The result is a reference because ShuffleStages swaps
// the fields themselves.
std::string& CPicrossMinigame::StageDefinition(int32_t stage) {
    return stage == 1 ? m_stage1 : stage == 2 ? m_stage2 : m_stage0;
}

reference_ptr<CWidget>& CPicrossMinigame::StageHelpImage(int32_t stage) {
    return stage == 1 ? m_helpImage1 : stage == 2 ? m_helpImage2 : m_helpImage0;
}

// Turns the text into rows of cells: X or x is filled, and any other character, a space included,
// is an empty cell that takes up a column. "X.X", a line break and ".X." give {1,0,1} and {0,1,0}.
// An empty text gives one empty row.
std::vector<std::vector<bool>> CPicrossMinigame::ParseStage(const std::string& definition) {
    std::string text;
    text.reserve(definition.size());
    for (size_t i = 0; i < definition.size(); ++i) {
        // A backslash followed by "n" and a real line break both become '#', which also separates
        // rows when written directly. The extra ++i skips the "n", which would otherwise be read
        // as a cell.
        if (definition[i] == '\\' && i + 1 < definition.size() && definition[i + 1] == 'n') {
            text += '#';
            ++i;
        } else {
            text += definition[i] == '\n' ? '#' : definition[i];
        }
    }
    std::vector<std::vector<bool>> rows(1);
    for (char c : text) {
        if (c == '#')
            rows.emplace_back();
        else
            rows.back().push_back(c == 'X' || c == 'x');
    }
    return rows;
}

// Shuffles in place: position 1 swaps with 0 or 1, position 2 with 0, 1 or 2, and so on. The mask
// keeps the random value from being negative, so the remainder is a valid index.
void CPicrossMinigame::ShuffleStages() {
    for (int32_t i = 1; i < kStageCount; ++i) {
        const int32_t other = (OrvexRand() & 0x7fff) % (i + 1);
        std::swap(StageDefinition(i), StageDefinition(other));
        std::swap(StageHelpImage(i), StageHelpImage(other));
    }
}

// Walks the line backwards and fills the texts from the last label to the first, so short clues
// sit at the end nearest the tiles' start. For 1,1,0,1 and three labels, the last cell gives "1"
// in label 2, the first two give "2" in label 1, and label 0 stays blank. When runs outnumber
// labels, the loop ends with the runs nearest the start left out.
std::vector<std::string> CPicrossMinigame::ClueTexts(const std::vector<bool>& line, size_t labelCount) {
    std::vector<std::string> texts(labelCount);
    int64_t k = static_cast<int64_t>(labelCount) - 1;
    const int64_t last = k;
    int32_t n = 0;
    for (int64_t c = static_cast<int64_t>(line.size()) - 1; c >= 0 && k >= 0; --c) {
        const bool filled = line[static_cast<size_t>(c)];
        if (filled)
            ++n;
        // A run closes at an empty cell, or at cell 0, where no empty cell follows to close it.
        if ((!filled || c == 0) && n > 0) {
            texts[static_cast<size_t>(k)] = std::to_string(n);
            --k;
            n = 0;
        }
    }
    // If k has not moved, no run was written and the line is empty, which is shown as a single
    // "0". The labelCount test keeps back() off an empty vector.
    if (k == last && labelCount > 0)
        texts.back() = "0";
    return texts;
}

// --- building ----------------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CPicrossMinigame::GetBoardContainer() const {
    if (std::shared_ptr<CHierarchyObject> board = m_board.lock())
        return board;
    return GetSelfObject();
}

// Either fills m_tiles with exactly height x width tiles or leaves it empty; the rest of the
// building relies on that to index without checks.
bool CPicrossMinigame::BuildTiles() {
    m_tiles.clear();
    // At least two tiles each way are needed because TileSteps measures the spacing between
    // neighbours.
    if (m_boardWidth < 2 || m_boardHeight < 2 || !BoardSizeFits(m_boardWidth, m_boardHeight)) {
        LogWarning("%s: a picross board of %u x %u tiles is refused", GetName().c_str(), m_boardWidth, m_boardHeight);
        return false;
    }
    GridLines<CMinigameObject> lines = CollectGridLines<CMinigameObject>(GetBoardContainer());
    bool enough = lines.size() >= m_boardHeight;
    for (uint32_t r = 0; enough && r < m_boardHeight; ++r)
        enough = lines[r].size() >= m_boardWidth;
    if (!enough) {
        LogWarning("%s: the picross board holds fewer than %u rows of %u tiles; it stays unbuilt", GetName().c_str(),
                   m_boardHeight, m_boardWidth);
        return false;
    }
    // Everything collected is hidden first and only the tiles in use are shown again, so objects
    // beyond the configured width or height stay hidden.
    for (const auto& line : lines)
        for (const auto& object : line)
            object->SetVisible(false);
    for (uint32_t r = 0; r < m_boardHeight; ++r) {
        m_tiles.emplace_back();
        for (uint32_t c = 0; c < m_boardWidth; ++c) {
            lines[r][c]->SetVisible(true);
            m_tiles.back().push_back(std::make_shared<CPicrossTile>(lines[r][c], IsFirstTimeStarted()));
        }
    }
    return true;
}

bool CPicrossMinigame::LoadStage() {
    const std::vector<std::vector<bool>> rows = ParseStage(StageDefinition(std::clamp(m_activeStageNo, 0, 2)));
    // The whole stage is checked before any cell is written, since the second loop indexes m_tiles
    // directly. Empty rows pass even below the board, so a definition may end in a line break.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].empty() && (r >= m_boardHeight || rows[r].size() > m_boardWidth)) {
            LogWarning("%s: stage %d reaches past the %u x %u board; the board stays unbuilt", GetName().c_str(),
                       m_activeStageNo, m_boardWidth, m_boardHeight);
            return false;
        }
    }
    // Rows may be shorter than the board; tiles not reached keep the solution value they were
    // created with.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            m_tiles[r][c]->m_solution = rows[r][c];
    return true;
}

// Splits the labels by position: those left of the first tile are row clues, the rest column
// clues. It reads m_tiles[0][0], so BuildTiles must have succeeded.
bool CPicrossMinigame::BuildClueGrids() {
    m_rowClues.clear();
    m_columnClues.clear();
    Labels labels;
    CollectSubtreeOfClass<CLabel>(GetBoardContainer(), labels);
    const float firstX = m_tiles[0][0]->GetPosition().x;
    Labels rowLabels;
    Labels columnLabels;
    for (const auto& label : labels) {
        // Blanked here because clue lines beyond the board's size are never written later.
        label->SetCaption("");
        (label->GetWorldPosition().x < firstX ? rowLabels : columnLabels).push_back(label);
    }
    const std::function<float(CLabel&)> localY = [this](CLabel& label) {
        return WorldToLocal(label.GetWorldPosition(), false).y;
    };
    m_rowClues = GroupIntoLines<CLabel>(rowLabels, localY);
    m_columnClues = GroupIntoLines<CLabel>(columnLabels, localY);
    SortIntoGridOrder(m_rowClues, CGridOrderComparator(true));
    SortIntoGridOrder(m_columnClues, CGridOrderComparator(true));
    bool enough = m_rowClues.size() >= m_boardHeight;
    // Column clues are indexed line first, then column, so every line needs a label for each board
    // column. Row lines may differ in length, as each is filled by its own label count.
    for (const Labels& line : m_columnClues)
        enough = enough && line.size() >= m_boardWidth;
    if (!enough) {
        LogWarning("%s: the picross clues need %u rows of labels and %u labels in every column line; the board "
                   "stays unbuilt",
                   GetName().c_str(), m_boardHeight, m_boardWidth);
        return false;
    }
    return true;
}

void CPicrossMinigame::ComputeRowClues() {
    for (uint32_t i = 0; i < m_boardHeight; ++i) {
        std::vector<bool> line;
        for (uint32_t c = 0; c < m_boardWidth; ++c)
            line.push_back(m_tiles[i][c]->m_solution);
        const std::vector<std::string> texts = ClueTexts(line, m_rowClues[i].size());
        for (size_t k = 0; k < texts.size(); ++k)
            m_rowClues[i][k]->SetCaption(texts[k]);
    }
}

// The label lines lie across the columns, so a column has as many labels as there are lines, and
// text k goes to line k. The last line therefore takes the column's last run.
void CPicrossMinigame::ComputeColumnClues() {
    for (uint32_t c = 0; c < m_boardWidth; ++c) {
        std::vector<bool> line;
        for (uint32_t r = 0; r < m_boardHeight; ++r)
            line.push_back(m_tiles[r][c]->m_solution);
        const std::vector<std::string> texts = ClueTexts(line, m_columnClues.size());
        for (size_t k = 0; k < texts.size(); ++k)
            m_columnClues[k][c]->SetCaption(texts[k]);
    }
}

void CPicrossMinigame::HideAllTilesInstantly() {
    for (const auto& row : m_tiles)
        for (const Tile& tile : row)
            ShowTile(tile, false, true);
    ActivateAllClueDigits();
}

// Does its work once: a success sets the flag and later calls return at once. A failure leaves the
// flag unset and m_tiles empty, so play ignores the board and the next call tries again.
bool CPicrossMinigame::InitBoard() {
    if (m_boardInitialized)
        return true;
    if (!BuildTiles())
        return false;
    if (!LoadStage() || !BuildClueGrids()) {
        m_tiles.clear();
        return false;
    }
    ComputeRowClues();
    ComputeColumnClues();
    // Must come before CheckAllLines, because it lights all clue digits and would undo the ones
    // put out for finished lines.
    if (IsFirstTimeStarted())
        HideAllTilesInstantly();
    // Lines whose pattern is entirely empty are already correct on a fresh board and are locked
    // here. On a restored board this puts out the digits of lines finished earlier.
    CheckAllLines();
    m_boardInitialized = true;
    return true;
}

// --- life cycle --------------------------------------------------------------------------------------

void CPicrossMinigame::SetUpGame() {
    if (IsFirstTimeInitialized()) {
        if (std::shared_ptr<CPanel> cover = m_coverButton.lock())
            cover->ConnectTriggerOnce("OnClick", GetSelfObject(), PXF::kTilePressed);
        // Shuffling precedes the loop below because it also swaps the help images; the visible one
        // must be the image that ends up at the active index.
        ShuffleStages();
        for (int32_t i = 0; i < kStageCount; ++i)
            if (std::shared_ptr<CWidget> help = StageHelpImage(i).lock())
                help->SetVisible(i == m_activeStageNo);
    }
    if (m_initBoardOnLocEnter && !m_boardInitialized)
        InitBoard();
}

void CPicrossMinigame::StartGame() {
    InitBoard();
    // From now on SetUpGame builds the board by itself if it is not yet built, whatever the field
    // was set to.
    m_initBoardOnLocEnter = true;
}

// Finishing is polled rather than triggered by a press, because IsSolved stays false while a tile
// is animating; the last tile's scenario thus plays out first.
void CPicrossMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsActive() && !IsFinished() && IsSolved())
        Finish();
}

void CPicrossMinigame::DetachFromHierarchy() {
    m_tiles.clear();
    CBaseMinigame::DetachFromHierarchy();
}

void CPicrossMinigame::Finish() {
    if (!IsActive() || IsFinished())
        return;
    // Moves on to the next stage for the next game, wrapping from the last to 0. The check above
    // keeps a call outside an active game from skipping a stage.
    m_activeStageNo = m_activeStageNo + 1 >= kStageCount ? 0 : m_activeStageNo + 1;
    CBaseMinigame::Finish();
}

// Locks every line and sets each tile to its pattern value. It does not finish the game: Update
// does so once the scenarios started here have ended.
void CPicrossMinigame::Solve() {
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        CompleteRow(static_cast<int32_t>(i));
        for (size_t c = 0; c < m_tiles[i].size(); ++c) {
            // Columns are completed only during the first row, so each one is handled once.
            if (i == 0)
                CompleteColumn(static_cast<int32_t>(c));
            ShowTile(m_tiles[i][c], m_tiles[i][c]->m_solution, false);
        }
    }
}

void CPicrossMinigame::Reset() {
    if (!IsActive())
        return;
    for (const auto& row : m_tiles) {
        for (const Tile& tile : row) {
            ShowTile(tile, false, false);
            // State 1 is the lock; left set, the tile would answer presses with the cross instead
            // of toggling.
            if (std::shared_ptr<CMinigameObject> owner = tile->GetOwner())
                owner->SetState(1, false);
        }
    }
    ActivateAllClueDigits();
}

// --- play --------------------------------------------------------------------------------------------

CPicrossMinigame::Tile CPicrossMinigame::GetTile(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_tiles.size() ||
        static_cast<size_t>(column) >= m_tiles[static_cast<size_t>(row)].size())
        return nullptr;
    return m_tiles[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// The spacing between neighbouring tiles, or zero when there are too few to measure. Positions are
// truncated before subtracting, giving whole steps: 100.6 and 148.9 give 148 - 100 = 48.
vec2 CPicrossMinigame::TileSteps() const {
    if (m_tiles.size() < 2 || m_tiles[0].size() < 2)
        return vec2{};
    const vec2 first = m_tiles[0][0]->GetPosition();
    return vec2{std::trunc(m_tiles[0][1]->GetPosition().x) - std::trunc(first.x),
                std::trunc(m_tiles[1][0]->GetPosition().y) - std::trunc(first.y)};
}

// A tile's position counts as the near corner of its cell: with a step of 48, an offset of 100
// falls in column 2. Past the right or bottom edge the result is empty, but row and column are
// still written, and ShowCross uses them.
CPicrossMinigame::Tile CPicrossMinigame::GetTileAt(const vec2& point, int32_t& row, int32_t& column) const {
    const vec2 steps = TileSteps();
    if (steps.x == 0.0f || steps.y == 0.0f)
        return nullptr;
    const vec2 first = m_tiles[0][0]->GetPosition();
    const float dx = point.x - first.x;
    const float dy = point.y - first.y;
    // Needed before the division, as the cast truncates towards zero and an offset of -10 would
    // land in column 0. Row and column keep the caller's values here.
    if (dx < 0.0f || dy < 0.0f)
        return nullptr;
    column = static_cast<int32_t>(dx / steps.x);
    row = static_cast<int32_t>(dy / steps.y);
    return GetTile(row, column);
}

void CPicrossMinigame::TilePressed(const SEventCallInfo&, vec2 point) { PressAt(point); }

void CPicrossMinigame::PressAt(const vec2& point) {
    if (!IsActive() || m_tiles.empty())
        return;
    int32_t row = -1;
    int32_t column = -1;
    Tile tile = GetTileAt(point, row, column);
    // The cross marks a press off the board or on a locked tile. Filling a tile the pattern leaves
    // empty is not reported; it only keeps its lines from completing.
    if (!tile || tile->IsLocked())
        ShowCross(tile, row, column);
    // A tile still animating ignores the press silently, so quick repeated presses cannot start
    // overlapping scenarios on it.
    if (!tile || !tile->GetOwner() || tile->IsLocked() || tile->IsAnimating())
        return;
    ShowTile(tile, !tile->IsFilled(), false);
    CheckLines(row, column);
    FireEventActions(PXF::kOnTilePressed);
}

std::shared_ptr<CScenario> CPicrossMinigame::PlayOn(const reference_ptr<CScenario>& scenario,
                                                    const std::shared_ptr<IHierarchyObject>& object, bool instant) {
    return PlayScenarioOn(scenario.lock(), GetSelfObject(), object, instant);
}

// The filled flag changes at once, even with no scenario set, so line checks right after the call
// see the new state. The return value only tells whether a scenario was played.
bool CPicrossMinigame::ShowTile(const Tile& tile, bool show, bool instant) {
    if (!tile)
        return false;
    tile->SetFilled(show);
    const reference_ptr<CScenario>& scenario = show ? m_showTileScenario : m_hideTileScenario;
    if (!scenario.lock())
        return false;
    std::shared_ptr<CScenario> copy = PlayOn(scenario, tile->GetOwner(), instant);
    if (!copy)
        return false;
    // Instant plays are not recorded, so they never make the tile count as animating.
    if (!instant)
        tile->SetRunningScenario(copy);
    return true;
}

// Without an activate scenario the label's visibility is switched directly; DeactivateClueDigit
// mirrors this.
void CPicrossMinigame::ActivateClueDigit(const std::shared_ptr<CLabel>& label) {
    if (!label)
        return;
    if (m_digitActivateScenario.lock())
        PlayOn(m_digitActivateScenario, label, false);
    else
        label->SetVisible(true);
}

void CPicrossMinigame::DeactivateClueDigit(const std::shared_ptr<CLabel>& label) {
    if (!label)
        return;
    if (m_digitDeactivateScenario.lock())
        PlayOn(m_digitDeactivateScenario, label, false);
    else
        label->SetVisible(false);
}

void CPicrossMinigame::ActivateAllClueDigits() {
    for (const Labels& line : m_rowClues)
        for (const auto& label : line)
            ActivateClueDigit(label);
    for (const Labels& line : m_columnClues)
        for (const auto& label : line)
            ActivateClueDigit(label);
}

// Puts out the row's digits and locks its tiles without checking that they are correct; callers
// either check first or, as Solve does, want the line closed regardless.
void CPicrossMinigame::CompleteRow(int32_t row) {
    if (row < 0 || static_cast<size_t>(row) >= m_tiles.size())
        return;
    if (static_cast<size_t>(row) < m_rowClues.size())
        for (const auto& label : m_rowClues[static_cast<size_t>(row)])
            DeactivateClueDigit(label);
    for (const Tile& tile : m_tiles[static_cast<size_t>(row)])
        tile->MarkSolved(m_solvedTileColor, m_solvedDisabledTileColor);
}

void CPicrossMinigame::CompleteColumn(int32_t column) {
    if (column < 0)
        return;
    const size_t c = static_cast<size_t>(column);
    // Each line holds one label of this column, so its digits are gathered across all lines.
    for (const Labels& line : m_columnClues)
        if (c < line.size())
            DeactivateClueDigit(line[c]);
    for (const auto& row : m_tiles)
        if (c < row.size())
            row[c]->MarkSolved(m_solvedTileColor, m_solvedDisabledTileColor);
}

bool CPicrossMinigame::IsRowCorrect(size_t row) const {
    const auto& cells = m_tiles[row];
    return std::all_of(cells.begin(), cells.end(), [](const Tile& tile) { return tile->IsCorrect(); });
}

bool CPicrossMinigame::IsColumnCorrect(size_t column) const {
    return std::all_of(m_tiles.begin(), m_tiles.end(),
                       [column](const std::vector<Tile>& line) { return line[column]->IsCorrect(); });
}

// Only the pressed tile's row and column need checking, since no other line has changed. Both are
// tested, as one press can complete the two together.
void CPicrossMinigame::CheckLines(int32_t row, int32_t column) {
    if (!GetTile(row, column))
        return;
    if (IsRowCorrect(static_cast<size_t>(row)))
        CompleteRow(row);
    if (IsColumnCorrect(static_cast<size_t>(column)))
        CompleteColumn(column);
}

void CPicrossMinigame::CheckAllLines() {
    for (size_t r = 0; r < m_tiles.size(); ++r)
        if (IsRowCorrect(r))
            CompleteRow(static_cast<int32_t>(r));
    // The emptiness test guards m_tiles[0]. One row's width serves for all, as BuildTiles makes
    // them equal.
    for (size_t c = 0; !m_tiles.empty() && c < m_tiles[0].size(); ++c)
        if (IsColumnCorrect(c))
            CompleteColumn(static_cast<int32_t>(c));
}

void CPicrossMinigame::ShowCross(const Tile& tile, int32_t row, int32_t column) {
    std::shared_ptr<CWidget> cross = m_crossObject.lock();
    if (!cross)
        return;
    vec2 target;
    if (tile) {
        target = tile->GetPosition();
    } else {
        // Off the board to the left or above: no row or column was found,
        // and the cross stays where it was.
        if (row < 0 || column < 0 || m_tiles.empty())
            return;
        // Past the right or bottom edge the cross goes where a tile would be if the grid went on:
        // with the first tile at 100, a step of 48 and column 12, x is 100 + 48 * 12 = 676.
        const vec2 steps = TileSteps();
        const vec2 first = m_tiles[0][0]->GetPosition();
        target = vec2{first.x + steps.x * static_cast<float>(column), first.y + steps.y * static_cast<float>(row)};
    }
    cross->SetWorldPosition(target);
    // Fades left from an earlier press are ended first; otherwise an old fade-out could hide the
    // cross just shown.
    if (std::shared_ptr<CSimpleFader> fade = m_crossFadeIn.lock())
        fade->FinishNow();
    if (std::shared_ptr<CSimpleFader> fade = m_crossFadeOut.lock())
        fade->FinishNow();
    m_crossFadeIn = FadeObject(cross, 1, kCrossFadeSeconds, 0.0f);
    m_crossFadeOut = FadeObject(cross, 0, kCrossFadeSeconds, kCrossShowSeconds);
    cross->SetVisible(true);
    PlaySoundByName(m_errorSound);
}

bool CPicrossMinigame::IsSolved() const {
    // Without this an unbuilt board would pass the loop with no tiles to fail it, and Update would
    // finish the game at once.
    if (m_tiles.size() < m_boardHeight || m_tiles.empty())
        return false;
    for (const auto& row : m_tiles)
        for (const Tile& tile : row)
            if (!tile->IsCorrect() || tile->IsAnimating())
                return false;
    return true;
}

} // namespace Orvex
