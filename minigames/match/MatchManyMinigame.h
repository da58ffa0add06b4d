// CMatchManyMinigame: the match-three game played inside a hidden-object
// round. Its board is the tiles (CMMTile) it holds, arranged by their
// positions (the position grid: 10 px tolerance, one empty row or column
// filling a gap of about two pitches; a missing tile is a hole). Pieces
// (CMMObject) stand in the tiles; pick items on the board find items of the
// round, and the round's "all found" plays the win.
//
//   loaded first (paused, inactive) --start--> board prepared, active
//   saved mid-game, reloaded --> grid and lists rebuilt, active at once
//   active --all found--> win scenario, board cleared --its end--> round ended
//
// It keeps its own "is_paused", "loaded_from_save", "Activate scenario",
// "Deactivate scenario" and "Hint screen" (declared again under the base's
// names; the base's are left alone), and does not use the base's start and
// win scenarios. In the editor "Generate tiles" fills the child "Tiles" with
// "tile_<row>_<column>" tiles.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/PositionGrid.h"
#include "minigames/match/HOMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHOItemBase;
class CMMGem;
class CMMGhost;
class CMMHOItemGenerator;
class CMMHOPickItem;
class CMMObject;
class CMMPowerExplosion;
class CMMTile;
class CPhysicsObject2D;

class CMatchManyMinigame : public CHOMinigame {
    ORVEX_CLASS(CMatchManyMinigame, CHOMinigame)
public:
    static constexpr const char* kTilesGroup = "Tiles";
    static constexpr const char* kGenerateTiles = "Generate tiles";
    static constexpr const char* kTilesGeneration = "Tiles generation";
    // The seconds a group member waits per pixel from the clicked gem.
    static constexpr float kDestroyDelayPerPixel = 0.0025f;
    // The seconds a ghost flies.
    static constexpr float kGhostFlight = 0.65f;

    CMatchManyMinigame();
    ~CMatchManyMinigame() override;

    // --- what the round and the pieces ask -------------------------------------------------------
    bool IsBoardActive() const { return m_boardActive; }
    bool IsActive() const override { return m_boardActive; }
    // Its own "is_paused", or one of its activate, deactivate and win
    // scenarios plays.
    bool IsInHoMode() const override;
    bool IsPausedOrPlaying() const { return IsInHoMode(); }
    bool IsWinScenarioPlaying() const;
    // Pause (true) or resume: "Deactivate scenario" or the parent hidden;
    // the parent shown and "Activate scenario".
    void SetHoMode(bool pause) override;
    bool MayEndRound() const override { return m_isPaused || m_finished; }
    // The win: its scenario (with a found item) and the pieces destroyed,
    // else finished at once; the board cleared, the round's end pending.
    void OnRoundItemsFound() override;
    bool IsHintScreenShown() override;
    void ShowHint() override;
    std::shared_ptr<CHierarchyObject> GetGarbage() const;
    // Every tile's piece hears that a piece has settled.
    void NotifyObjectSettled();
    // A piece has been destroyed (its tile reports it).
    void OnObjectDestroyed(const std::shared_ptr<CMMObject>& object);
    // Scripts (and the shuffle button): a third of the idle gems start
    // turning into one random kind; the item generator empties.
    void PerformTransformation();

    // --- play rules ------------------------------------------------------------------------------
    // A click on a gem: its group goes when it holds at least three gems,
    // each member after 0.0025 s per pixel from the clicked gem.
    void OnGemClicked(const std::shared_ptr<CMMGem>& gem);
    // Appends the gem's group (gems of its kind joined up, down, left and
    // right, and the special pieces touching them).
    void CollectGroup(const std::shared_ptr<CMMGem>& gem, std::vector<std::shared_ptr<CMMObject>>& group) const;
    // The flood behind CollectGroup from the piece at (row, column) for the
    // template identity.
    static void FloodGroup(const PositionGrid<CMMTile>& grid, std::vector<std::shared_ptr<CMMObject>>& group,
                           const std::shared_ptr<CMMObject>& piece, int row, int column, const LORQ_GUID& kind);
    // The piece that now fills the empty tile: a new gem one tile above a
    // drop target at the top, the gem above falling in, or one sliding in
    // from above-left, then above-right; empty when none comes.
    std::shared_ptr<CMMObject> SpawnGemForTile(const std::shared_ptr<CMMTile>& tile);
    // A ghost flies from the piece to its target (or "Garbage").
    std::shared_ptr<CMMGhost> SpawnGhost(const std::shared_ptr<CMMObject>& piece);
    // Picks the tile of the next pick item; its scenario first, when set.
    void ChooseHOPickItemTile();
    // The pick item into the chosen tile, replacing what stands there.
    void CreateHOPickItem();
    // The pick items of the generation points that get one at the start.
    void CreateInitialHOPickItems();
    // A copy of the template as the empty tile's piece.
    void PlaceObjectInTile(const std::shared_ptr<CMMTile>& tile, const std::shared_ptr<CMMObject>& source,
                           bool barricades);
    // Every piece and shield destroyed, the lowest at once, the topmost
    // after the total time (all of one height: all at once).
    void DestroyAllPieces(float totalTime);
    // A ghost is back: at the end of the pool, under "Garbage".
    void OnGhostArrived(const std::shared_ptr<CMMGhost>& ghost);

    // --- explosions --------------------------------------------------------------------------------
    // The explosion shapes.
    enum EExplosion : int32_t { Rectangle = 0, Cross = 1, Horizontal = 2, Vertical = 3 };
    // The seconds a piece waits per pixel from the centre of an explosion.
    static constexpr float kExplosionDelayPerPixel = 0.001f;
    // The pieces of the shape around the centre's tile get their
    // destruction requests (the centre left out when asked).
    void ExplodeObjects(int32_t type, const std::shared_ptr<CMMObject>& centre, int32_t size, bool excludeCentre);
    // The same around the piece nearest to the world point; false when the
    // board holds no piece.
    bool ExplodeAt(int32_t type, const vec2& point, int32_t size);
    // The world position of the piece whose tile is nearest to the point;
    // false when the board holds no piece.
    bool FindNearestObjectPosition(const vec2& point, vec2& found) const;
    // A force of the power in a random direction on the board's physics.
    void ShakeBoard(float power);
    // The first child of exactly the class "CPhysicsObject2D", kept.
    std::shared_ptr<CPhysicsObject2D> FindPhysicsObject();

    // --- pick items and their generator ------------------------------------------------------------
    // The generation points that are empty or hold a pick item.
    int32_t CountFreeOrPickItemTiles() const;
    // The items the active HO inventory's round has still to find (finds
    // under way left out); 0 without an inventory or a round.
    int32_t GetRemainingHOItemCount() const;
    // Below "Max HO pick items" pick items on the generation points (any
    // number when it is below 1).
    bool CanAddHOPickItem() const;
    // The playing cells around the tile (the tile left out) become copies of
    // the first obstacle of "Obstacles"; obstacles stay. Nothing while
    // "Disable barricades" is set.
    void SpawnBarricades(const std::shared_ptr<CMMTile>& tile);
    // The records of the last pick-up: the item found, the tile it left.
    void SetLastFoundHOItem(const std::shared_ptr<CHOItemBase>& item) { m_lastFoundItem = item; }
    void SetLastPickTile(const std::shared_ptr<CMMTile>& tile) { m_lastPickUpTile = tile; }
    const std::shared_ptr<CHOItemBase>& GetLastFoundHOItem() const { return m_lastFoundItem; }
    std::shared_ptr<CMMTile> GetLastPickTile() const { return m_lastPickUpTile.lock(); }

    std::shared_ptr<CMMTile> GetPickItemTile() const { return m_pickItemTile.lock(); }
    bool IsPickItemDue() const { return m_pickItemDue; }

    // --- life cycle ------------------------------------------------------------------------------
    void OnLoaded() override;
    void StartGame() override { PrepareBoard(); }
    void Finish() override;
    void Solve() override {}
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    virtual void PrepareBoard();
    virtual void ClearBoard();

    // --- the board -------------------------------------------------------------------------------
    // The grid from the tiles of the subtree.
    void BuildGrid();
    // Editor aid: "Rows count" x "Columns count" tiles under "Tiles".
    void GenerateTiles();
    const PositionGrid<CMMTile>& GetGrid() const { return m_grid; }
    const std::vector<std::shared_ptr<CMMGem>>& GetGemTemplates() const { return m_gemTemplates; }
    const std::vector<std::shared_ptr<CMMTile>>& GetGenerationPoints() const { return m_generationPoints; }
    const std::vector<std::shared_ptr<CMMPowerExplosion>>& GetPowerUps() const { return m_powerUps; }
    std::shared_ptr<CMMHOItemGenerator> GetItemGenerator() const { return m_itemGenerator; }
    const std::vector<reference_ptr<CMMGhost>>& GetGhostPool() const { return m_ghostPool; }
    bool IsGameFinished() const { return m_finished; }
    bool IsFinishPending() const { return m_finishPending; }
    bool IsPausedHere() const { return m_isPaused; }
    bool IsLoadedFromSaveHere() const { return m_loadedFromSaveHere; }

    int32_t m_columnsCount = 30;
    int32_t m_rowsCount = 15;
    float m_tileSize = 25.0f;
    bool m_generateTiles = false;
    std::string m_generationTexture = "tile_template.png";
    PositionGrid<CMMTile> m_grid;
    std::vector<std::shared_ptr<CMMTile>> m_generationPoints;
    std::shared_ptr<CMMHOItemGenerator> m_itemGenerator;
    std::vector<std::shared_ptr<CMMPowerExplosion>> m_powerUps;
    reference_ptr<CHierarchyObject> m_gemTemplatesRoot;
    std::vector<std::shared_ptr<CMMGem>> m_gemTemplates;
    reference_ptr<CHierarchyObject> m_garbage;
    reference_ptr<CMMHOPickItem> m_hoItemTemplate;
    reference_ptr<CHierarchyObject> m_obstacles;
    bool m_boardActive = false;
    bool m_isPaused = false;
    reference_ptr<CScenario> m_activateScenarioHere;
    reference_ptr<CScenario> m_deactivateScenarioHere;
    reference_ptr<CScenario> m_winScenarioHere;
    bool m_finished = false;
    std::shared_ptr<CHOItemBase> m_lastFoundItem;
    bool m_finishPending = false;
    bool m_disableBarricades = false;
    std::string m_ghostTexture;
    bool m_loadedFromSaveHere = false;
    float m_elapsed = 0.0f;
    float m_destroySoundInterval = 0.1f;
    int32_t m_maxPickItems = 0;
    reference_ptr<CScenario> m_itemCreateScenario;
    bool m_pickItemDue = false;
    std::weak_ptr<CMMTile> m_pickItemTile;
    float m_destroyTime = 3.0f;
    bool m_destroyGemsAtEnd = false;
    std::vector<reference_ptr<CMMGhost>> m_ghostPool;
    std::weak_ptr<CMMTile> m_lastCreatedPickTile;
    std::weak_ptr<CMMTile> m_lastPickUpTile;
    reference_ptr<CWidget> m_hintScreenHere;
    std::weak_ptr<CPhysicsObject2D> m_physicsObject;

private:
    // Generation points, power-ups and the item generator from the board.
    void CollectBoardParts();
    // The tile's (column, row) in the grid; negative when it is in none.
    vec2 FindTile(const std::shared_ptr<CMMTile>& tile) const { return FindObjectGroup(tile, m_grid); }
    std::shared_ptr<CMMTile> TileAt(int row, int column) const;
    // The tile nearest to the world point among those holding a piece.
    std::shared_ptr<CMMTile> FindNearestTile(const vec2& point) const;
    // trunc(Random01 x count), for count > 0.
    static size_t RandomIndex(size_t count);
};

} // namespace Orvex
