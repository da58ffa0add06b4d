// The Sokoban puzzle: a grid of cells (CSokobanCell) inside a board
// (CSokobanBoard), built from the board's text "Board Layout", with pieces
// standing on the cells: the player (CSokobanPlayer), blocks it pushes
// (CSokobanBlock) and traps (CSokobanTrap) that attack what enters their
// zone. The player must bring every block onto a block goal (".") and stand
// on a player goal ("@"), then walks on to the final cell ("$").
//
// The board text: lines starting with ";" and blank lines are left out; the
// first and last kept line, the first column (at the common indent) and the
// last column form a frame; every character inside makes one cell: " "
// floor, "#" wall, "." block goal, "@" player goal, "$" final cell. The cells
// are scene objects under the board's child group "Cells", reused by their
// grid coordinate when the text changes.
//
// A piece's shape is its "Object Layout" ("O" its pivot cell, "X" further
// cells, every line a row); a trap's attack zone its "Trap Layout" (only the
// kept lines are rows). A piece finds its board by walking up its parents
// and registers with it; every registration, layout or coordinate change and
// every reset puts all pieces back on their initial cells. A board loaded
// from a file builds its grid on its first frame; a board of a running game
// restored from a save (ResumeAtFirstBuild) puts its pieces there on the
// cells the save drew them on instead.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/paths/BoardPieces.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CParticleEffect2D;
class CSokobanCell;
class CSokobanObject;
class CSokobanTrap;
struct SEventCallInfo;

class CSokobanBoard : public CGameObject {
    ORVEX_CLASS(CSokobanBoard, CGameObject)
public:
    // The kinds of pieces (CSokobanObject::GetKind).
    enum EKind : int32_t { kPlain = 0, kBlock = 1, kTrap = 2, kPlayer = 3, kCell = 4 };
    static constexpr const char* kCellsGroup = "Cells";
    static const char* const kDefaultLayout;

    CSokobanBoard();
    ~CSokobanBoard() override;

    // --- grid ----------------------------------------------------------------------------------
    // The cell at that current coordinate (the first registered); empty
    // outside the grid. Cells are kept by their place in the grid, so this
    // is a look-up.
    std::shared_ptr<CSokobanCell> GetCell(int32_t column, int32_t row) const;
    // The same without a handle (null when none): for tests that keep no
    // reference.
    const CSokobanCell* CellAt(int32_t column, int32_t row) const;
    std::shared_ptr<CSokobanCell> GetCell(const SCellOffset& at) const { return GetCell(at.x, at.y); }
    std::shared_ptr<CSokobanCell> GetNeighbourCell(const CSokobanObject& piece, const SCellOffset& offset) const;
    SCellOffset PositionToGrid(const vec2& point) const { return m_grid.PositionToGrid(point); }
    std::shared_ptr<CSokobanCell> GetCellAt(const vec2& point) const { return GetCell(PositionToGrid(point)); }
    vec2 CellCentre(const SCellOffset& at) const { return m_grid.CellCentre(at.x, at.y); }
    const STextBoardGrid& GetGrid() const { return m_grid; }

    // --- occupancy and moves -------------------------------------------------------------------
    void OccupyCells(const std::shared_ptr<CSokobanObject>& piece);
    void VacateCells(const std::shared_ptr<CSokobanObject>& piece);
    // The piece onto the cell (its coordinate and position); the traps test
    // the cell unless quiet.
    void MoveObjectToCell(const std::shared_ptr<CSokobanObject>& piece, const std::shared_ptr<CSokobanCell>& cell,
                          bool quiet);
    void MoveObjectToPosition(const std::shared_ptr<CSokobanObject>& piece, const vec2& point, bool quiet);
    void MoveObjectToGrid(const std::shared_ptr<CSokobanObject>& piece, const SCellOffset& at, bool quiet);
    void OnObjectActivityChanged(const std::shared_ptr<CSokobanObject>& piece);
    // Every active trap that can attack the cell and whose occupant may
    // trigger it starts its trigger.
    void NotifyTrapsOfCell(const std::shared_ptr<CSokobanCell>& cell);

    // --- registry --------------------------------------------------------------------------------
    void RegisterObject(const std::shared_ptr<CSokobanObject>& piece);
    void UnregisterObject(const std::shared_ptr<CSokobanObject>& piece);
    const std::vector<std::shared_ptr<CSokobanCell>>& GetCells() const { return m_cells; }
    const std::vector<std::shared_ptr<CSokobanTrap>>& GetTraps() const { return m_traps; }
    const std::vector<std::shared_ptr<CSokobanObject>>& GetBlocks() const { return m_blocks; }
    const std::vector<std::shared_ptr<CSokobanObject>>& GetPieces() const { return m_pieces; }
    std::shared_ptr<CSokobanObject> GetPlayer() const { return m_player; }

    // --- building ----------------------------------------------------------------------------------
    // The grid from the text: cells reused, created and deleted; rows and
    // columns set. False (nothing built, a log line) for a text larger
    // than the board bound.
    bool ParseBoardLayout(const std::string& text);
    void RebuildBoard();
    void UpdateCellGeometry();
    void PlaceObjects();
    // Every piece back on its initial cell, walk and push ended (no
    // "OnReset").
    void ResetObjects();
    bool IsBuilt() const { return !m_firstBuild; }
    // The board of a running game read from a save: its first build puts
    // every piece but the cells on the cell under the position the save
    // holds for it (a position on no cell of the grid: the initial cell,
    // with a log line), without "OnReset". Nothing once the board is built.
    void ResumeAtFirstBuild() {
        if (m_firstBuild)
            m_resumeAtFirstBuild = true;
    }
    const std::shared_ptr<CDebugShapes>& GetDebugShapes() const { return m_debugShapes; }

    // --- planning ----------------------------------------------------------------------------------
    // The path of a gesture from the start cell to the end cell: a walk, a
    // push of the neighbouring block, or a drag push with its approach
    // (stopped at the first attacked cell). False (path untouched) when no
    // move fits.
    bool PlanMove(std::shared_ptr<CSokobanCell> start, const std::shared_ptr<CSokobanCell>& end);
    // Whether the player on a may push the piece on the neighbouring b.
    bool CanPush(const std::shared_ptr<CSokobanCell>& a, const std::shared_ptr<CSokobanCell>& b);
    // The shortest walk over free floor (an attacked cell costs rows x
    // columns + 1) appended to the output; false when there is none.
    bool FindPath(const std::shared_ptr<CSokobanCell>& from, const std::shared_ptr<CSokobanCell>& to,
                  std::vector<std::shared_ptr<CSokobanCell>>& output, bool includeStart) const;

    // --- walk and solution ---------------------------------------------------------------------------
    struct SWalkPoint {
        vec2 point;
        vec2 tangent;
    };
    // The angle of a direction: 0 up, π/2 right, π down, -π/2 left.
    static float DirectionAngle(float x, float y);
    void BeginWalk();
    void UpdateWalk(float timeStep);
    void EndWalk();
    // The smoothed walk through the path's cell centres at the element and
    // the progress towards the next.
    SWalkPoint GetWalkPoint(int32_t index, float progress) const;
    // Every block goal holds a block and, when player goals exist, the
    // player stands on one.
    bool CheckSolved() const;
    // "Skip": locks the board; reports "OnSolved" once when it is solved.
    void Skip();
    // "Reset": unlocks the board, puts every piece back, "OnReset".
    void Reset();
    bool IsWalking() const { return m_walking; }
    const std::vector<std::shared_ptr<CSokobanCell>>& GetPath() const { return m_path; }
    bool IsSolved() const { return m_solved; }
    bool IsSkipRequested() const { return m_skipRequested; }
    float GetFacingAngle() const { return m_facingAngle; }
    // Clears the skip-requested and solved flags (the mini-game's start).
    void Unlock() {
        m_skipRequested = false;
        m_solved = false;
    }

    // --- overrides -------------------------------------------------------------------------------
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // A board being deleted loses its pieces one by one before it goes: it
    // keeps them registered (its detach lets them all go) rather than
    // putting the rest back after each.
    void OnDeleting() override { m_deleting = true; }
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    std::string m_boardLayout;
    float m_walkSpeed = 10.0f;
    float m_rotationSpeed = 10.0f;

protected:
    // After a load and after a run-time attach; nothing here.
    virtual void OnBoardReady() {}

private:
    // The piece's cells: its current coordinate plus each layout offset.
    template <class F>
    void ForEachCovered(const CSokobanObject& piece, F visit) const;
    void FireEvent(const char* name) { FireBoardEvent(*this, name); }
    void BuildNow();
    // ResetObjects with the coordinate each piece takes: its initial one,
    // or the one given for it.
    void ResetObjectsTo(const std::vector<std::pair<const CSokobanObject*, SCellOffset>>& coordinates);
    // "OnPushBegin" or "OnPushEnd" on the pushed piece, then the player;
    // nothing while nothing is pushed.
    void FirePush(const char* event);
    // The cell's movable occupant (not the player) becomes the pushed piece.
    void TakePushedPiece(const std::shared_ptr<CSokobanCell>& cell);
    // Before stepping into an attacked cell: the path turns back there
    // unless pushing its piece on would shield it.
    void TestDanger(size_t index);
    std::shared_ptr<IHierarchyObject> FindOrCreateCellsGroup();

    // The cells by place: every registered cell is kept at the place of its
    // current coordinate (when inside the grid), the first registered in
    // front. A cell tells the board when its coordinate changes.
    friend class CSokobanObject;
    size_t PlaceOf(const SCellOffset& at) const {
        return static_cast<size_t>(at.y) * static_cast<size_t>(m_grid.columns) + static_cast<size_t>(at.x);
    }
    void IndexCell(CSokobanCell& cell);
    void UnindexCell(CSokobanCell& cell);
    void CellMoved(CSokobanCell& cell, const SCellOffset& from);
    void EnterPlace(CSokobanCell& cell);
    void LeavePlace(CSokobanCell& cell, const SCellOffset& at);
    // Every place again, after the grid changed size.
    void ReindexCells();
    void ForgetCellIndex();

    STextBoardGrid m_grid;
    // The first registered cell at each place of the grid, and how many
    // registered cells stand there.
    std::vector<CSokobanCell*> m_cellAt;
    std::vector<uint32_t> m_cellsAt;
    uint64_t m_registrations = 0;
    bool m_parseGuard = false;
    bool m_firstBuild = true;
    bool m_deleting = false;
    bool m_resumeAtFirstBuild = false;
    std::vector<std::shared_ptr<CSokobanCell>> m_cells;
    std::vector<std::shared_ptr<CSokobanTrap>> m_traps;
    std::vector<std::shared_ptr<CSokobanObject>> m_blocks;
    std::shared_ptr<CSokobanObject> m_player;
    std::vector<std::shared_ptr<CSokobanObject>> m_pieces;

    // The walk.
    std::vector<std::shared_ptr<CSokobanCell>> m_path;
    bool m_walking = false;
    bool m_turning = false;
    bool m_dangerTestDone = false;
    int32_t m_pathIndex = 0;
    float m_stepProgress = 0.0f;
    float m_turnProgress = 0.0f;
    float m_facingAngle = 0.0f;
    std::shared_ptr<CSokobanObject> m_pushed;
    SCellOffset m_stepDirection;
    SCellOffset m_facingDirection{0, -1};

    vec2 m_dragStart;
    bool m_skipRequested = false;
    bool m_solved = false;
    bool m_solvedReported = false;
    std::shared_ptr<CDebugShapes> m_debugShapes;
};

class CSokobanObject : public TBoardPiece<CSokobanBoard> {
    ORVEX_CLASS(CSokobanObject, CGameObject)
public:
    static const char* const kDefaultLayout;

    CSokobanObject();
    ~CSokobanObject() override;

    virtual int32_t GetKind() const { return CSokobanBoard::kPlain; }
    // Reads the layout, takes the initial coordinate, registers.
    virtual void Initialize();
    void RegisterWithBoard() override;
    void UnregisterFromBoard() override;
    // The board's reset of every piece.
    void NotifyBoard();
    void ReloadLayout();
    // Whether an active trap of the board can attack this piece's cell.
    bool IsUnderAttack() const;
    // Asked of a trap: whether it can attack the cell at that coordinate.
    bool CanAttackCell(const SCellOffset& at) const;
    void FireAttacked() { FireBoardEvent(*this, "OnAttacked"); }

    // Activation with its events and fades (unchanged value: nothing).
    void SetActive(bool active);
    void Activate() override { SetActive(true); }
    void Deactivate() override { SetActive(false); }
    void SetShown(bool shown) override { SetActive(shown); }
    bool IsActiveOnBoard() const { return m_active; }
    // Activity and look as a reset gives them, without events.
    void ResetActivity();

    const std::vector<SCellOffset>& GetOffsets() const { return m_offsets; }
    const SCellOffset& GetCoordinate() const { return m_current; }
    void SetCoordinate(const SCellOffset& at);
    SCellOffset GetInitialCoordinate() const { return SCellOffset{m_initialX, m_initialY}; }
    const vec2& GetStoredPosition() const { return m_storedPosition; }
    // Stores the position and applies it, with the stored rotation and a
    // scale of 1.
    void Place(const vec2& position);
    void SetStoredRotation(float radians);
    float GetStoredRotation() const { return m_storedRotation; }

    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    int32_t m_initialX = 0;
    int32_t m_initialY = 0;
    std::string m_objectLayout;
    bool m_initiallyActive = true;
    bool m_movable = true;
    bool m_immune = true;
    bool m_blocker = true;
    bool m_showWhileActivating = false;
    float m_showDuration = 0.0f;
    bool m_hideWhileDeactivating = false;
    float m_hideDuration = 0.0f;

protected:
    void Join() override { Initialize(); }
    // The object layout parsed into the offsets; false (offsets kept) when
    // it is refused.
    bool ParseLayout();

    vec2 m_storedPosition;
    float m_storedRotation = 0.0f;
    std::vector<SCellOffset> m_offsets;
    // m_offsets for tests by position, assigned with it.
    CCellOffsetSet m_offsetSet;
    SCellOffset m_current;
    bool m_active = true;

private:
    friend class CSokobanBoard;
    // For a cell: the board that keeps it by place (it tells that board of
    // its moves), and its rank among that board's registrations.
    CSokobanBoard* m_indexedBy = nullptr;
    uint64_t m_registration = 0;
};

class CSokobanPlayer : public CSokobanObject {
    ORVEX_CLASS(CSokobanPlayer, CSokobanObject)
public:
    CSokobanPlayer();
    ~CSokobanPlayer() override;
    int32_t GetKind() const override { return CSokobanBoard::kPlayer; }
};

class CSokobanBlock : public CSokobanObject {
    ORVEX_CLASS(CSokobanBlock, CSokobanObject)
public:
    CSokobanBlock();
    ~CSokobanBlock() override;
    int32_t GetKind() const override { return CSokobanBoard::kBlock; }

protected:
    // Made at run time: joins, then "Is Movable" off.
    void JoinCreated() override;
};

class CSokobanCell : public CSokobanObject {
    ORVEX_CLASS(CSokobanCell, CSokobanObject)
public:
    CSokobanCell();
    ~CSokobanCell() override;
    int32_t GetKind() const override { return CSokobanBoard::kCell; }

    void SetOccupant(const std::shared_ptr<CSokobanObject>& piece) { m_occupant = piece; }
    const std::shared_ptr<CSokobanObject>& GetOccupant() const { return m_occupant; }
    bool IsFloor() const { return m_floor; }
    void SetFloor() { m_floor = true; }
    bool IsFreeFloor() const { return m_floor && !m_occupant; }
    bool HasMovableOccupant() const;
    bool HasOccupantOfKind(int32_t kind) const;
    bool IsNeighbourOf(const CSokobanCell& other) const;

    bool m_final = false;
    bool m_playerTarget = false;
    bool m_blockTarget = false;
    bool m_protected = false;

protected:
    // Made at run time (as the board makes cells): "Is Movable" off.
    void JoinCreated() override;

private:
    bool m_floor = false;
    std::shared_ptr<CSokobanObject> m_occupant;
};

class CSokobanTrap : public CSokobanObject {
    ORVEX_CLASS(CSokobanTrap, CSokobanObject)
public:
    static const char* const kDefaultTrapLayout;
    static constexpr const char* kFlightEndMethod = "OnAttactEffectFlightEnd";

    CSokobanTrap();
    ~CSokobanTrap() override;
    int32_t GetKind() const override { return CSokobanBoard::kTrap; }

    void Initialize() override;
    void ReloadTrapLayout();
    void TriggerBegin(const std::shared_ptr<CSokobanCell>& cell);
    void TriggerEnd();
    // At the end of a walk: the first blocker on the line to the trigger
    // cell is attacked (with a flying effect copy when one is set).
    virtual void Attack();
    virtual bool IsAttacking() const { return m_flights > 0; }
    void OnAttactEffectFlightEnd(const SEventCallInfo& info);
    void FireScarePlayer() { FireBoardEvent(*this, "OnScarePlayer"); }

    bool IsTriggered() const { return m_triggered; }
    const std::vector<SCellOffset>& GetZone() const { return m_zone; }
    bool ZoneHas(const SCellOffset& offset) const { return m_zoneSet.Contains(offset); }

    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    std::string m_trapLayout;
    reference_ptr<CParticleEffect2D> m_attackEffect;
    float m_attackSpeed = 1.0f;

private:
    // The target hit: "OnAttacked", deactivated unless immune; "OnAttackEnd",
    // the trigger ended.
    void Strike();

    bool m_triggered = false;
    std::vector<SCellOffset> m_zone;
    // m_zone for tests by position, assigned with it.
    CCellOffsetSet m_zoneSet;
    int32_t m_flights = 0;
    std::shared_ptr<CSokobanCell> m_triggerCell;
    std::shared_ptr<CSokobanObject> m_target;
};

} // namespace Orvex
