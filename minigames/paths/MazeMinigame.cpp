/*
 * Turns the board text into a grid of cells, draws its walls as tiles and walks the figure over it
 * as a small state machine that Update drives. SetUpGame clears the old board, sweeps leftover
 * copies, parses, draws and shows the keys, in that order, because the later steps read the grid
 * the parse leaves. BoardPressed changes arrows only while idle. GoButtonPressed starts a run;
 * StepForward records each step in m_path and StepBack takes them off again. A run returns to idle
 * through ReachExit or, after the walk back, through EndRun. Cells hold weak references to their
 * key and arrow widgets, which are created and deleted through the hierarchy.
 */
#include "minigames/paths/MazeMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

namespace MazeMinigameFile {
namespace {

const char* const kOnClick = "OnClick";
const char* const kGoMethod = "GoButtonPressed";
const char* const kBoardMethod = "BoardPressed";
// The order right, down, left, up is shared with kSteps and CMazeBlock::arrowDirection; one index
// is used for all three, so they must change together.
const char* const kMoveEvents[] = {"OnCharacterMoveRight", "OnCharacterMoveDown", "OnCharacterMoveLeft",
                                   "OnCharacterMoveUp"};
const char* const kOnStop = "OnCharacterStop";
const char* const kOnStartMove = "OnCharacterStartMove";
const char* const kOnReturn = "OnCharacterReturn";
constexpr float kKeyFadeSeconds = 0.2f;
// Half of pi in radians. BoardPressed adds it once for each step of arrowDirection, which keeps
// the picture and the stored direction in line.
constexpr float kQuarterTurn = 1.5707964f;
// The unit steps of the four arrow directions; y grows downwards.
const vec2 kSteps[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};

// Exact float comparison is enough because directions are copied from kSteps or are such steps
// negated. A reversed {1, 0} becomes {-1, -0}, and since -0 equals 0 it still matches index 2.
// Anything else gives -1.
int32_t DirectionIndex(const vec2& step) {
    for (int32_t d = 0; d < 4; ++d)
        if (kSteps[d].x == step.x && kSteps[d].y == step.y)
            return d;
    return -1;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace
} // namespace MazeMinigameFile

namespace MZF = MazeMinigameFile;

ORVEX_REGISTER_CLASS(CMazeMinigame, 0) {
    using C = CMazeMinigame;
    // OnPropertyChanged compares against this name as text, so renaming the field here means
    // changing it there too.
    b.Field("Board", &C::m_board);
    b.Field("Key Pattern Object", &C::m_keyPattern);
    b.Field("Arrow Pattern Object", &C::m_arrowPattern);
    b.Field("Character", &C::m_character);
    b.Field("GO button", &C::m_goButton);
    b.Field("Character move time", &C::m_characterMoveTime);
    b.Field("Key collected sound", &C::m_keyCollectedSound);
    b.Field("Key collected particle", &C::m_keyCollectedParticle);
    b.Field("Arrow collected particle", &C::m_arrowCollectedParticle);
    b.Field("Key spawn particle", &C::m_keySpawnParticle);
    b.Field("Texture files", &C::m_textureFiles).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Arrow collected sound", &C::m_arrowCollectedSound);
    b.Field("Arrow placed sound", &C::m_arrowPlacedSound);
    b.Field("Arrow rotated sound", &C::m_arrowRotatedSound);
    b.Field("Bad move sound", &C::m_badMoveSound);
    b.Field("Key spawn sound", &C::m_keySpawnSound);
    for (const char* event : MZF::kMoveEvents)
        b.Event("Events", event);
    b.Event("Events", MZF::kOnStop);
    b.Event("Events", MZF::kOnStartMove);
    b.Event("Events", MZF::kOnReturn);
    // SetUpGame connects the clicks to these two methods by the same name constants, so a method
    // has to be registered here for its click to find it.
    b.Method(MZF::kGoMethod, &C::GoButtonPressed);
    b.Method(MZF::kBoardMethod, &C::BoardPressed);
}

CMazeMinigame::CMazeMinigame() = default;

CMazeMinigame::~CMazeMinigame() = default;

// --- the grid ------------------------------------------------------------------------------------------

float CMazeMinigame::CellWidth() const {
    // Before a board is parsed, or after one is refused, there are no columns; the zero returned
    // then avoids a division by zero and makes BoardPressed ignore clicks.
    const int32_t columns = GetColumnCount();
    return columns > 0 ? GetWidth() / static_cast<float>(columns) : 0.0f;
}

float CMazeMinigame::CellHeight() const {
    const int32_t rows = GetRowCount();
    return rows > 0 ? GetHeight() / static_cast<float>(rows) : 0.0f;
}

// Reads the text into rows of cells, pads them to an even rectangle, numbers the cells and puts
// the figure on the start. The old grid is dropped first, so a refused board leaves no grid, no
// start and no current cell, and GO then does nothing.
void CMazeMinigame::ParseBoard() {
    m_grid.clear();
    m_start.reset();
    m_current.reset();
    std::vector<std::vector<std::shared_ptr<CMazeBlock>>> rows(1);
    std::shared_ptr<CMazeBlock> start;
    std::shared_ptr<CMazeBlock> exitCell;
    uint64_t cells = 0;
    bool refused = false;
    for (size_t i = 0; i < m_board.size() && !refused; ++i) {
        const char c = m_board[i];
        // The row break is two characters of text, a backslash and an n, so both are consumed. A
        // backslash followed by something else falls through to the default case and is skipped.
        if (c == '\\' && i + 1 < m_board.size() && m_board[i + 1] == 'n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        auto cell = std::make_shared<CMazeBlock>();
        switch (c) {
        case '0':
        case ' ':
        case '.':
            break;
        case '1':
        case 'x':
        case 'X':
            cell->wall = true;
            break;
        case 'k':
        case 'K':
            cell->key = true;
            break;
        case 'c':
        case 'C':
            // With several start characters the last one wins; the earlier ones stay as empty
            // cells.
            start = cell;
            break;
        case 'f':
        case 'F':
            cell->exit = true;
            break;
        default:
            // Continues the character loop, not the switch, so an unknown character takes no
            // column and the next cell closes up to the left.
            continue;
        }
        rows.back().push_back(cell);
        // Counting while reading stops an oversized text early, before cells are made for all of
        // it.
        refused = ++cells > kMaxBoardCells;
    }
    size_t columns = 1;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    // Walls are drawn in blocks of two by two, so both sizes are made even: a widest row of 5
    // cells gives 6 columns.
    columns += columns % 2;
    // Two rows are added, plus one more when the text has an odd number: 3 text rows give 6, and 4
    // also give 6. An empty text still counts as one row and yields a grid of 2 columns by 4 rows.
    const size_t rowCount = rows.size() + 2 + (rows.size() % 2);
    // Checked again on the padded size, since short rows grow to the width of the longest one and
    // can pass the bound although the characters read did not.
    if (refused || !BoardSizeFits(static_cast<int64_t>(columns), static_cast<int64_t>(rowCount))) {
        LogWarning("Maze '%s': the board asks for more than %llu cells; no board is built", GetName().c_str(),
                   static_cast<unsigned long long>(kMaxBoardCells));
        return;
    }
    // The empty row goes in front before the cells are numbered, so the first text row becomes
    // grid row 1.
    rows.insert(rows.begin(), std::vector<std::shared_ptr<CMazeBlock>>());
    while (rows.size() < rowCount)
        rows.emplace_back();
    for (size_t r = 0; r < rows.size(); ++r) {
        while (rows[r].size() < columns)
            rows[r].push_back(std::make_shared<CMazeBlock>());
        for (size_t c = 0; c < columns; ++c) {
            rows[r][c]->column = static_cast<int32_t>(c);
            rows[r][c]->row = static_cast<int32_t>(r);
        }
    }
    // The grid has to be in place before the figure is positioned, because GetCellPosition derives
    // the cell size from the grid's row and column counts.
    m_grid = std::move(rows);
    m_start = start;
    m_current = start;
    if (std::shared_ptr<CWidget> character = m_character.lock(); character && start)
        character->SetPosition(GetCellPosition(start->column, start->row));
}

// Casting to unsigned turns a negative index into a huge one, so -1 becomes 4294967295 and a
// single comparison covers both ends. Callers rely on the null result to treat the edge of the
// board like a wall.
std::shared_ptr<CMazeBlock> CMazeMinigame::GetBlock(int32_t column, int32_t row) const {
    const auto r = static_cast<uint32_t>(row);
    const auto c = static_cast<uint32_t>(column);
    if (r >= m_grid.size() || c >= m_grid[r].size())
        return nullptr;
    return m_grid[r][c];
}

vec2 CMazeMinigame::GetCellOrigin(int32_t column, int32_t row) const {
    return vec2{static_cast<float>(column) * CellWidth(), static_cast<float>(row) * CellHeight()};
}

// With cells 40 wide, column 2 starts at 80 and its objects sit at x = 110. Keys, arrows, effects
// and the figure all use this point, so they line up.
vec2 CMazeMinigame::GetCellPosition(int32_t column, int32_t row) const {
    const vec2 origin = GetCellOrigin(column, row);
    return vec2{origin.x + 0.75f * CellWidth(), origin.y + 0.75f * CellHeight()};
}

std::shared_ptr<CMazeBlock> CMazeMinigame::GetNextBlock() const {
    if (!m_current)
        return nullptr;
    return GetBlock(m_current->column + static_cast<int32_t>(m_direction.x),
                    m_current->row + static_cast<int32_t>(m_direction.y));
}

// Counts the key marks read from the board, not the widgets, so the total stays the same while
// keys are being collected.
int32_t CMazeMinigame::CountKeys() const {
    int32_t keys = 0;
    for (const auto& row : m_grid)
        for (const auto& cell : row)
            keys += cell->key ? 1 : 0;
    return keys;
}

std::string CMazeMinigame::GetTextureName(int32_t column, int32_t row) const {
    auto wall = [&](int32_t c, int32_t r) {
        std::shared_ptr<CMazeBlock> cell = GetBlock(c, r);
        return cell && cell->wall ? 1u : 0u;
    };
    // Walls at the top left and bottom right of the block give 8 + 1 = 9. Cells outside the grid
    // count as open.
    const size_t index =
        8 * wall(column, row) + 4 * wall(column + 1, row) + 2 * wall(column, row + 1) + wall(column + 1, row + 1);
    return index < m_textureFiles.size() ? m_textureFiles[index] : std::string();
}

void CMazeMinigame::RemoveImages() {
    for (const std::weak_ptr<IGfxObject2D>& entry : m_images)
        if (std::shared_ptr<IGfxObject2D> image = entry.lock())
            RemoveGfxItem(image);
    m_images.clear();
}

// Makes one image for each block of two by two cells, after removing the previous set. It relies
// on the even sizes ParseBoard gives the grid, so that each block is complete.
void CMazeMinigame::BuildBoardImages() {
    RemoveImages();
    const float width = CellWidth();
    const float height = CellHeight();
    const uint32_t order = GetDrawOrder();
    for (int32_t r = 0; r < GetRowCount(); r += 2) {
        const auto columns = static_cast<int32_t>(m_grid[static_cast<size_t>(r)].size());
        // Six columns are visited as 4, 2, 0.
        for (int32_t c = columns - 2; c >= 0; c -= 2) {
            std::shared_ptr<IGfxObject2D> image = CreateGfxImage();
            if (!image)
                continue;
            const Matrix4 at =
                Matrix4::Translation(static_cast<float>(c) * width, static_cast<float>(r) * height, 0.0f);
            image->SetTransform(&at);
            image->SetVisible(IsVisibleInHierarchy());
            image->SetOrder(order);
            image->SetBlendMode(1);
            if (std::shared_ptr<IGfxImage2D> picture = ImageView(image)) {
                // Blocks lie 2 cells apart but the picture is 2.5 cells large, so each one reaches
                // half a cell into its right and lower neighbours.
                picture->SetSize(2.5f * width, 2.5f * height);
                picture->SetImage(GetTextureName(c, r));
            }
            m_images.push_back(image);
        }
    }
}

// --- objects on cells ----------------------------------------------------------------------------------

std::shared_ptr<CWidget> CMazeMinigame::CloneAtCell(const std::shared_ptr<CWidget>& pattern, const CMazeBlock& cell,
                                                    const std::string& kind) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!pattern || !hierarchy)
        return nullptr;
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    auto copy = std::dynamic_pointer_cast<CWidget>(hierarchy->CloneObject(pattern, self));
    if (!copy)
        return nullptr;
    // DeleteUntrackedCopies recognises copies by this prefix; the kind and cell, as in "Key_3_2",
    // only tell them apart.
    copy->SetName(std::string(kCopyPrefix) + kind + "_" + std::to_string(cell.column) + "_" + std::to_string(cell.row));
    // The move itself is the loop condition: the copy goes up among the children until MoveChildUp
    // reports that it did not move.
    while (MoveChildUp(copy)) {
    }
    copy->SetPivotInCenter(true);
    copy->SetPosition(GetCellPosition(cell.column, cell.row));
    copy->SetVisible(true);
    return copy;
}

void CMazeMinigame::PlayParticleAt(const std::shared_ptr<CParticleEffect2D>& effect, const CMazeBlock& cell) {
    std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(effect, GetSelfObject());
    if (!copy)
        return;
    copy->SetName(std::string(kCopyPrefix) + "Effect");
    while (MoveChildUp(copy)) {
    }
    copy->SetPosition(GetCellPosition(cell.column, cell.row));
    // Looping is switched off so that the effect comes to an end and auto-delete can take the copy
    // away; nothing here keeps a reference to it.
    copy->SetLooped(false);
    copy->SetAutoDelete(true);
    copy->Play();
}

void CMazeMinigame::RemoveArrow(CMazeBlock& cell, bool sound) {
    std::shared_ptr<CWidget> arrow = cell.arrowObject.lock();
    // The reference is dropped before the early return, so the cell counts as free even when the
    // widget had already gone.
    cell.arrowObject.reset();
    if (!arrow)
        return;
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(arrow->GetHierarchy()))
        hierarchy->DeleteObject(arrow);
    PlayParticleAt(m_arrowCollectedParticle.lock(), cell);
    if (sound)
        PlaySoundByName(m_arrowCollectedSound);
}

void CMazeMinigame::RemoveKey(CMazeBlock& cell, bool sound) {
    std::shared_ptr<CWidget> key = cell.keyObject.lock();
    cell.keyObject.reset();
    if (!key)
        return;
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(key->GetHierarchy()))
        hierarchy->DeleteObject(key);
    PlayParticleAt(m_arrowCollectedParticle.lock(), cell);
    if (sound)
        PlaySoundByName(m_arrowCollectedSound);
}

void CMazeMinigame::RemoveAllArrows() {
    for (const auto& row : m_grid)
        for (const auto& cell : row)
            RemoveArrow(*cell, false);
}

void CMazeMinigame::RemoveAllKeys() {
    for (const auto& row : m_grid)
        for (const auto& cell : row)
            RemoveKey(*cell, false);
}

// Brings every marked key back into view: a visible one is left alone, a hidden one is faded in
// again, and a missing one is cloned from the pattern. In an edited hierarchy it makes no copies.
void CMazeMinigame::ShowKeys() {
    std::shared_ptr<CWidget> pattern = m_keyPattern.lock();
    if (IsHierarchyEdited() || !pattern)
        return;
    for (const auto& row : m_grid)
        for (const auto& cell : row) {
            if (!cell->key)
                continue;
            std::shared_ptr<CWidget> key = cell->keyObject.lock();
            if (key && key->IsVisibleInHierarchy())
                continue;
            if (key) {
                key->FadeIn(MZF::kKeyFadeSeconds);
            } else if ((key = CloneAtCell(pattern, *cell, "Key"))) {
                cell->keyObject = key;
                key->FadeIn(MZF::kKeyFadeSeconds);
            }
            PlayParticleAt(m_keySpawnParticle.lock(), *cell);
            PlaySoundByName(m_keySpawnSound);
        }
}

// The widget is faded out rather than deleted and the cell keeps its reference, so ShowKeys can
// bring the same widget back after a failed run. The visibility test keeps a key that is already
// gone from being counted twice.
void CMazeMinigame::CollectKey(CMazeBlock& cell) {
    std::shared_ptr<CWidget> key = cell.keyObject.lock();
    if (!key || !key->IsVisibleInHierarchy())
        return;
    key->FadeOut(MZF::kKeyFadeSeconds);
    ++m_keysPicked;
    PlayParticleAt(m_keyCollectedParticle.lock(), cell);
    PlaySoundByName(m_keyCollectedSound);
}

// Deletes children that carry the copy prefix but belong to no cell. When SetUpGame calls it,
// ClearBoard has just emptied the cells' references, so every prefixed child goes, effect copies
// included.
void CMazeMinigame::DeleteUntrackedCopies() {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!hierarchy)
        return;
    std::vector<std::shared_ptr<IHierarchyObject>> tracked;
    for (const auto& row : m_grid)
        for (const auto& cell : row) {
            if (std::shared_ptr<CWidget> key = cell->keyObject.lock())
                tracked.push_back(key);
            if (std::shared_ptr<CWidget> arrow = cell->arrowObject.lock())
                tracked.push_back(arrow);
        }
    // Collected first and deleted afterwards, so that the child indices do not shift during the
    // search.
    std::vector<std::shared_ptr<IHierarchyObject>> stale;
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = GetChild(i);
        if (child && MZF::StartsWith(child->GetName(), kCopyPrefix) &&
            std::find(tracked.begin(), tracked.end(), child) == tracked.end())
            stale.push_back(child);
    }
    for (const std::shared_ptr<IHierarchyObject>& child : stale)
        hierarchy->DeleteObject(child);
}

// --- play --------------------------------------------------------------------------------------------

void CMazeMinigame::BoardPressed(const vec2& position) {
    if (!IsActive() || m_runState != kIdle)
        return;
    const float width = CellWidth();
    const float height = CellHeight();
    if (width <= 0.0f || height <= 0.0f)
        return;
    const vec2 local = WorldToLocal(position, true);
    // The cast below rounds towards zero, so without this test a click at -0.5 cells would land in
    // column 0.
    if (local.x < 0.0f || local.y < 0.0f)
        return;
    std::shared_ptr<CMazeBlock> cell =
        GetBlock(static_cast<int32_t>(local.x / width), static_cast<int32_t>(local.y / height));
    std::shared_ptr<CWidget> pattern = m_arrowPattern.lock();
    // Walls and the exit take no arrow; the start cell and key cells do.
    if (!cell || !pattern || cell->wall || cell->exit)
        return;
    std::shared_ptr<CWidget> arrow = cell->arrowObject.lock();
    if (arrow) {
        PlaySoundByName(m_arrowRotatedSound);
    } else {
        arrow = CloneAtCell(pattern, *cell, "Arrow");
        if (!arrow)
            return;
        cell->arrowObject = arrow;
        // The pattern's own rotation is taken as pointing right. The loop below then turns the
        // arrow at least once, so a new arrow tries down first and right last.
        cell->arrowDirection = 0;
        PlaySoundByName(m_arrowPlacedSound);
    }
    // Turns until the arrow points at a cell the figure can enter. An arrow pointing right with a
    // wall below and an open cell to the left turns twice and ends at 2. If all four sides are
    // closed, the fourth turn brings it back to where it began.
    for (int tries = 0; tries < 4; ++tries) {
        arrow->SetRotation(arrow->GetRotation() + MZF::kQuarterTurn);
        cell->arrowDirection = (cell->arrowDirection + 1) % 4;
        const vec2 step = MZF::kSteps[cell->arrowDirection];
        std::shared_ptr<CMazeBlock> next =
            GetBlock(cell->column + static_cast<int32_t>(step.x), cell->row + static_cast<int32_t>(step.y));
        if (next && !next->wall)
            break;
    }
}

void CMazeMinigame::GoButtonPressed() {
    // A board without a start cell has nobody to send off.
    if (!IsActive() || m_runState != kIdle || !m_current)
        return;
    // Only the state is prepared here; the first step is taken by a later Update.
    m_runState = kForward;
    m_direction = vec2{1.0f, 0.0f};
    m_keysPicked = 0;
    m_path.clear();
    FireEventActions(MZF::kOnStartMove);
}

// The move is held weakly, so one that no longer exists counts as finished.
bool CMazeMinigame::IsCharacterMoving() const {
    std::shared_ptr<CForwarder> move = m_move.lock();
    return move && !move->IsFinished();
}

void CMazeMinigame::FireMoveEvent(const vec2& direction) {
    const int32_t d = MZF::DirectionIndex(direction);
    if (d >= 0)
        FireEventActions(MZF::kMoveEvents[d]);
}

// The target becomes the current cell as soon as the move starts, not when the figure arrives. The
// step methods therefore wait for IsCharacterMoving to turn false before they act on m_current.
void CMazeMinigame::MoveCharacterTo(const std::shared_ptr<CMazeBlock>& next, float seconds) {
    std::shared_ptr<CWidget> character = m_character.lock();
    if (!character)
        return;
    m_move = MoveObject(character, GetCellPosition(next->column, next->row), seconds);
    m_current = next;
}

// Handles one arrival: the exit is tested first, then the arrow sets the direction, then the key
// is taken, and only then is the next cell looked up. An arrow on the start cell therefore
// replaces the initial direction, and a key in a dead end is still collected.
void CMazeMinigame::StepForward() {
    if (IsCharacterMoving() || !m_character.lock() || !m_current)
        return;
    if (m_current->exit) {
        ReachExit();
        return;
    }
    if (m_current->arrowObject.lock()) {
        m_direction = MZF::kSteps[m_current->arrowDirection & 3];
        RemoveArrow(*m_current, true);
    }
    CollectKey(*m_current);
    std::shared_ptr<CMazeBlock> next = GetNextBlock();
    // Only the state changes here; the walk back begins with a later Update.
    if (!next || next->wall) {
        m_runState = kBack;
        FireEventActions(MZF::kOnReturn);
        PlaySoundByName(m_badMoveSound);
        return;
    }
    MoveCharacterTo(next, m_characterMoveTime);
    // The step is stored after any turn, so m_path holds the moves really made and StepBack can
    // reverse them one by one.
    m_path.push_back(m_direction);
    FireMoveEvent(m_direction);
}

void CMazeMinigame::ReachExit() {
    // With 3 keys on the board and 2 picked up the figure is sent back. A board without keys
    // compares 0 with 0 and finishes.
    if (m_keysPicked < CountKeys()) {
        m_runState = kBack;
        FireEventActions(MZF::kOnReturn);
        return;
    }
    m_runState = kIdle;
    Finish();
}

// Takes the last step off m_path and walks it in reverse, ignoring arrows and keys on the way.
// When the path is empty the figure is on its start cell again and the run ends.
void CMazeMinigame::StepBack() {
    if (IsCharacterMoving())
        return;
    if (m_path.empty()) {
        EndRun();
        return;
    }
    if (!m_character.lock())
        return;
    const vec2 last = m_path.back();
    m_direction = vec2{-last.x, -last.y};
    std::shared_ptr<CMazeBlock> next = GetNextBlock();
    if (!next) {
        EndRun();
        return;
    }
    // Half the time per cell: the default of 0.25 seconds becomes 0.125.
    MoveCharacterTo(next, m_characterMoveTime * 0.5f);
    m_path.pop_back();
    FireMoveEvent(m_direction);
}

// The state becomes idle before the stop event fires, so actions on that event already find a
// board that accepts clicks. The count of picked keys is left as it is until the next GO.
void CMazeMinigame::EndRun() {
    RemoveAllArrows();
    ShowKeys();
    m_runState = kIdle;
    FireEventActions(MZF::kOnStop);
}

// --- framework ---------------------------------------------------------------------------------------

void CMazeMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || IsFinished() || IsHierarchyEdited())
        return;
    // At most one step is started per update, and a change of state takes effect on the next one.
    if (m_runState == kForward)
        StepForward();
    else if (m_runState == kBack)
        StepBack();
}

void CMazeMinigame::OnEnter() {
    SetUpGame();
    CBaseMinigame::OnEnter();
}

void CMazeMinigame::OnLeave() {
    ClearBoard();
    CBaseMinigame::OnLeave();
}

void CMazeMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // In the game the set-up waits for OnEnter; in the editor it runs here, so the board shows
    // while it is being edited.
    if (IsHierarchyEdited())
        SetUpGame();
}

void CMazeMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    // Width and height matter as well as the text, because the cell size, and with it every image
    // and position, is derived from them.
    if (name == "Board" || name == "Width" || name == "Height")
        SetUpGame();
}

void CMazeMinigame::SetUpGame() {
    // Must run while the old grid still exists, since the arrows and keys to delete are found
    // through its cells.
    ClearBoard();
    DeleteUntrackedCopies();
    ParseBoard();
    BuildBoardImages();
    ShowKeys();
    // An edited hierarchy gets the walls and the figure's position, but no click handling.
    if (IsHierarchyEdited())
        return;
    const std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (std::shared_ptr<CWidget> go = m_goButton.lock())
        go->ConnectTriggerOnce(MZF::kOnClick, self, MZF::kGoMethod);
    ConnectTriggerOnce(MZF::kOnClick, self, MZF::kBoardMethod);
}

void CMazeMinigame::Reset() { ClearBoard(); }

void CMazeMinigame::ClearBoard() {
    // The running move is ended first; otherwise it could go on moving the figure after it has
    // been put back on its start cell.
    if (std::shared_ptr<CForwarder> move = m_move.lock())
        move->FinishNow();
    RemoveAllArrows();
    RemoveAllKeys();
    m_runState = kIdle;
    // An interrupted run is not walked back later: the figure starts again
    // from its start cell.
    m_path.clear();
    // The start is held weakly, so with no grid left this gives null and the figure stays where it
    // is.
    m_current = m_start.lock();
    m_direction = vec2{1.0f, 0.0f};
    if (std::shared_ptr<CWidget> character = m_character.lock(); character && m_current)
        character->SetPosition(GetCellPosition(m_current->column, m_current->row));
}

// Removes the images, which ClearBoard leaves alone, and drops the grid before the base class
// detaches.
void CMazeMinigame::DetachFromHierarchy() {
    RemoveImages();
    m_grid.clear();
    m_current.reset();
    m_path.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
