// The lamps: a board of CLampsTile panels authored in rows under "Tiles
// Parent" (walls are "Is disabled"), a compartment of pictures (one CWidget
// per lantern in stock) under "Lantern Compartment", and a template lantern.
// At start one copy of the template is made per picture (lying, invisible,
// on its picture) and per "Is initially occupied" tile (placed and lit).
// The player drags (or, with "Use grab", grabs) lanterns onto free tiles; a
// lantern lights its tile and every tile in the four straight directions up
// to the next wall or the edge (a lit tile is shown). Every non-wall tile
// lit finishes it at once. A lantern dropped on a wall, an occupied tile or
// off the board goes back where it came from.
//
// A lantern on the board stands at ("Tile Width" x column, "Tile Height" x
// row) in "Lanterns Parent"; its cell is its position over the cell size
// rounded. The pairing of pictures and lanterns is saved in "temp1" and
// "temp2"; light counts are not saved but rebuilt from the placed lanterns
// after a load. Skipping glides lanterns onto the "Is solution" tiles over a
// third of "Solve animation duration", places them, and finishes two thirds
// later.
#pragma once

#include "core/rtti/Guid.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameObject.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Orvex {

class CLampsMinigame;
class CScenario;
class CWidget;

class CLampsTile : public CPanel {
    ORVEX_CLASS(CLampsTile, CPanel)
public:
    bool m_isSolution = false;
    bool m_isInitiallyOccupied = false;
    bool m_isDisabled = false;
    bool m_isOccupied = false;
    // How many lanterns light the tile (not saved).
    int32_t m_lightCount = 0;
};

class CLampsLantern : public CMinigameObject {
    ORVEX_CLASS(CLampsLantern, CMinigameObject)
public:
    // The linked mini-game, else the parent's (then linked).
    virtual std::shared_ptr<CLampsMinigame> GetMinigame();
    virtual void SetMinigame(const std::weak_ptr<CLampsMinigame>& minigame) { m_minigame = minigame; }
    virtual void SetHomePosition(float x, float y) { m_home = vec2{x, y}; }
    const vec2& GetHomePosition() const { return m_home; }

    // "Light On" or "Light Off" played forwards, unless the mini-game is
    // inactive or restoring.
    void SetLit(bool on);
    // Home there, "arrx"/"arry" set, moved home, lit, "on_map"; the
    // previous ("arrx", "arry").
    std::pair<int32_t, int32_t> PlaceOnBoard(const vec2& position, int32_t column, int32_t row);
    // Dark, moved home, clear white, off the map.
    void ReturnToCompartment();

    // --- overrides -----------------------------------------------------------------------------
    // The device's drag offset carries the lantern, then the piece's start.
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;
    // Visible in the hierarchy.
    bool HasVisibleTexture() override { return IsVisibleInHierarchy(); }

    reference_ptr<CScenario> m_lightOn;
    reference_ptr<CScenario> m_lightOff;
    bool m_onMap = false;
    int32_t m_arrX = 0;
    int32_t m_arrY = 0;

private:
    vec2 m_home;
    std::weak_ptr<CLampsMinigame> m_minigame;
};

class CLampsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CLampsMinigame, CBaseMinigame)
public:
    using Lantern = std::shared_ptr<CLampsLantern>;

    CLampsMinigame();
    ~CLampsMinigame() override;

    virtual void BeginMove(const Lantern& lantern);
    virtual void UpdateLight(int32_t column, int32_t row, bool add);
    virtual Lantern CreateLantern(int32_t index, int32_t column, int32_t row);
    virtual void LiftLantern(const Lantern& lantern);
    virtual void DropLantern(const Lantern& lantern, bool cancelled);
    virtual void PlaceLantern(const Lantern& lantern) { DropLantern(lantern, false); }
    virtual int32_t FindLanternIndex(const Lantern& lantern) const;
    virtual void OnLanternDragStart(const Lantern& lantern);
    virtual void OnLanternDragEnd();
    virtual void OnLanternDragCancel();
    virtual void OnLanternGrabStart(const Lantern& lantern);
    virtual void OnLanternGrabEnd();
    virtual void OnLanternGrabCancel();
    virtual bool AreAllTilesLit() const;
    virtual bool IsRestoring() const { return m_restoring; }

    void BuildTileGrid();
    void RunSolveAnimation();
    // The lantern's board cell (column, row) from its position.
    std::pair<int32_t, int32_t> CellOf(CLampsLantern& lantern) const;
    // The tile at (row, column); empty outside the board.
    std::shared_ptr<CLampsTile> GetTile(int32_t row, int32_t column) const;
    // A tile there that is neither a wall nor occupied.
    bool IsFreeCell(int32_t column, int32_t row) const;

    const std::vector<std::vector<std::shared_ptr<CLampsTile>>>& GetTiles() const { return m_tiles; }
    const std::vector<Lantern>& GetLanterns() const { return m_lanterns; }
    const std::vector<std::shared_ptr<CWidget>>& GetPictures() const { return m_pictures; }
    uint32_t GetLanternCount() const { return m_lanternCount; }
    bool IsSolving() const { return m_solving; }

    // --- overrides -----------------------------------------------------------------------------
    void Update(float timeStep) override;
    // After a load: the board, pairing, lanterns and light of a running
    // game rebuilt.
    void OnLoaded() override;
    void Finish() override;
    void StartGame() override;
    void Solve() override;

    reference_ptr<CHierarchyObject> m_tilesParent;
    reference_ptr<CHierarchyObject> m_lanternsParent;
    reference_ptr<CHierarchyObject> m_lanternsTemplate;
    reference_ptr<CHierarchyObject> m_lanternCompartment;
    uint32_t m_tileWidth = 64;
    uint32_t m_tileHeight = 64;
    float m_solveAnimationDuration = 1.0f;
    bool m_useGrab = false;
    std::vector<reference_ptr<CHierarchyObject2D>> m_temp1;
    std::vector<reference_ptr<CHierarchyObject2D>> m_temp2;

private:
    bool ContainersResolve() const;
    void CollectPictures();
    void CollectLanterns();
    // The first pairing index below the lantern count holding the lantern;
    // -1 when none.
    int32_t FindPairing(const CLampsLantern& lantern) const;
    std::shared_ptr<CWidget> Picture(int32_t index) const;
    void WritePairing();
    void ReadPairing();
    // The lanterns that take part in the solve: the count, bounded by the
    // list.
    size_t TakingPart() const;
    void StartGesture(const Lantern& lantern, bool grab);
    void EndGesture(bool cancelled);

    std::vector<std::vector<std::shared_ptr<CLampsTile>>> m_tiles;
    std::vector<Lantern> m_lanterns;
    std::vector<std::shared_ptr<CWidget>> m_pictures;
    std::vector<std::pair<LORQ_GUID, LORQ_GUID>> m_pairing;
    uint32_t m_lanternCount = 0;
    float m_dropTimer = -1.0f;
    float m_finishCountdown = 0.0f;
    bool m_solving = false;
    bool m_gestureInProgress = false;
    bool m_restoring = false;
    std::weak_ptr<CLampsLantern> m_current;
};

} // namespace Orvex
