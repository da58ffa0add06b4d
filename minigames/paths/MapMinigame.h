// CMapMinigame: a walk over a grid of fields laid on a map picture. A token
// (the "Player Panel") stands on a field; a click on one of the four
// orthogonal neighbours moves it there at "Move Speed", leaving a footprint
// on the field it left. The walk visits the destinations (CMapMGDestination
// objects of the "Destinations" list) in order, and each leg must be walked
// in the fewest steps: its step budget is the Manhattan distance from where
// it began to its destination. A leg whose budget runs out short of the
// destination walks back, newest step first, to where it began ("OnReturn"
// once) and starts over. Reaching the last destination finishes the walk.
//
// Fields are whole-numbered (x from the left, y from the top); the cells
// divide the mini-game's "Width" and "Height" evenly, measured from its
// top-left corner, and the token is placed through the pivot-relative frame,
// so the mini-game's pivot belongs in its top-left corner.
//
// The whole walk is saved ("Steps Left" ... "Foot Rot") and redrawn after a
// load. A saved walk naming a field outside the grid, a destination number
// beyond the list or more footprint turns than there are footprints is
// refused with a log line: the walk starts over from the start field. An
// authored destination outside the grid is left out of the list, logged.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CWidget;
class IGfxObject2D;

class CMapMGDestination : public CHierarchyObject {
    ORVEX_CLASS(CMapMGDestination, CHierarchyObject)
public:
    int32_t m_x = 0;
    int32_t m_y = 0;
};

class CMapMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMapMinigame, CBaseMinigame)
public:
    static constexpr size_t kFootprints = 100;
    // Footprints shown at most (the hundredth image never shows).
    static constexpr size_t kShownFootprints = 99;
    static constexpr float kBusyValue = 10000.0f;
    static constexpr int kFinishPasses = 1000;

    CMapMinigame();
    ~CMapMinigame() override;

    // --- framework --------------------------------------------------------------------------------
    void StartGame() override;
    void Solve() override;
    void Reset() override;
    void Finish() override;
    void Update(float timeStep) override;
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The base, the saved walk checked, the cell size, the tiles and
    // footprints made and laid out.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void RefreshGraphics() override;
    void DetachFromHierarchy() override;

    // --- the walk -----------------------------------------------------------------------------------
    // The four move tiles around "Cur Pos" (left, up, right, down).
    virtual void ShowMoveTiles(bool show);
    virtual void SetMoveTile(bool show, int32_t x, int32_t y, int32_t index);
    void CollectDestinations();
    void UpdateMove(float timeStep);
    vec2 FieldCentre(int32_t x, int32_t y) const;
    static int32_t FieldDistance(const vec2& a, const vec2& b);
    // The footprint turn of a step (a, b from the new field back to the old
    // one): down pi, right pi / 2, left 3 pi / 2, up 0.
    static float StepAngle(int32_t a, int32_t b);
    // Whether the walk state names only fields of the grid, a destination
    // number within the list and at most one turn per footprint.
    bool IsWalkStateValid() const;

    // --- accessors (tests, the demo walk) ---------------------------------------------------------------
    const std::vector<std::weak_ptr<CMapMGDestination>>& GetDestinations() const { return m_destinations; }
    vec2 GetCellSize() const { return vec2{m_cellWidth, m_cellHeight}; }
    bool IsMoveTileShown(int32_t index) const;
    // Footprints shown now.
    size_t GetShownFootprintCount() const;
    // The scene point in the middle of the field.
    vec2 FieldToWorld(int32_t x, int32_t y);

    // Configuration.
    int32_t m_fieldsX = 10;
    int32_t m_fieldsY = 10;
    vec2 m_startPosition;
    reference_ptr<CWidget> m_playerPanel;
    float m_moveSpeed = 400.0f;
    std::string m_moveTileTexture;
    std::string m_trailTexture;
    int32_t m_trailAlphaMode = 1;
    int32_t m_moveAlphaMode = 1;
    // The walk.
    int32_t m_stepsLeft = 0;
    vec2 m_curPos;
    vec2 m_curDest;
    int32_t m_destNum = 0;
    bool m_moving = false;
    bool m_returning = false;
    vec2 m_moveDest;
    vec2 m_playerPos;
    vec2 m_lastPos;
    std::vector<vec2> m_lastSteps;
    std::vector<vec2> m_goodSteps;
    std::vector<float> m_footRot;

private:
    bool CanPlay();
    void RecomputeCellSize();
    void PlaceToken();
    // "Cur Pos" and the rest of the walk back on the start field.
    void RestartWalk();
    void MakeImages();
    void LayOutFootprints();
    vec2 DestinationField(size_t index) const;
    // The start field; (0, 0) for a "Start Position" that is no field (not
    // a number, or far off any grid).
    bool StartFits() const;
    int32_t StartX() const { return StartFits() ? static_cast<int32_t>(m_startPosition.x) : 0; }
    int32_t StartY() const { return StartFits() ? static_cast<int32_t>(m_startPosition.y) : 0; }

    float m_cellWidth = 1.0f;
    float m_cellHeight = 1.0f;
    std::array<std::shared_ptr<IGfxObject2D>, 4> m_moveTiles;
    std::vector<std::shared_ptr<IGfxObject2D>> m_footprints;
    std::vector<std::weak_ptr<CMapMGDestination>> m_destinations;
};

} // namespace Orvex
