/*
 * Runs a match-three board inside a hidden-object round: it builds the grid of tiles, finds
 * groups, spreads explosions, refills tiles with falling gems, places pick items and ends the
 * round. Clicks and explosions settle their set of pieces first and then give each a Destroy delay
 * by its distance. OnObjectDestroyed passes a destroyed piece on to the power-ups, the item
 * generator and the ghost flights. PrepareBoard sets up a new board and OnLoaded takes over a
 * saved one; both build the grid before collecting the parts that depend on it. FindTile positions
 * carry the column in x and the row in y, negative for no tile.
 */
#include "minigames/match/MatchManyMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOInventory.h"
#include "gui/widgets/Widget.h"
#include "effects/ParticleEffect2D.h"
#include "effects/PhysicsObject2D.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/match/MatchManyPieces.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Orvex {

ORVEX_REGISTER_CLASS(CMatchManyMinigame, 0) {
    using C = CMatchManyMinigame;
    const char* const group = C::kTilesGeneration;
    b.Field("Columns count", &C::m_columnsCount).Group(group);
    b.Field("Rows count", &C::m_rowsCount).Group(group);
    b.Field("Tile size", &C::m_tileSize).Group(group);
    // OnPropertyChanged compares against this same constant, so the registered name and the
    // trigger for generating tiles cannot drift apart.
    b.Field(C::kGenerateTiles, &C::m_generateTiles).Group(group);
    b.Field("Generation texture", &C::m_generationTexture)
        .Group(group)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Gem templates", &C::m_gemTemplatesRoot);
    b.Field("Garbage", &C::m_garbage);
    b.Field("Obstacles", &C::m_obstacles);
    b.Field("HO item template", &C::m_hoItemTemplate);
    b.Field("HOitem create scenario", &C::m_itemCreateScenario);
    b.Field("Activate scenario", &C::m_activateScenarioHere);
    b.Field("Deactivate scenario", &C::m_deactivateScenarioHere);
    b.Field("Win scenario", &C::m_winScenarioHere);
    b.Field("Disable barricades", &C::m_disableBarricades);
    b.Field("Ghost texture", &C::m_ghostTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("loaded_from_save", &C::m_loadedFromSaveHere).Flags(FIELDFLAG_MARKED);
    b.Field("is_paused", &C::m_isPaused).Flags(FIELDFLAG_MARKED);
    b.Field("Destroy sound interval", &C::m_destroySoundInterval);
    b.Field("Minigame destroy time", &C::m_destroyTime);
    b.Field("Destroy gems at end", &C::m_destroyGemsAtEnd);
    b.Field("Hint screen", &C::m_hintScreenHere);
    b.Field("Max HO pick items", &C::m_maxPickItems);
    b.Method("PerformTransformation", &C::PerformTransformation);
}

CMatchManyMinigame::CMatchManyMinigame() = default;

CMatchManyMinigame::~CMatchManyMinigame() = default;

// --- what the round and the pieces ask -----------------------------------------------------------

bool CMatchManyMinigame::IsInHoMode() const {
    if (m_isPaused)
        return true;
    // A playing scenario counts as HO mode even when the game is not paused, so callers treat the
    // board as busy until the transition or win show is over.
    for (const reference_ptr<CScenario>* scenario :
         {&m_activateScenarioHere, &m_deactivateScenarioHere, &m_winScenarioHere})
        if (std::shared_ptr<CScenario> playing = scenario->lock(); playing && playing->IsPlaying())
            return true;
    return false;
}

bool CMatchManyMinigame::IsWinScenarioPlaying() const {
    std::shared_ptr<CScenario> win = m_winScenarioHere.lock();
    return win && win->IsPlaying();
}

// Switches between the paused and the playing state; a repeated request returns early, so a
// scenario is not started twice for one change. After a resume IsInHoMode stays true until the
// activate scenario has ended.
void CMatchManyMinigame::SetHoMode(bool pause) {
    if (pause == m_isPaused)
        return;
    // Held until the method returns, so this object outlives whatever the scenarios or the
    // visibility change set off.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // Set before any scenario or widget is touched, so code they trigger already reads the new
    // state.
    m_isPaused = pause;
    std::shared_ptr<CWidget> parent = SceneCast<CWidget>(GetParent());
    if (pause) {
        // With a deactivate scenario the parent is not hidden here, since hiding it at once would
        // take the scenario's show off the screen.
        if (std::shared_ptr<CScenario> deactivate = m_deactivateScenarioHere.lock())
            deactivate->Play();
        else if (parent)
            parent->SetVisible(false);
        return;
    }
    // The parent has to be visible before the activate scenario plays, as the pause may have
    // hidden it.
    if (parent)
        parent->SetVisible(true);
    if (std::shared_ptr<CScenario> activate = m_activateScenarioHere.lock())
        activate->Play();
}

// Ends play once the round's items are found. With a win scenario and a last found item,
// m_finished stays unset here, and Update calls FinishRound after the scenario. Otherwise
// m_finished is set at once, which keeps Update from making that call.
void CMatchManyMinigame::OnRoundItemsFound() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    std::shared_ptr<CScenario> win = m_winScenarioHere.lock();
    if (win && m_lastFoundItem) {
        win->Play();
        if (m_destroyGemsAtEnd)
            DestroyAllPieces(m_destroyTime);
    } else {
        m_finished = true;
    }
    Finish();
    m_finishPending = true;
}

bool CMatchManyMinigame::IsHintScreenShown() {
    std::shared_ptr<CWidget> screen = m_hintScreenHere.lock();
    return screen && screen->IsVisibleInHierarchy();
}

// Works as a toggle: a second call hides the screen again. Without a hint screen it does nothing.
void CMatchManyMinigame::ShowHint() {
    if (std::shared_ptr<CWidget> screen = m_hintScreenHere.lock())
        screen->SetVisible(!IsHintScreenShown());
}

std::shared_ptr<CHierarchyObject> CMatchManyMinigame::GetGarbage() const { return m_garbage.lock(); }

void CMatchManyMinigame::NotifyObjectSettled() {
    // Both loops hold references into m_grid, so no OnBoardSettled may rebuild or clear the grid.
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr)
                piece->OnBoardSettled();
}

// Handles one destroyed piece: the power-ups count it, a sound may play, the item generator may
// gain from it and a ghost may fly off. An empty object is ignored.
void CMatchManyMinigame::OnObjectDestroyed(const std::shared_ptr<CMMObject>& object) {
    if (!object)
        return;
    for (const std::shared_ptr<CMMPowerExplosion>& powerUp : m_powerUps)
        powerUp->CountDestroyedObject(object);
    // Limits the sounds of a burst: m_elapsed is the time since the last one, so of several pieces
    // destroyed in the same frame only the first is heard. A piece without a sound does not
    // restart the interval.
    if (m_elapsed > m_destroySoundInterval && !object->m_destroySound.empty()) {
        PlaySoundByName(object->m_destroySound);
        m_elapsed = 0.0f;
    }
    // Counting above reaches each power-up, while this asks whether at least one accepts the
    // piece. The item generator gets only pieces that none of them accepts.
    const bool claimed =
        std::any_of(m_powerUps.begin(), m_powerUps.end(),
                    [&](const std::shared_ptr<CMMPowerExplosion>& powerUp) { return powerUp->AcceptsObject(object); });
    if (!claimed && m_itemGenerator)
        m_itemGenerator->AddOne(object);
    if (object->GetGhostTarget() && !IsWinScenarioPlaying())
        SpawnGhost(object);
}

// Takes a hidden ghost from the pool and sends it from the piece to its target, or to the garbage
// object when the piece names none. Returns empty when the pool has run dry, so the pool's size
// caps how many ghosts fly at once.
std::shared_ptr<CMMGhost> CMatchManyMinigame::SpawnGhost(const std::shared_ptr<CMMObject>& piece) {
    if (!piece || m_ghostPool.empty())
        return nullptr;
    std::shared_ptr<CHierarchyObject2D> destination = piece->GetGhostTarget();
    if (!destination)
        destination = SceneCast<CHierarchyObject2D>(GetGarbage());
    if (!destination)
        return nullptr;
    std::shared_ptr<CMMGhost> ghost = m_ghostPool.back().lock();
    // Popped before the test, so a reference whose ghost is gone leaves the pool instead of
    // blocking the ones beneath it.
    m_ghostPool.pop_back();
    if (!ghost)
        return nullptr;
    ghost->SetVisible(true);
    ghost->SetTexture(piece->m_ghostTexture);
    ghost->SizeToImage();
    ghost->StartFlight(piece->GetWorldPosition(), destination->GetWorldPosition(), kGhostFlight);
    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        if (ghost->GetParent() != destination)
            hierarchy->MoveObject(ghost, destination, false);
    ghost->m_minigame.Reset();
    return ghost;
}

// Counterpart of SpawnGhost: the ghost becomes available again and goes back under the garbage
// object. There OnLoaded finds it when it refills the pool, and ClearBoard deletes it with the
// other children.
void CMatchManyMinigame::OnGhostArrived(const std::shared_ptr<CMMGhost>& ghost) {
    if (!ghost)
        return;
    m_ghostPool.emplace_back(ghost);
    std::shared_ptr<CHierarchyObject> garbage = GetGarbage();
    if (garbage && ghost->GetParent() != garbage)
        if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->MoveObject(ghost, garbage, false);
}

// --- explosions --------------------------------------------------------------------------------------

void CMatchManyMinigame::ExplodeObjects(int32_t type, const std::shared_ptr<CMMObject>& centre, int32_t size,
                                        bool excludeCentre) {
    // An empty centre, or one without a place on the grid, ends here, so the lines below may index
    // m_grid with its row.
    std::shared_ptr<CMMTile> tile = centre ? centre->GetTile() : nullptr;
    const vec2 place = FindTile(tile);
    if (place.x < 0.0f || place.y < 0.0f)
        return;
    const int r = static_cast<int>(place.y);
    const int c = static_cast<int>(place.x);
    const int rows = static_cast<int>(m_grid.size());
    const int columns = static_cast<int>(m_grid[static_cast<size_t>(r)].size());
    std::vector<std::shared_ptr<CMMObject>> pieces;
    // Cells off the board and tiles without a piece are skipped, so the shapes below need no range
    // checks of their own. Pieces are only listed here, which fixes the set before the first
    // Destroy runs.
    const auto take = [&](int row, int column) {
        if (std::shared_ptr<CMMTile> at = TileAt(row, column))
            if (std::shared_ptr<CMMObject> piece = at->GetCurrentGem())
                pieces.push_back(piece);
    };
    switch (type) {
    // A size of 1 covers the centre and its eight neighbours, a size of 0 just the centre. On a
    // board of 8 rows and 6 columns a size of 100 is cut to a reach of 8.
    case Rectangle: {
        // A size beyond the board reaches no further than the board.
        const int reach = std::min(size, std::max(rows, columns));
        for (int column = c - reach; column <= c + reach; ++column)
            for (int row = r - reach; row <= r + reach; ++row)
                take(row, column);
        break;
    }
    // Both arms leave the centre out and it is added once at the end; otherwise it would be
    // listed, and destroyed, twice.
    case Cross:
        for (int column = 0; column < columns; ++column)
            if (column != c)
                take(r, column);
        for (int row = 0; row < rows; ++row)
            if (row != r)
                take(row, c);
        take(r, c);
        break;
    // Fixes the column and runs through the rows, so it takes each piece in the centre's column;
    // Vertical fixes the row instead.
    case Horizontal:
        for (int row = 0; row < rows; ++row)
            take(row, c);
        break;
    case Vertical:
        for (int column = 0; column < columns; ++column)
            take(r, column);
        break;
    default:
        take(r, c);
        break;
    }
    const vec2 from = centre->GetWorldPosition();
    // The delay grows with the distance, so the blast runs outwards: the centre goes with no
    // delay, and a piece 30 pixels across and 40 down waits 50 times kExplosionDelayPerPixel.
    for (const std::shared_ptr<CMMObject>& piece : pieces) {
        if (excludeCentre && piece->GetId() == centre->GetId())
            continue;
        const vec2 at = piece->GetWorldPosition();
        piece->Destroy(std::sqrt((at.x - from.x) * (at.x - from.x) + (at.y - from.y) * (at.y - from.y)) *
                       kExplosionDelayPerPixel);
    }
}

// Measures to tiles but passes over those without a piece, so a result is sure to hold one. Of two
// equally near tiles the first in row order wins, and a board without pieces gives an empty
// result.
std::shared_ptr<CMMTile> CMatchManyMinigame::FindNearestTile(const vec2& point) const {
    std::shared_ptr<CMMTile> nearest;
    float best = std::numeric_limits<float>::max();
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row) {
            if (!tile || !tile->GetCurrentGem())
                continue;
            const vec2 at = tile->GetWorldPosition();
            const float distance = std::sqrt((at.x - point.x) * (at.x - point.x) + (at.y - point.y) * (at.y - point.y));
            if (distance < best) {
                best = distance;
                nearest = tile;
            }
        }
    return nearest;
}

// Turns a free point into a board explosion by moving it to the nearest occupied tile. That tile's
// piece is destroyed too; false means the board held no piece at all.
bool CMatchManyMinigame::ExplodeAt(int32_t type, const vec2& point, int32_t size) {
    std::shared_ptr<CMMTile> tile = FindNearestTile(point);
    if (!tile)
        return false;
    ExplodeObjects(type, tile->GetCurrentGem(), size, false);
    return true;
}

// The search goes by tile positions but the answer is the piece's own, which can differ while it
// is on its way into the tile. On false, found is left untouched.
bool CMatchManyMinigame::FindNearestObjectPosition(const vec2& point, vec2& found) const {
    std::shared_ptr<CMMTile> tile = FindNearestTile(point);
    std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr;
    if (!piece)
        return false;
    found = piece->GetWorldPosition();
    return true;
}

// Remembers the object after the first search and searches again only when the reference no longer
// resolves. Only direct children are looked at, and the exact class name is required, so an object
// of a derived class is passed over.
std::shared_ptr<CPhysicsObject2D> CMatchManyMinigame::FindPhysicsObject() {
    if (std::shared_ptr<CPhysicsObject2D> held = m_physicsObject.lock())
        return held;
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = GetChild(i);
        std::shared_ptr<CPhysicsObject2D> physics = SceneCast<CPhysicsObject2D>(child);
        if (physics && physics->GetClassName() == "CPhysicsObject2D") {
            m_physicsObject = physics;
            return physics;
        }
    }
    return nullptr;
}

void CMatchManyMinigame::ShakeBoard(float power) {
    std::shared_ptr<CPhysicsObject2D> physics = FindPhysicsObject();
    if (!physics)
        return;
    // A random direction over the full circle; since cosine and sine give a unit vector, the force
    // has the strength of power whichever way it points.
    const float angle = Random01() * 6.2831855f;
    physics->ApplyForce(vec2{std::cos(angle) * power, std::sin(angle) * power});
}

// Turns a third of the gems at rest, rounded down, into one randomly chosen kind: ten candidates
// give three changes, two give none. The item generator's fill is reset either way, provided there
// are gem templates.
void CMatchManyMinigame::PerformTransformation() {
    std::vector<std::shared_ptr<CMMGem>> candidates;
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row) {
            std::shared_ptr<CMMGem> gem = SceneCast<CMMGem>(tile ? tile->GetCurrentGem() : nullptr);
            if (!gem)
                continue;
            const int32_t state = gem->GetState();
            // Gems about to go, on the move or already changing are left out, so a transformation
            // does not cut into another state.
            if (state != CMMObject::Delayed && state != CMMObject::Detaching && state != CMMObject::Falling &&
                state != CMMObject::Transforming)
                candidates.push_back(gem);
        }
    if (m_gemTemplates.empty())
        return;
    const std::shared_ptr<CMMGem> kind = m_gemTemplates[RandomIndex(m_gemTemplates.size())];
    // The count is fixed before the loop shrinks the list. Removing each chosen gem keeps it from
    // being drawn twice, and a count above zero means the list never runs empty under RandomIndex.
    for (size_t k = candidates.size() / 3; k > 0; --k) {
        const size_t i = RandomIndex(candidates.size());
        candidates[i]->StartTransform(kind);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_itemGenerator)
        m_itemGenerator->ResetFill();
}

// Destroys pieces and shields from the bottom of the board upwards, spread over totalTime. With
// heights from 100 to 500 and a time of 2, a piece at 400 has a share of 0.75 and goes after 0.5,
// while the topmost waits the full 2.
void CMatchManyMinigame::DestroyAllPieces(float totalTime) {
    std::vector<std::shared_ptr<CMMObject>> pieces;
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row) {
            if (!tile)
                continue;
            if (std::shared_ptr<CMMObject> piece = tile->GetCurrentGem())
                pieces.push_back(piece);
            if (std::shared_ptr<CMMShield> shield = tile->GetCurrentShield())
                pieces.push_back(shield);
        }
    int top = 65535;
    int bottom = 0;
    for (const std::shared_ptr<CMMObject>& piece : pieces) {
        const int y = static_cast<int>(piece->GetWorldPosition().y);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Pieces all of one height are all the lowest: they go at once.
    const float span = static_cast<float>(bottom - top);
    for (const std::shared_ptr<CMMObject>& piece : pieces) {
        const float share = span > 0.0f ? (piece->GetWorldPosition().y - static_cast<float>(top)) / span : 1.0f;
        piece->Destroy((1.0f - share) * totalTime);
    }
}

// --- play rules ------------------------------------------------------------------------------------

size_t CMatchManyMinigame::RandomIndex(size_t count) {
    // The limit catches a draw that comes out at the full count: 1.0 with five entries gives 5 and
    // is cut to 4. The count must be at least 1, as there is no valid index into an empty list.
    return std::min(count - 1, static_cast<size_t>(Random01() * static_cast<float>(count)));
}

// Empty both for a place off the board and for a gap in the grid, so callers may ask for
// neighbours without checking the edges. Each row is checked against its own length, since rows
// need not be equally long.
std::shared_ptr<CMMTile> CMatchManyMinigame::TileAt(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_grid.size() ||
        static_cast<size_t>(column) >= m_grid[static_cast<size_t>(row)].size())
        return nullptr;
    return m_grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

namespace {

// These pieces are swept up by a neighbouring group whatever its kind, but do not carry it
// further.
bool IsSpecialPiece(const CMMObject& piece) {
    const std::string& name = piece.GetClassName();
    return name == "CMMObstacle" || name == "CMMExplosiveItem" || name == "CMMHOPickItem";
}

bool Listed(const std::vector<std::shared_ptr<CMMObject>>& group, const std::shared_ptr<CMMObject>& piece) {
    return std::find(group.begin(), group.end(), piece) != group.end();
}

} // namespace

// Adds to group the pieces connected with piece through neighbours whose template has the id kind.
// The list is not cleared first, and a piece already in it ends the call at once.
void CMatchManyMinigame::FloodGroup(const PositionGrid<CMMTile>& grid, std::vector<std::shared_ptr<CMMObject>>& group,
                                    const std::shared_ptr<CMMObject>& piece, int row, int column,
                                    const LORQ_GUID& kind) {
    // Depth first in the order up, left, down, right, as a recursion would
    // visit, on a stack of its own (a board-sized group never runs deep on
    // the call stack). Each cell holds one piece, so a mark per cell tells
    // whether its piece is listed already.
    if (grid.empty() || !piece || Listed(group, piece))
        return;
    const int rows = static_cast<int>(grid.size());
    size_t widest = 0;
    for (const std::vector<std::shared_ptr<CMMTile>>& line : grid)
        widest = std::max(widest, line.size());
    const int stride = static_cast<int>(widest);
    // Rows can differ in length, so the widest one sets the stride and gives each cell its own
    // mark: with a stride of 8, row 2 and column 3 use mark 19.
    std::vector<uint8_t> seen(static_cast<size_t>(rows) * widest, 0);
    // Lists the candidate if it belongs to the group and returns whether the flood goes on from
    // it. The cell is marked even when the piece is refused, so it is examined once however many
    // neighbours lead to it.
    const auto joins = [&](const std::shared_ptr<CMMObject>& candidate, int r, int c) {
        if (r >= 0 && c >= 0 && r < rows && c < stride) {
            uint8_t& mark = seen[static_cast<size_t>(r * stride + c)];
            if (mark)
                return false;
            mark = 1;
        }
        // Listed without its kind being tested, but returning false stops the flood here: a
        // matching gem behind an obstacle joins only if another path reaches it.
        if (IsSpecialPiece(*candidate)) {
            group.push_back(candidate);
            return false;
        }
        // Two pieces are of one kind when they were made from the same template. A piece without a
        // template never matches, not even when kind is the null id.
        std::shared_ptr<CMMObject> source = candidate->GetTemplate();
        if (!source || source->GetId() != kind)
            return false;
        group.push_back(candidate);
        return true;
    };
    if (!joins(piece, row, column))
        return;
    struct SVisit {
        int row;
        int column;
        int next; // the next neighbour to try: 0 up, 1 left, 2 down, 3 right
    };
    std::vector<SVisit> stack{{row, column, 0}};
    while (!stack.empty()) {
        SVisit& at = stack.back();
        if (at.next > 3) {
            stack.pop_back();
            continue;
        }
        // The direction is advanced and the place copied before anything is pushed, because
        // push_back may move the stack's storage and leave the reference at dangling.
        const int direction = at.next++;
        int r = at.row;
        int c = at.column;
        const int lastColumn = r >= 0 && r < rows ? static_cast<int>(grid[static_cast<size_t>(r)].size()) - 1 : -1;
        if (direction == 0 && r > 0)
            --r;
        else if (direction == 1 && c > 0)
            --c;
        else if (direction == 2 && r < rows - 1)
            ++r;
        else if (direction == 3 && c < lastColumn)
            ++c;
        else
            continue;
        // The row just entered may be shorter than the one left, so the column is checked again
        // before the tile is read.
        if (r < 0 || r >= rows || c < 0 || static_cast<size_t>(c) >= grid[static_cast<size_t>(r)].size() ||
            seen[static_cast<size_t>(r * stride + c)])
            continue;
        const std::shared_ptr<CMMTile>& tile = grid[static_cast<size_t>(r)][static_cast<size_t>(c)];
        std::shared_ptr<CMMObject> next = tile ? tile->GetCurrentGem() : nullptr;
        if (next && joins(next, r, c))
            stack.push_back(SVisit{r, c, 0});
    }
}

// Floods from the gem's own tile and appends to group. A gem that has no tile on the grid, or no
// template, adds nothing.
void CMatchManyMinigame::CollectGroup(const std::shared_ptr<CMMGem>& gem,
                                      std::vector<std::shared_ptr<CMMObject>>& group) const {
    std::shared_ptr<CMMTile> tile = gem ? gem->GetTile() : nullptr;
    const vec2 place = FindTile(tile);
    if (place.x < 0.0f || place.y < 0.0f)
        return;
    std::shared_ptr<CMMObject> source = gem->GetTemplate();
    FloodGroup(m_grid, group, gem, static_cast<int>(place.y), static_cast<int>(place.x),
               source ? source->GetId() : GetNullObjectId());
}

// Destroys the group around the clicked gem if it holds at least three gems; special pieces caught
// in it go too but do not count towards the three.
void CMatchManyMinigame::OnGemClicked(const std::shared_ptr<CMMGem>& gem) {
    std::vector<std::shared_ptr<CMMObject>> group;
    CollectGroup(gem, group);
    const auto gems = std::count_if(group.begin(), group.end(), [](const std::shared_ptr<CMMObject>& piece) {
        return piece->GetClassName() == "CMMGem";
    });
    // An empty gem gives an empty group and leaves here as well, so gem can be used below without
    // a test.
    if (gems < 3)
        return;
    const vec2 from = gem->GetWorldPosition();
    for (const std::shared_ptr<CMMObject>& piece : group) {
        const vec2 at = piece->GetWorldPosition();
        const float distance = std::sqrt((at.x - from.x) * (at.x - from.x) + (at.y - from.y) * (at.y - from.y));
        // The clicked gem goes first and the others follow by distance, so the group vanishes
        // outwards from the click.
        piece->Destroy(distance * kDestroyDelayPerPixel);
    }
}

namespace {

// The class name in full: pieces of classes made from it do not count.
bool HoldsPickItem(const CMMTile& tile) {
    std::shared_ptr<CMMObject> piece = tile.GetCurrentGem();
    return piece && piece->GetClassName() == "CMMHOPickItem";
}

} // namespace

// Finds the piece that fills the given tile: a new gem at the top of a column, otherwise one
// handed over from straight above or, failing that, diagonally from above. Empty means that
// nothing can come in for now.
std::shared_ptr<CMMObject> CMatchManyMinigame::SpawnGemForTile(const std::shared_ptr<CMMTile>& tile) {
    const vec2 place = FindTile(tile);
    if (place.x < 0.0f || place.y < 0.0f)
        return nullptr;
    const int row = static_cast<int>(place.y);
    const int column = static_cast<int>(place.x);
    // A drop target makes new gems only with no tile above it, either in the top row or under a
    // gap in the grid; with a tile above, it is fed like any other.
    if (tile->IsGemDropTarget() && (row == 0 || !TileAt(row - 1, column))) {
        if (m_gemTemplates.empty())
            return nullptr;
        const std::shared_ptr<CMMGem>& source = m_gemTemplates[RandomIndex(m_gemTemplates.size())];
        std::shared_ptr<CMMGem> gem = CloneTemplate<CMMGem>(tile, source);
        if (!gem)
            return nullptr;
        tile->SetUpCopy(*gem, *source);
        // The position is relative to the tile, so the gem starts one tile height above it and
        // falls in: for a tile 64 high that is (0, -64).
        gem->SetPosition(vec2{0.0f, -tile->GetHeight()});
        gem->SetState(CMMObject::Falling);
        gem->StartIdle();
        return gem;
    }
    // The gem handed over from the tile, made to fall; empty when it stays.
    const auto fallFrom = [&](const std::shared_ptr<CMMTile>& from) -> std::shared_ptr<CMMObject> {
        std::shared_ptr<CMMGem> gem = from->HandOverGem(tile);
        if (gem)
            gem->SetState(CMMObject::Falling);
        return gem;
    };
    std::shared_ptr<CMMTile> above = TileAt(row - 1, column);
    if (std::shared_ptr<CMMObject> piece = above ? above->GetCurrentGem() : nullptr) {
        if (SceneCast<CMMGem>(piece))
            return fallFrom(above);
        // A pick item keeps its place and lets nothing fall through it: the
        // tile under it takes a gem that slides in from above-left or
        // above-right, as under an empty tile, or it would stay a hole until
        // the pick item goes. Other pieces (obstacles) wall the tile off.
        if (!HoldsPickItem(*above))
            return nullptr;
    }
    // For a tile at row 3, column 2, the gem above-left is at row 2, column 1, and the tile
    // beneath that gem at row 3, column 1. If that one is empty the gem is left to drop straight
    // into it rather than slide across.
    const auto holdsNothing = [](const std::shared_ptr<CMMTile>& side) { return side && !side->GetCurrentGem(); };
    // A gem above-left settles the outcome, even when it has to stay; above-right is tried only
    // when there is none.
    if (std::shared_ptr<CMMTile> aboveLeft = TileAt(row - 1, column - 1);
        aboveLeft && SceneCast<CMMGem>(aboveLeft->GetCurrentGem()))
        return holdsNothing(TileAt(row, column - 1)) ? nullptr : fallFrom(aboveLeft);
    if (std::shared_ptr<CMMTile> aboveRight = TileAt(row - 1, column + 1);
        aboveRight && SceneCast<CMMGem>(aboveRight->GetCurrentGem()))
        return holdsNothing(TileAt(row, column + 1)) ? nullptr : fallFrom(aboveRight);
    return nullptr;
}

// --- pick items --------------------------------------------------------------------------------------

int32_t CMatchManyMinigame::CountFreeOrPickItemTiles() const {
    // The list holds no empty pointers, because CollectBoardParts puts only existing tiles in it;
    // the other loops over it rely on that too.
    return static_cast<int32_t>(
        std::count_if(m_generationPoints.begin(), m_generationPoints.end(), [](const std::shared_ptr<CMMTile>& point) {
            return !point->GetCurrentGem() || HoldsPickItem(*point);
        }));
}

int32_t CMatchManyMinigame::GetRemainingHOItemCount() const {
    std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive();
    std::shared_ptr<CHOInstance> round = inventory ? inventory->GetCurrentRound() : nullptr;
    return round ? round->GetItemsLeft() : 0;
}

bool CMatchManyMinigame::CanAddHOPickItem() const {
    // A limit below 1 means no limit. ChooseHOPickItemTile applies the same rule and has to change
    // with this one.
    if (m_maxPickItems < 1)
        return true;
    const auto holding = std::count_if(m_generationPoints.begin(), m_generationPoints.end(),
                                       [](const std::shared_ptr<CMMTile>& point) { return HoldsPickItem(*point); });
    return holding < m_maxPickItems;
}

// Surrounds a tile with obstacles, up to eight in the middle of the board and three in a corner.
// Nothing is cleared unless the tile is on the grid and the obstacles root exists.
void CMatchManyMinigame::SpawnBarricades(const std::shared_ptr<CMMTile>& tile) {
    if (m_disableBarricades)
        return;
    const vec2 place = FindTile(tile);
    std::shared_ptr<CHierarchyObject> obstacles = m_obstacles.lock();
    if (place.x < 0.0f || place.y < 0.0f || !obstacles)
        return;
    const int row = static_cast<int>(place.y);
    const int column = static_cast<int>(place.x);
    // Column by column, each from the row above to the row below; playing
    // cells only; obstacles already there stay.
    std::vector<std::shared_ptr<CMMTile>> candidates;
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r) {
            std::shared_ptr<CMMTile> around = r == row && c == column ? nullptr : TileAt(r, c);
            if (!around || around->HasNoGem())
                continue;
            std::shared_ptr<CMMObject> piece = around->GetCurrentGem();
            if (!piece || piece->GetClassName() != "CMMObstacle")
                candidates.push_back(around);
        }
    // Cleared without a show or a count: a pick item among them finds nothing.
    for (const std::shared_ptr<CMMTile>& around : candidates)
        around->Clear();
    std::shared_ptr<CMMObstacle> obstacle;
    // The first child of the obstacle class serves as the template for all the tiles around.
    for (int i = 0; i < obstacles->GetChildCount() && !obstacle; ++i)
        obstacle = SceneCast<CMMObstacle>(obstacles->GetChild(i));
    if (!obstacle)
        return;
    for (const std::shared_ptr<CMMTile>& around : candidates)
        around->PlaceObstacle(obstacle);
}

// Picks a generation point for the next pick item and creates it, either at once or after the
// create scenario. The points last created on and last picked up from are kept as fallbacks, so
// items do not keep appearing in the same place.
void CMatchManyMinigame::ChooseHOPickItemTile() {
    if (!m_hoItemTemplate.lock())
        return;
    std::shared_ptr<CMMTile> lastCreated = m_lastCreatedPickTile.lock();
    std::shared_ptr<CMMTile> lastPickedUp = m_lastPickUpTile.lock();
    std::shared_ptr<CMMTile> firstFallback;
    std::shared_ptr<CMMTile> secondFallback;
    std::vector<std::shared_ptr<CMMTile>> candidates;
    int32_t holding = 0;
    for (const std::shared_ptr<CMMTile>& point : m_generationPoints) {
        if (HoldsPickItem(*point))
            ++holding;
        else if (point == lastCreated)
            firstFallback = point;
        else if (point == lastPickedUp)
            secondFallback = point;
        else
            candidates.push_back(point);
    }
    if (m_maxPickItems >= 1 && holding >= m_maxPickItems)
        return;
    // With points A (last created on), B (last picked up from) and C, the choice is C while it is
    // free. Once C holds a pick item it falls to A, and to B only when A holds one too.
    std::shared_ptr<CMMTile> chosen = !candidates.empty() ? candidates[RandomIndex(candidates.size())]
                                      : firstFallback     ? firstFallback
                                                          : secondFallback;
    if (!chosen)
        return;
    m_pickItemTile = chosen;
    std::shared_ptr<CScenario> create = m_itemCreateScenario.lock();
    if (!create) {
        CreateHOPickItem();
        return;
    }
    // The item itself waits for Update, which creates it when the scenario has stopped. Until then
    // m_pickItemTile remembers the place.
    m_pickItemDue = true;
    const vec2 at = chosen->GetWorldPosition();
    // Moves what the scenario's tracks animate to the chosen tile before playing, so that the show
    // takes place where the item will appear.
    for (int i = 0; i < create->GetChildCount(); ++i)
        if (std::shared_ptr<CTrack> track = SceneCast<CTrack>(create->GetChild(i)))
            if (std::shared_ptr<CHierarchyObject2D> animated = SceneCast<CHierarchyObject2D>(track->GetTarget()))
                animated->SetWorldPosition(at);
    create->Play();
}

void CMatchManyMinigame::CreateHOPickItem() {
    std::shared_ptr<CMMTile> tile = m_pickItemTile.lock();
    if (!tile)
        return;
    // The tile has to be emptied first, because PlaceObjectInTile refuses a tile that still holds
    // a piece.
    if (std::shared_ptr<CMMObject> piece = tile->GetCurrentGem())
        piece->DestroyNow();
    if (std::shared_ptr<CMMShield> shield = tile->GetCurrentShield())
        shield->DestroyNow();
    PlaceObjectInTile(tile, m_hoItemTemplate.lock(), false);
    m_lastCreatedPickTile = tile;
}

void CMatchManyMinigame::CreateInitialHOPickItems() {
    for (const std::shared_ptr<CMMTile>& point : m_generationPoints)
        if (point->m_pickItemAtStart) {
            // Cleared for the same reason as in CreateHOPickItem, so a marked point may have been
            // filled with an ordinary gem beforehand.
            point->Clear();
            PlaceObjectInTile(point, m_hoItemTemplate.lock(), true);
        }
}

// Puts a copy of source into an empty tile. An occupied tile is left as it is, so callers that
// want to replace a piece have to clear it away first.
void CMatchManyMinigame::PlaceObjectInTile(const std::shared_ptr<CMMTile>& tile,
                                           const std::shared_ptr<CMMObject>& source, bool barricades) {
    if (!tile || tile->GetCurrentGem() || !source)
        return;
    std::shared_ptr<CMMObject> copy = CloneTemplate<CMMObject>(tile, source);
    tile->SetCurrentGem(copy);
    if (!copy)
        return;
    tile->SetUpCopy(*copy, *source);
    // Looked up by name on the source, because a plain CMMObject need not have this property;
    // without it the text stays empty and no effect is made.
    std::shared_ptr<IProperty> effectProperty = source->FindProperty("Barricade particle effect", "");
    std::string effectText;
    if (effectProperty)
        effectProperty->GetString(effectText);
    if (!effectText.empty())
        if (std::shared_ptr<CParticleEffect2D> effect = reference_ptr<CParticleEffect2D>(effectText).lock())
            if (std::shared_ptr<CParticleEffect2D> own = InstantiateParticleEffect(effect, copy)) {
                // The id makes the name unique, since several copies of one effect can lie side by
                // side under the garbage object, where ClearBoard deletes them.
                own->SetName(own->GetName() + GuidToString(own->GetId()));
                if (std::shared_ptr<CHierarchyObject> garbage = GetGarbage())
                    if (std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
                        hierarchy->MoveObject(own, garbage, false);
            }
    if (barricades)
        if (std::shared_ptr<CMMHOPickItem> pickItem = SceneCast<CMMHOPickItem>(copy))
            pickItem->SpawnBarricadesNow();
}

// --- life cycle ------------------------------------------------------------------------------------

void CMatchManyMinigame::OnLoaded() {
    // The base's first-load marks are its own fields; this game keeps its
    // own, so the base's stay at their defaults.
    CBaseMinigame::OnLoaded();
    // While the level is being edited no play state is set up: no templates, grid or ghosts.
    if (IsHierarchyEdited())
        return;
    if (std::shared_ptr<CHierarchyObject> root = m_gemTemplatesRoot.lock())
        CollectSubtreeOfClass<CMMGem>(root, m_gemTemplates);
    // On a first load the game only marks itself as loaded and starts out paused; grid, parts and
    // ghosts are left to PrepareBoard. With the mark already set, the board is taken over as it
    // stands.
    if (!m_loadedFromSaveHere) {
        m_loadedFromSaveHere = true;
        m_isPaused = true;
        return;
    }
    BuildGrid();
    // A piece at rest stands at its tile's middle; one saved elsewhere (a
    // board whose pieces could once be carried off) goes back there.
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (std::shared_ptr<CMMObject> piece = tile ? tile->GetCurrentGem() : nullptr)
                if (piece->GetState() == CMMObject::Idle && piece->GetParent() == tile)
                    piece->SetPosition(vec2{});
    // Reads m_grid for the generation points, so it has to come after BuildGrid.
    CollectBoardParts();
    m_boardActive = true;
    // The pool holds only references, so it is filled again from the ghosts found beneath the
    // garbage object instead of creating new ones.
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock()) {
        m_ghostPool.clear();
        std::vector<std::shared_ptr<CMMGhost>> ghosts;
        CollectSubtreeOfClass<CMMGhost>(garbage, ghosts);
        for (const std::shared_ptr<CMMGhost>& ghost : ghosts)
            m_ghostPool.emplace_back(ghost);
    }
}

// Gathers the generation points from the grid and the power-ups and item generator from the game's
// subtree. Should there be several generators, the first one found is used.
void CMatchManyMinigame::CollectBoardParts() {
    m_generationPoints.clear();
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->m_isGenerationPoint)
                m_generationPoints.push_back(tile);
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    CollectSubtreeOfClass<CMMPowerExplosion>(self, m_powerUps);
    std::vector<std::shared_ptr<CMMHOItemGenerator>> generators;
    CollectSubtreeOfClass<CMMHOItemGenerator>(self, generators);
    if (!generators.empty())
        m_itemGenerator = generators.front();
}

void CMatchManyMinigame::PrepareBoard() {
    BuildGrid();
    CollectBoardParts();
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock()) {
        m_ghostPool.clear();
        // One ghost is made per piece on the board at this moment, so a full board of 8 by 8 gets
        // 64. They start out hidden, and SpawnGhost shows them as needed.
        size_t pieces = 0;
        for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
            for (const std::shared_ptr<CMMTile>& tile : row)
                if (tile && tile->GetCurrentGem())
                    ++pieces;
        for (size_t i = 0; i < pieces; ++i) {
            std::shared_ptr<CMMGhost> ghost =
                SceneCast<CMMGhost>(garbage->CreateChild("ghost_" + std::to_string(i), "CMMGhost"));
            if (!ghost)
                continue;
            ghost->SetBlendMode(2);
            ghost->SetVisible(false);
            m_ghostPool.emplace_back(ghost);
        }
    }
    // Comes after CollectBoardParts, since it walks the generation points collected there.
    CreateInitialHOPickItems();
    m_boardActive = true;
}

// Empties the tiles, the power-up and generator state and the garbage object, but leaves the grid
// itself in place.
void CMatchManyMinigame::ClearBoard() {
    for (const std::vector<std::shared_ptr<CMMTile>>& row : m_grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (tile && tile->GetChildCount() > 0)
                tile->Clear();
    // Reset has to run while the lists are still filled; they are dropped only afterwards.
    for (const std::shared_ptr<CMMPowerExplosion>& powerUp : m_powerUps)
        powerUp->Reset();
    if (m_itemGenerator)
        m_itemGenerator->ResetFill();
    m_powerUps.clear();
    m_itemGenerator.reset();
    // The children are deleted from last to first, so a deletion does not shift the index of those
    // still to come.
    if (std::shared_ptr<CHierarchyObject> garbage = m_garbage.lock())
        if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(garbage->GetHierarchy()))
            for (int i = garbage->GetChildCount() - 1; i >= 0; --i)
                if (std::shared_ptr<IHierarchyObject> child = garbage->GetChild(i))
                    hierarchy->DeleteObject(child);
    m_boardActive = false;
}

void CMatchManyMinigame::Finish() {
    CHOMinigame::Finish();
    ClearBoard();
}

void CMatchManyMinigame::Update(float timeStep) {
    CHOMinigame::Update(timeStep);
    m_elapsed += timeStep;
    // Also goes ahead when the scenario no longer exists, so a chosen item is not lost. The flag
    // is cleared before the item is made, so each choice creates one item.
    if (m_pickItemDue) {
        std::shared_ptr<CScenario> create = m_itemCreateScenario.lock();
        if (!create || !create->IsPlaying()) {
            m_pickItemDue = false;
            CreateHOPickItem();
        }
    }
    // Waits until the game is not paused and no scenario of its own is playing, then finishes the
    // round. m_finished makes this happen once; it is set even without an active inventory, so the
    // test is not repeated in later updates.
    if (m_finishPending && !IsInHoMode() && !m_finished) {
        if (!IsWinScenarioPlaying()) {
            if (std::shared_ptr<CHOInventory> inventory = CHOInventory::GetActive())
                inventory->FinishRound(true);
            m_finished = true;
            m_finishPending = false;
        }
    }
}

void CMatchManyMinigame::DetachFromHierarchy() {
    CHOMinigame::DetachFromHierarchy();
    // These members hold shared pointers, which would keep the tiles and parts alive after the
    // game has left its hierarchy.
    m_grid.clear();
    m_generationPoints.clear();
    m_powerUps.clear();
    m_itemGenerator.reset();
}

// Makes the flag act as a push button while the level is being edited: setting it generates the
// tiles and then clears it again. Changes to other properties, or during play, do nothing here.
void CMatchManyMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHOMinigame::OnPropertyChanged(property);
    if (!property || !IsHierarchyEdited() || property->GetName() != kGenerateTiles || !m_generateTiles)
        return;
    GenerateTiles();
    // Cleared through the property where possible, so the change goes the same way as an edit.
    // Should that call this method again, the flag is already false and the call ends at the test
    // above.
    if (std::shared_ptr<IProperty> generate = FindProperty(kGenerateTiles, ""))
        generate->SetBool(false);
    else
        m_generateTiles = false;
}

// --- the board ---------------------------------------------------------------------------------------

void CMatchManyMinigame::BuildGrid() { m_grid = BuildPositionGrid<CMMTile>(*this, kPositionGridTolerance); }

void CMatchManyMinigame::GenerateTiles() {
    // Checked before anything is created, so counts that make no valid board leave the hierarchy
    // as it was.
    if (!BoardSizeFits(m_columnsCount, m_rowsCount)) {
        LogWarning("Match-three \"%s\": %d rows of %d tiles are no board (at most %llu tiles); none generated",
                   GetName().c_str(), static_cast<int>(m_rowsCount), static_cast<int>(m_columnsCount),
                   static_cast<unsigned long long>(kMaxBoardCells));
        return;
    }
    std::shared_ptr<IHierarchyObject> tiles = FindChild(kTilesGroup);
    if (!tiles)
        tiles = CreateChild(kTilesGroup, "CWidget");
    if (!tiles)
        return;
    for (int32_t r = 0; r < m_rowsCount; ++r)
        for (int32_t c = 0; c < m_columnsCount; ++c) {
            char name[40];
            // The row comes first: tile_2_5 is row 2, column 5. Even two numbers of eleven
            // characters each fit in the buffer.
            std::snprintf(name, sizeof name, "tile_%d_%d", static_cast<int>(r), static_cast<int>(c));
            std::shared_ptr<CMMTile> tile = SceneCast<CMMTile>(tiles->CreateChild(name, "CMMTile"));
            if (!tile)
                continue;
            // The column gives x and the row gives y, so with a tile size of 64 the tile at row 2,
            // column 3 stands at (192, 128), relative to the group.
            tile->SetPosition(vec2{static_cast<float>(c) * m_tileSize, static_cast<float>(r) * m_tileSize});
            tile->SetWidth(m_tileSize);
            tile->SetHeight(m_tileSize);
            tile->SetTexture(m_generationTexture);
        }
}

} // namespace Orvex
