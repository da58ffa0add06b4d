// The place-and-toggle board: a rectangle of "Board Size" cells, each a
// field (inactive or active) or a hole ("Excluded Fields"); "Start Fields"
// start active. Tokens (CPlaceAndToggleMinigameElement) dragged from a
// container (CPlaceAndToggleMinigameElContainer, which makes them at every
// start) may only be dropped on an active field: it then holds the token,
// and every field of its row and column, outward up to the first hole or
// the edge, flips between active and inactive (fields holding tokens are
// passed over). Lifting a token flips the same lines back. Every field
// holding a token solves it.
//
// Cells are numbered column by column (index column x rows + row); the
// board state (0 hole, 1 inactive, 2 active, 3 holds a token) is kept in
// "GameState", so a saved game comes back; the cells are drawn as image
// drawables of the mini-game itself, one per cell.
#pragma once

#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CPlaceAndToggleMinigame;
class IGfxObject2D;

class CPlaceAndToggleMinigameElement : public CPanel {
    ORVEX_CLASS(CPlaceAndToggleMinigameElement, CPanel)
public:
    virtual void SetOwner(const std::weak_ptr<CPlaceAndToggleMinigame>& owner) { m_owner = owner; }
    // Captured from the position the first time it is asked.
    virtual vec2 GetStartingPosition();

    // --- overrides -----------------------------------------------------------------------------
    // Home captured, the token's field freed.
    void DoDragStart(SDragGestureEventInfo& record) override;
    // The token's pivot follows the pointer.
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    // Onto an active field's centre, else home.
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    // The drag gesture only.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    vec2 m_startingPosition;
    bool m_isPositionInitialized = false;

private:
    // The owner while it runs; empty otherwise.
    std::shared_ptr<CPlaceAndToggleMinigame> ActiveOwner() const;

    std::weak_ptr<CPlaceAndToggleMinigame> m_owner;
};

class CPlaceAndToggleMinigameElContainer : public CPanel {
    ORVEX_CLASS(CPlaceAndToggleMinigameElContainer, CPanel)
public:
    static constexpr const char* kElementPrefix = "Minigame_Element_";

    // In play: the tokens made before are deleted, then "Rows" x "Columns"
    // new ones are made beside the container (its parent's children);
    // in the editor: the preview images. No mini-game given: the first of
    // the hierarchy.
    virtual void FillContainer(const std::shared_ptr<CPlaceAndToggleMinigame>& minigame);

    // --- overrides -----------------------------------------------------------------------------
    // In the editor the preview; in play the tokens made before the save
    // are taken back into the list.
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    const std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>>& GetElements() const { return m_elements; }

    int32_t m_rows = 2;
    int32_t m_columns = 2;

private:
    bool IsEdited() const;
    void ClearPreview();

    std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>> m_elements;
    std::vector<std::shared_ptr<IGfxObject2D>> m_preview;
};

class CPlaceAndToggleMinigame : public CBaseMinigame {
    ORVEX_CLASS(CPlaceAndToggleMinigame, CBaseMinigame)
public:
    enum : int32_t { kHole = 0, kInactive = 1, kActive = 2, kOccupied = 3 };

    CPlaceAndToggleMinigame();
    ~CPlaceAndToggleMinigame() override;

    virtual void ToggleLines(int32_t row, int32_t column);
    virtual void BuildBoard();
    virtual void ResetBoard();
    virtual std::string GetElementTexture() const { return m_elementTexture; }
    virtual vec2 GetFieldSize() const { return m_fieldSize; }
    virtual void ShowSolution();
    virtual bool IsSolved() const;
    // 0 outside the board.
    virtual int32_t GetCell(int32_t column, int32_t row) const;
    virtual void SetCell(int32_t column, int32_t row, int32_t state);
    // Points are token positions (the mini-game's children's space).
    virtual bool IsCellActive(const vec2& point) const;
    // The field's centre when it was active (then it holds the token), else
    // (0, 0).
    virtual vec2 PlaceElementAt(const vec2& point);
    virtual void RemoveElementAt(const vec2& point);

    void CollectPlaceElements(std::vector<std::shared_ptr<CPlaceAndToggleMinigameElement>>& found);
    void CollectContainers(std::vector<std::shared_ptr<CPlaceAndToggleMinigameElContainer>>& found);
    // Columns and rows of the board (0 x 0 for a size past the cell bound).
    int32_t Columns() const;
    int32_t Rows() const;
    const std::vector<int32_t>& GetBoardState() const { return m_board; }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetCellImages() const { return m_cellImages; }

    // --- overrides -----------------------------------------------------------------------------
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void StartGame() override;
    void Finish() override;
    void Solve() override;
    void Reset() override;

    vec2 m_boardSize{5.0f, 5.0f};
    vec2 m_fieldSize{50.0f, 50.0f};
    std::vector<vec2> m_excludedFields;
    std::vector<vec2> m_startFields;
    std::string m_activeFieldTexture;
    std::string m_inactiveFieldTexture;
    std::string m_elementTexture;
    std::vector<int32_t> m_gameState;

private:
    // The cell under a token position.
    void CellAt(const vec2& point, int32_t& column, int32_t& row) const;
    void RemoveCellImages();

    std::vector<int32_t> m_board;
    std::vector<std::shared_ptr<IGfxObject2D>> m_cellImages;
};

} // namespace Orvex
