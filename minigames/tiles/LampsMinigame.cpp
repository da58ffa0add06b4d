/*
 * Drives a puzzle in which lanterns placed on a grid light their own tile and the tiles in
 * straight lines from it. Lanterns pass their drag and grab events to the mini-game, which takes
 * them up with LiftLantern and settles them with DropLantern; both keep the tiles' occupied flags
 * and light counts in step. StartGame clones the lanterns and pairs them with the pictures in the
 * compartment, while OnLoaded rebuilds grid, lists and light from the registered fields.
 * UpdateLight finishes the game when no open tile is dark; after Solve, timers in Update do it
 * instead.
 */
#include "minigames/tiles/LampsMinigame.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/GridLines.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <string>

namespace Orvex {

ORVEX_REGISTER_CLASS(CLampsTile, 0) {
    using C = CLampsTile;
    b.Field("Is solution", &C::m_isSolution);
    b.Field("Is initially occupied", &C::m_isInitiallyOccupied);
    b.Field("Is disabled", &C::m_isDisabled);
    b.Field("Is occupied", &C::m_isOccupied).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CLampsLantern, 0) {
    using C = CLampsLantern;
    b.Field("Light On", &C::m_lightOn);
    b.Field("Light Off", &C::m_lightOff);
    // OnLoaded uses this flag and the cell below to put a lantern back on the board.
    b.Field("on_map", &C::m_onMap).Flags(FIELDFLAG_MARKED);
    b.Field("arrx", &C::m_arrX).Flags(FIELDFLAG_MARKED);
    b.Field("arry", &C::m_arrY).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CLampsMinigame, 0) {
    using C = CLampsMinigame;
    b.Field("Tiles Parent", &C::m_tilesParent);
    b.Field("Lanterns Parent", &C::m_lanternsParent);
    b.Field("Lanterns Template", &C::m_lanternsTemplate);
    b.Field("Lantern Compartment", &C::m_lanternCompartment);
    b.Field("Tile Width", &C::m_tileWidth);
    b.Field("Tile Height", &C::m_tileHeight);
    b.Field("Solve animation duration", &C::m_solveAnimationDuration);
    b.Field("Use grab", &C::m_useGrab);
    // Two parallel lists that carry m_pairing over to OnLoaded: WritePairing fills them and
    // ReadPairing joins them again.
    b.Field("temp1", &C::m_temp1).Flags(FIELDFLAG_MARKED);
    b.Field("temp2", &C::m_temp2).Flags(FIELDFLAG_MARKED);
}

// --- lanterns --------------------------------------------------------------------------------------

std::shared_ptr<CLampsMinigame> CLampsLantern::GetMinigame() {
    // The stored link is asked first, because lanterns are created under "Lanterns Parent", which
    // need not be the game itself. A parent is remembered only when it is the game.
    if (std::shared_ptr<CLampsMinigame> linked = m_minigame.lock())
        return linked;
    std::shared_ptr<CLampsMinigame> parent = SceneCast<CLampsMinigame>(GetParent());
    if (parent)
        m_minigame = parent;
    return parent;
}

void CLampsLantern::SetLit(bool on) {
    std::shared_ptr<CLampsMinigame> game = GetMinigame();
    // A known game lets the scenarios play only while it is active and not restoring, so OnLoaded
    // can handle lanterns without replaying their light. When no game is found the scenario plays.
    if (game && (!game->IsActive() || game->IsRestoring()))
        return;
    if (std::shared_ptr<CScenario> scenario = (on ? m_lightOn : m_lightOff).lock())
        scenario->PlayForward();
}

// Fixes the lantern to a cell and returns the cell it had before. The tile is not touched: the
// caller marks it occupied and adds the light, as DropLantern does.
std::pair<int32_t, int32_t> CLampsLantern::PlaceOnBoard(const vec2& position, int32_t column, int32_t row) {
    const std::pair<int32_t, int32_t> previous{m_arrX, m_arrY};
    SetHomePosition(position.x, position.y);
    m_arrX = column;
    m_arrY = row;
    SetPosition(m_home);
    SetLit(true);
    m_onMap = true;
    return previous;
}

// The lantern turns transparent instead of hidden, so it stays over its picture, ready for the
// next drag. The home used here is the one LiftLantern noted at the picture.
void CLampsLantern::ReturnToCompartment() {
    SetLit(false);
    SetPosition(m_home);
    SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
    m_onMap = false;
}

void CLampsLantern::DoDragStart(SDragGestureEventInfo& record) {
    CLorq* root = GetEngineRoot();
    // Set before the base call, which is handed the record. Without a root or porting manager the
    // record keeps the offset it came with.
    if (std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr)
        record.offset = porting->GetDragOffset();
    CMinigameObject::DoDragStart(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternDragStart(SceneCast<CLampsLantern>(GetSelfObject()));
}

void CLampsLantern::DoDragEnd(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragEnd(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternDragEnd();
}

void CLampsLantern::DoDragCancel(SDragGestureEventInfo& record) {
    CMinigameObject::DoDragCancel(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternDragCancel();
}

// Both gesture kinds are passed on to the game; StartGesture lets through only the one chosen by
// "Use grab".
void CLampsLantern::DoGrabStart(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabStart(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternGrabStart(SceneCast<CLampsLantern>(GetSelfObject()));
}

void CLampsLantern::DoGrabEnd(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabEnd(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternGrabEnd();
}

void CLampsLantern::DoGrabCancel(SGrabGestureEventInfo& record) {
    CMinigameObject::DoGrabCancel(record);
    if (std::shared_ptr<CLampsMinigame> game = GetMinigame())
        game->OnLanternGrabCancel();
}

// --- board ------------------------------------------------------------------------------------------

CLampsMinigame::CLampsMinigame() = default;

CLampsMinigame::~CLampsMinigame() = default;

// StartGame and the rebuilding in OnLoaded need all four references and are skipped when one is
// lost.
bool CLampsMinigame::ContainersResolve() const {
    return m_lanternCompartment.lock() && m_lanternsParent.lock() && m_tilesParent.lock() && m_lanternsTemplate.lock();
}

void CLampsMinigame::BuildTileGrid() { m_tiles = CollectGridLines<CLampsTile>(m_tilesParent.lock()); }

// The order found here numbers the lanterns: picture i belongs to pairing entry i.
void CLampsMinigame::CollectPictures() {
    m_pictures.clear();
    FindObjectsOfClass<CWidget>(m_pictures, m_lanternCompartment.lock());
}

void CLampsMinigame::CollectLanterns() {
    m_lanterns.clear();
    FindObjectsOfClass<CLampsLantern>(m_lanterns, m_lanternsParent.lock());
}

// Takes the row first, as m_tiles is indexed, while IsFreeCell and UpdateLight take the column
// first. A cell off the board gives null.
std::shared_ptr<CLampsTile> CLampsMinigame::GetTile(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_tiles.size())
        return nullptr;
    const auto& line = m_tiles[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < line.size() ? line[static_cast<size_t>(column)] : nullptr;
}

bool CLampsMinigame::IsFreeCell(int32_t column, int32_t row) const {
    std::shared_ptr<CLampsTile> tile = GetTile(row, column);
    return tile && !tile->m_isDisabled && !tile->m_isOccupied;
}

// Tiles sit at multiples of the tile size, so adding a half before the cast picks the nearest one.
// With tiles 80 wide, x = 130 gives 1.625 + 0.5 = 2.125, column 2, and x = 110 gives 1.875, column
// 1. A size of zero or less counts as 1, which avoids a division by zero.
std::pair<int32_t, int32_t> CLampsMinigame::CellOf(CLampsLantern& lantern) const {
    const vec2 position = lantern.GetPosition();
    const float width = m_tileWidth > 0 ? static_cast<float>(m_tileWidth) : 1.0f;
    const float height = m_tileHeight > 0 ? static_cast<float>(m_tileHeight) : 1.0f;
    const float column = position.x / width + 0.5f;
    const float row = position.y / height + 0.5f;
    // A position that is no number, or far off the board, is on no cell.
    if (!CellFloatFits(column, lantern.GetName(), "Position") || !CellFloatFits(row, lantern.GetName(), "Position"))
        return {-1, -1};
    return {static_cast<int32_t>(column), static_cast<int32_t>(row)};
}

// Takes any index, so a -1 from FindPairing or FindLanternIndex can be passed straight in and
// gives no picture.
std::shared_ptr<CWidget> CLampsMinigame::Picture(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_pictures.size())
        return nullptr;
    return m_pictures[static_cast<size_t>(index)];
}

// The count and the collected list have different sources, so the smaller one bounds the loops of
// the solve animation.
size_t CLampsMinigame::TakingPart() const { return std::min<size_t>(m_lanternCount, m_lanterns.size()); }

// Entries stand in StartGame's order, those with pictures first and the start lanterns after them.
// A start lantern's index therefore lies past the last picture.
int32_t CLampsMinigame::FindPairing(const CLampsLantern& lantern) const {
    const size_t bound = std::min<size_t>(m_lanternCount, m_pairing.size());
    for (size_t i = 0; i < bound; ++i)
        if (m_pairing[i].second == lantern.GetId())
            return static_cast<int32_t>(i);
    return -1;
}

// Narrows FindPairing to lanterns that have a picture; the others give -1.
int32_t CLampsMinigame::FindLanternIndex(const Lantern& lantern) const {
    if (!lantern)
        return -1;
    const int32_t index = FindPairing(*lantern);
    return index >= 0 && static_cast<size_t>(index) < m_pictures.size() ? index : -1;
}

void CLampsMinigame::WritePairing() {
    m_temp1.clear();
    m_temp2.clear();
    for (const auto& [picture, lantern] : m_pairing) {
        m_temp1.emplace_back(picture);
        m_temp2.emplace_back(lantern);
    }
}

void CLampsMinigame::ReadPairing() {
    m_pairing.clear();
    // The shorter list decides, so an entry without its partner is dropped.
    const size_t count = std::min(m_temp1.size(), m_temp2.size());
    for (size_t j = 0; j < count; ++j)
        m_pairing.emplace_back(m_temp1[j].GetGuid(), m_temp2[j].GetGuid());
}

// --- light ------------------------------------------------------------------------------------------

void CLampsMinigame::UpdateLight(int32_t column, int32_t row, bool add) {
    // A count is kept because beams overlap: a tile lit by two lanterns stays visible when one is
    // lifted and goes dark when the count comes down to 0.
    const auto touch = [add](CLampsTile& tile) {
        if (add) {
            ++tile.m_lightCount;
            tile.SetVisible(true);
        } else if (--tile.m_lightCount == 0) {
            tile.SetVisible(false);
        }
    };
    std::shared_ptr<CLampsTile> own = GetTile(row, column);
    if (own)
        touch(*own);
    const int32_t walks[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& walk : walks) {
        // Starts one step away, since the lantern's own tile is already counted, and ends at the
        // board's edge or a disabled tile; other lanterns do not stop it. In a row of 5 with
        // column 3 disabled, a lantern in column 1 lights columns 0, 1 and 2. Light has to be
        // removed from the cell it was added at, or the counts no longer match.
        for (int32_t c = column + walk[0], r = row + walk[1];; c += walk[0], r += walk[1]) {
            std::shared_ptr<CLampsTile> tile = GetTile(r, c);
            if (!tile || tile->m_isDisabled)
                break;
            touch(*tile);
        }
    }
    // Only added light can complete the board, so removing it skips the test.
    if (add && AreAllTilesLit() && !m_solving)
        Finish();
}

bool CLampsMinigame::AreAllTilesLit() const {
    for (const auto& line : m_tiles)
        for (const auto& tile : line)
            if (!tile->m_isDisabled && tile->m_lightCount == 0)
                return false;
    return true;
}

// --- lanterns on the board ----------------------------------------------------------------------------

CLampsMinigame::Lantern CLampsMinigame::CreateLantern(int32_t index, int32_t column, int32_t row) {
    // Column and row of -1 ask for a lantern in the compartment, other values for one on that
    // cell. The caller gets null when a reference, the hierarchy or the clone is missing.
    std::shared_ptr<CHierarchyObject> parent = m_lanternsParent.lock();
    std::shared_ptr<CHierarchyObject> source = m_lanternsTemplate.lock();
    std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (!parent || !source || !hierarchy)
        return nullptr;
    Lantern lantern = SceneCast<CLampsLantern>(hierarchy->CloneObject(source, parent));
    if (!lantern)
        return nullptr;
    const bool compartment = column == -1 && row == -1;
    // The letter keeps the two kinds apart, as both are numbered from 0.
    lantern->SetName(lantern->GetName() + (compartment ? "A" : "I") + std::to_string(index));
    if (compartment) {
        lantern->SetLit(false);
        lantern->SetPosition(lantern->GetHomePosition());
        lantern->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        lantern->m_onMap = false;
        if (std::shared_ptr<CWidget> picture = Picture(index))
            lantern->SetWorldPosition(picture->GetWorldPosition());
        // Noted after the move to the picture, so that home is the picture's place.
        lantern->SetHomePosition(lantern->GetPosition().x, lantern->GetPosition().y);
    } else {
        // The reverse of CellOf: with tiles 80 by 80, column 2 and row 1 give (160, 80).
        lantern->SetPosition(vec2{static_cast<float>(m_tileWidth) * static_cast<float>(column),
                                  static_cast<float>(m_tileHeight) * static_cast<float>(row)});
        PlaceLantern(lantern);
        if (std::shared_ptr<CLampsTile> tile = GetTile(row, column))
            tile->m_isOccupied = true;
    }
    lantern->SetVisible(true);
    lantern->SetForceColor(true);
    // Exactly one gesture kind is switched on, matching the test in StartGesture.
    lantern->SetAllowDrag(!m_useGrab);
    lantern->SetAllowGrab(m_useGrab);
    lantern->SetHandHover();
    lantern->SetHideCursorOnGrab(true);
    // The gesture handlers reach the game through this link.
    lantern->SetMinigame(SceneCast<CLampsMinigame>(GetSelfObject()));
    return lantern;
}

// Puts a lantern into the player's hand: its picture gives way to the lantern itself, which
// LiftLantern makes opaque again.
void CLampsMinigame::BeginMove(const Lantern& lantern) {
    if (!lantern)
        return;
    if (!lantern->m_onMap) {
        if (std::shared_ptr<CWidget> picture = Picture(FindPairing(*lantern)))
            picture->SetVisible(false);
    }
    while (lantern->MoveDown()) {
    }
    LiftLantern(lantern);
}

// Takes a lantern off its cell, or brings it to its picture, but leaves m_onMap and the stored
// cell alone. DropLantern needs both to send the lantern back after a failed drop.
void CLampsMinigame::LiftLantern(const Lantern& lantern) {
    if (!lantern)
        return;
    const auto [column, row] = CellOf(*lantern);
    if (lantern->m_onMap) {
        lantern->SetLit(false);
        if (std::shared_ptr<CLampsTile> tile = GetTile(row, column))
            tile->m_isOccupied = false;
        UpdateLight(column, row, false);
    } else if (std::shared_ptr<CWidget> picture = Picture(FindPairing(*lantern))) {
        lantern->SetWorldPosition(picture->GetWorldPosition());
    }
    lantern->SetHomePosition(lantern->GetPosition().x, lantern->GetPosition().y);
    lantern->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
    m_current = lantern;
}

// Ends a move in one of three ways: on the free cell under the lantern, back on its old cell, or
// back in the compartment. A lantern already on the board returns to its old cell, not to the
// compartment. With 80 by 80 tiles a drop at (130, 75) lands in column 2, row 1, at (160, 80).
void CLampsMinigame::DropLantern(const Lantern& lantern, bool cancelled) {
    if (!lantern)
        return;
    const auto [column, row] = CellOf(*lantern);
    const float width = static_cast<float>(m_tileWidth);
    const float height = static_cast<float>(m_tileHeight);
    // LiftLantern has already freed the old tile, so a lantern can be put down again where it was.
    if (!cancelled && IsFreeCell(column, row)) {
        GetTile(row, column)->m_isOccupied = true;
        lantern->PlaceOnBoard(vec2{width * static_cast<float>(column), height * static_cast<float>(row)}, column, row);
        // Comes after the tile is taken and the lantern placed, because added light may finish the
        // game at once.
        UpdateLight(column, row, true);
        if (std::shared_ptr<CWidget> picture = Picture(FindLanternIndex(lantern))) {
            picture->SetNoInput(true);
            picture->SetVisible(false);
        }
    } else if (lantern->m_onMap) {
        const int32_t x = lantern->m_arrX;
        const int32_t y = lantern->m_arrY;
        if (std::shared_ptr<CLampsTile> tile = GetTile(y, x))
            tile->m_isOccupied = true;
        lantern->PlaceOnBoard(vec2{width * static_cast<float>(x), height * static_cast<float>(y)}, x, y);
        // Puts back the light that LiftLantern took away.
        UpdateLight(x, y, true);
    } else if (std::shared_ptr<CWidget> picture = Picture(FindLanternIndex(lantern))) {
        lantern->ReturnToCompartment();
        picture->SetVisible(true);
    }
    m_current.reset();
}

// --- gestures ----------------------------------------------------------------------------------------

void CLampsMinigame::StartGesture(const Lantern& lantern, bool grab) {
    // One gesture runs at a time, so a second lantern touched meanwhile is ignored.
    if (m_gestureInProgress || m_useGrab != grab || !lantern)
        return;
    m_gestureInProgress = true;
    BeginMove(lantern);
}

void CLampsMinigame::EndGesture(bool cancelled) {
    // Cleared even when no lantern is current or its object is gone; otherwise no later gesture
    // could start.
    m_gestureInProgress = false;
    if (Lantern current = m_current.lock())
        DropLantern(current, cancelled);
}

void CLampsMinigame::OnLanternDragStart(const Lantern& lantern) { StartGesture(lantern, false); }
void CLampsMinigame::OnLanternDragEnd() { EndGesture(false); }
void CLampsMinigame::OnLanternDragCancel() { EndGesture(true); }
void CLampsMinigame::OnLanternGrabStart(const Lantern& lantern) { StartGesture(lantern, true); }
void CLampsMinigame::OnLanternGrabEnd() { EndGesture(false); }
void CLampsMinigame::OnLanternGrabCancel() { EndGesture(true); }

// --- life cycle --------------------------------------------------------------------------------------

void CLampsMinigame::StartGame() {
    if (!ContainersResolve())
        return;
    m_tiles.clear();
    BuildTileGrid();
    std::vector<std::pair<int32_t, int32_t>> startCells;
    for (size_t r = 0; r < m_tiles.size(); ++r) {
        for (size_t c = 0; c < m_tiles[r].size(); ++c) {
            CLampsTile& tile = *m_tiles[r][c];
            if (!tile.IsEnabled())
                continue;
            // Counts start from zero before the first lantern is created.
            tile.m_lightCount = 0;
            tile.SetVisible(false);
            if (tile.m_isInitiallyOccupied)
                startCells.emplace_back(static_cast<int32_t>(c), static_cast<int32_t>(r));
        }
    }
    // A negative value means that no drop is pending, as Update counts down only from above zero.
    m_dropTimer = -1.0f;
    CollectPictures();
    m_pairing.clear();
    m_lanternCount = static_cast<uint32_t>(m_pictures.size());
    // Pictures go first so that a pairing index is also a picture index. A failed clone still gets
    // an entry, with an empty id, so the later ones keep their places.
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        Lantern lantern = CreateLantern(static_cast<int32_t>(i), -1, -1);
        m_pairing.emplace_back(m_pictures[i]->GetId(), lantern ? lantern->GetId() : LORQ_GUID{});
    }
    for (size_t k = 0; k < startCells.size(); ++k) {
        Lantern lantern = CreateLantern(static_cast<int32_t>(k), startCells[k].first, startCells[k].second);
        m_pairing.emplace_back(LORQ_GUID{}, lantern ? lantern->GetId() : LORQ_GUID{});
    }
    // Now covers both kinds: 5 pictures and 2 start cells make 7 entries for FindPairing to
    // search.
    m_lanternCount += static_cast<uint32_t>(startCells.size());
    // Looks the lanterns up in the scene, so it has to follow the cloning.
    CollectLanterns();
    WritePairing();
}

void CLampsMinigame::OnLoaded() {
    // Stays set for the whole method so that SetLit plays nothing while lanterns are put back.
    m_restoring = true;
    CBaseMinigame::OnLoaded();
    if (ContainersResolve() && IsActive()) {
        BuildTileGrid();
        CollectPictures();
        CollectLanterns();
        ReadPairing();
        // Counted anew from the enabled solution tiles. It bounds FindPairing and TakingPart, so
        // there must be at least as many such tiles as lanterns for both to reach every one.
        m_lanternCount = 0;
        for (const auto& line : m_tiles) {
            for (const auto& tile : line) {
                if (!tile->IsEnabled())
                    continue;
                tile->m_lightCount = 0;
                tile->SetVisible(false);
                if (tile->m_isSolution)
                    ++m_lanternCount;
            }
        }
        for (const Lantern& lantern : m_lanterns) {
            if (!lantern->m_onMap)
                continue;
            // Linked before the lift, because SetLit learns through this link that the game is
            // restoring.
            lantern->SetMinigame(SceneCast<CLampsMinigame>(GetSelfObject()));
            LiftLantern(lantern);
            PlaceLantern(lantern);
            UpdateLight(lantern->m_arrX, lantern->m_arrY, true);
        }
    }
    // This also links the lanterns that are not on the board, which the loop above passes over.
    for (const Lantern& lantern : m_lanterns)
        lantern->SetMinigame(SceneCast<CLampsMinigame>(GetSelfObject()));
    m_restoring = false;
}

void CLampsMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // First stage after Solve: when the flight time is over the lanterns are placed and the
    // closing wait begins. With a duration of 3 seconds they fly for 1, and the countdown then
    // starts at 2.
    if (m_dropTimer > 0.0f) {
        m_dropTimer -= timeStep;
        if (m_dropTimer < 0.0f) {
            for (size_t i = 0; i < TakingPart(); ++i)
                PlaceLantern(m_lanterns[i]);
            m_finishCountdown = m_solveAnimationDuration * 2.0f / 3.0f;
        }
    }
    // Delayed actions must be done before the game ends. A hierarchy that is finishing its motions
    // cuts the countdown short.
    if (m_solving && AreDelayedActionsDone() && !IsFinished()) {
        std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        if (m_finishCountdown < 0.0f || (hierarchy && hierarchy->IsFinishingMotions()))
            Finish();
        else
            m_finishCountdown -= timeStep;
    }
}

void CLampsMinigame::Finish() {
    if (!IsActive() || IsFinished())
        return;
    // Lanterns are locked before the base finishes, so none can be picked up in a finished game.
    for (const Lantern& lantern : m_lanterns) {
        lantern->SetDefaultHover();
        lantern->SetAllowDrag(false);
        lantern->SetAllowGrab(false);
        lantern->SetNoInput(true);
    }
    CBaseMinigame::Finish();
}

void CLampsMinigame::Solve() {
    RunSolveAnimation();
    // From here on UpdateLight no longer ends the game when the last tile lights up; the countdown
    // in Update does.
    m_solving = true;
}

// Sends lanterns that are not on solution tiles to the free ones. With three solution tiles and
// one lantern already on the second, the other two fly to the first and third.
void CLampsMinigame::RunSolveAnimation() {
    for (const auto& picture : m_pictures)
        picture->SetVisible(false);
    std::vector<Lantern> moving;
    for (size_t i = 0; i < TakingPart(); ++i) {
        const Lantern& lantern = m_lanterns[i];
        lantern->SetVisible(true);
        lantern->SetDefaultHover();
        lantern->SetAllowDrag(false);
        lantern->SetAllowGrab(false);
        lantern->SetNoInput(true);
        std::shared_ptr<CLampsTile> tile = GetTile(lantern->m_arrY, lantern->m_arrX);
        if (!lantern->m_onMap || !tile || !tile->m_isSolution) {
            LiftLantern(lantern);
            moving.push_back(lantern);
        }
    }
    // As long as the flight below, so that Update places the lanterns when they arrive.
    m_dropTimer = m_solveAnimationDuration / 3.0f;
    size_t next = 0;
    // Fills tiles row by row until lanterns or tiles run out; a lantern left over gets no flight.
    for (size_t r = 0; r < m_tiles.size() && next < moving.size(); ++r) {
        for (size_t c = 0; c < m_tiles[r].size() && next < moving.size(); ++c) {
            const CLampsTile& tile = *m_tiles[r][c];
            // An occupied solution tile holds a lantern that was already right and was not lifted
            // above.
            if (!tile.m_isSolution || tile.m_isOccupied)
                continue;
            const Lantern& lantern = moving[next++];
            MoveObject(lantern,
                       vec2{static_cast<float>(m_tileWidth) * static_cast<float>(c),
                            static_cast<float>(m_tileHeight) * static_cast<float>(r)},
                       m_solveAnimationDuration / 3.0f);
            lantern->SetDefaultHover();
        }
    }
}

} // namespace Orvex
