// CMahjongMinigame: the tile-pairing solitaire played inside a hidden-object
// round. The board is authored as "Level description", one text per layer
// (bottom first) of rows of cells; an upper-case X is a piece, anything else
// an empty cell; "\n" in the stored text stands for a newline and is replaced
// in place before the text is read. The board is dealt once, on the first
// load: the pieces are created under "Piece parent" and given pictures pair
// by pair on cells that are free once the pairs dealt before them are gone,
// so taking the pairs in dealing order clears the board; the special final
// pair is dealt last and, with a second picture, locked under a "lock"
// overlay. From then on the pieces, saved with their cells, are the board and
// a restore rebuilds the grid from them.
//
// CMahjongPieceType: a data object below the game, one per kind of picture;
// every picture of one type matches every other. CMahjongPiece: one tile.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/match/HOMinigame.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CLabel;
class CMahjongMinigame;
class CParticleEffect2D;
class IGfxObject2D;

class CMahjongPieceType : public CHierarchyObject {
    ORVEX_CLASS(CMahjongPieceType, CHierarchyObject)
public:
    // The next picture to deal; the cursor moves on (wrapping). Empty when
    // the type has no pictures.
    std::string TakeTexture();
    // The editor's "Generate hitmap" tick: the tick is cleared and the mask
    // of the base image ("Hitmap generation base", else the first texture;
    // PNG or DDS by name, in any case) is written beside it as the lower-case
    // name with "_hitmap.bmp" for the extension, which becomes "Hitmap
    // file". Any failure ends it silently.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    bool m_hoItem = false;
    bool m_specialFinal = false;
    std::vector<std::string> m_textures;
    int32_t m_textureCursor = 0;
    bool m_generateHitmap = false;
    int32_t m_generationQuality = 0;
    std::string m_hitmapFile;
    std::string m_hitmapGenerationBase;
};

class CMahjongPiece : public CPanel {
    ORVEX_CLASS(CMahjongPiece, CPanel)
public:
    enum EState : int32_t { STATE_IDLE = 0, STATE_MOVING = 1, STATE_COLLECTED = 2 };

    CMahjongPiece();

    // The cached owning game (nearest CMahjongMinigame ancestor).
    std::shared_ptr<CMahjongMinigame> GetMinigame() const;

    void HighlightOn();
    void HighlightOff();
    virtual void ShowSelected();
    virtual void ShowUnselected();
    // The look from the rules (free or not) and the piece's flags.
    void RefreshLook() override;
    // Collection: the scenario plays, or a 0.3 s fade; only from idle.
    void StartCollect(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CParticleEffect2D>& effect);
    // A 1 s glide to the target cell, which becomes the piece's cell; only
    // from idle.
    void StartMove();

    bool IsIdle() const { return m_state == STATE_IDLE; }
    bool IsCollected() const { return m_state == STATE_COLLECTED; }
    bool IsMoving() const { return m_state == STATE_MOVING; }
    const std::shared_ptr<IGfxObject2D>& GetAdditiveImage() const { return m_additive; }
    // Releases the additive image; the next look makes it again from the
    // piece's texture.
    void DropAdditiveImage();

    // Busy while moving or collected; otherwise the panel's answer.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The additive image takes on the piece's new colour.
    void PushColorToGfx() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;

    bool m_selected = false;
    bool m_hoPicker = false;
    bool m_hovered = false;
    int32_t m_layer = -1;
    int32_t m_column = -1;
    int32_t m_row = -1;
    bool m_takenInSimulation = false;
    int32_t m_targetRow = 0;
    int32_t m_targetColumn = 0;
    int32_t m_targetLayer = 0;
    bool m_locked = false;
    int32_t m_state = STATE_IDLE;
    float m_time = 0.0f;
    float m_duration = 1.0f;
    vec2 m_moveStart{0.0f, 0.0f};
    vec2 m_moveTarget{0.0f, 0.0f};
    std::weak_ptr<CScenario> m_collectionScenario;
    std::shared_ptr<CParticleEffect2D> m_collectionEffect;
    reference_ptr<CPanel> m_lockObj;
    float m_idleTimer = 0.0f;

private:
    bool UsesAdditive() const;
    void EnsureAdditiveImage();
    void ShowAdditive(bool shown);
    void EndMove();

    mutable TAncestorCache<CMahjongMinigame> m_owner;
    std::shared_ptr<IGfxObject2D> m_additive;
};

// A button that shuffles the one mahjong game of its hierarchy, then locks
// itself ("No Input") while "Use scenario" and the "Recharge scenario"
// (stretched to "Recharge time") play one after the other.
class CMahjongShuffleButton : public CButton {
    ORVEX_CLASS(CMahjongShuffleButton, CButton)
public:
    // The only mahjong game of the button's hierarchy; empty with none or
    // several.
    std::shared_ptr<CMahjongMinigame> FindMinigame() const;

    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Takes input again once neither scenario plays.
    void Update(float timeStep) override;

    float m_rechargeTime = 15.0f;
    reference_ptr<CScenario> m_rechargeScenario;
    reference_ptr<CScenario> m_useScenario;
};

class CMahjongMinigame : public CHOMinigame {
    ORVEX_CLASS(CMahjongMinigame, CHOMinigame)
public:
    using PieceList = std::vector<std::shared_ptr<CMahjongPiece>>;
    // One pair still to deal: its type, and whether it is an HO picker pair.
    struct SDeckEntry {
        std::weak_ptr<CMahjongPieceType> type;
        bool picker = false;
    };
    using PairList = std::vector<std::pair<std::shared_ptr<CMahjongPiece>, std::shared_ptr<CMahjongPiece>>>;

    CMahjongMinigame();
    ~CMahjongMinigame() override;

    // --- the board ------------------------------------------------------------------------------
    // Normalises "Level description" in place and checks it; sets columns,
    // rows, layers and the piece count (all 0 when it is rejected).
    bool CheckLevelDescription();
    void CollectPieceTypes();
    // Fills the deal deck for that many HO items.
    void BuildTypeDeck(int32_t hoItems);
    // Creates, places and deals the pieces of a fresh board.
    void BuildBoard();
    void PositionPiece(const std::shared_ptr<CMahjongPiece>& piece, int32_t column, int32_t row, int32_t layer);
    // The board position of the cell for a piece of that size.
    vec2 CellPosition(int32_t column, int32_t row, int32_t layer, float width, float height) const;
    void SetPieceLocked(const std::shared_ptr<CMahjongPiece>& piece, bool locked, const std::string& lockPicture,
                        const std::shared_ptr<CParticleEffect2D>& effect);
    void RebuildBoardFromTargets();
    void RebuildBoardFromChildren();
    void RefreshBoard();
    bool IsFreeInSimulation(const CMahjongPiece& piece) const;
    void CollectSimFreePieces(const PieceList& list, PieceList& out, bool includeLocked) const;

    // --- rules used here ------------------------------------------------------------------------
    bool IsPieceFree(const CMahjongPiece& piece) const { return IsFree(piece, false); }
    bool IsMatchingPair(const CMahjongPiece& a, const CMahjongPiece& b) const;
    int32_t CountRemainingPieces() const;
    PairList PairUpPieces(const PieceList& pieces) const;
    // The remaining pieces (in the grid, not collected) in grid order
    // (layer, column, row).
    PieceList RemainingPieces() const;
    // Called by a piece's accepted click: selects, deselects or takes a pair.
    virtual void OnPieceClicked(const std::shared_ptr<CMahjongPiece>& piece);
    void ClearSelection();
    // A random free matching pair (both pieces set); none when there is none.
    std::pair<std::shared_ptr<CMahjongPiece>, std::shared_ptr<CMahjongPiece>> FindFreePair() const;
    // With two pieces left and the first locked: both unlocked with the
    // unlock effect and sound.
    void UnlockLastPair();
    // A last stack on one cell: its top piece moves to layer 0 beside it.
    void Unstack();
    // On resume: picker pairs beyond the items still to find become normal
    // pairs.
    void ReconcilePickers();
    // The free-piece rule for pieces at rest or moving; a locked piece is
    // never free.
    bool IsPieceFreeOrMoving(const CMahjongPiece& piece) const;
    // The free pieces paired up: the number of complete pairs.
    int32_t CountFreePairs() const;
    // "Pieces to collect count" shows the free pairs.
    void UpdateCounter();

    // --- shuffles --------------------------------------------------------------------------------
    void Shuffle();
    void Reshuffle();
    void PerformShuffle() { Shuffle(); }
    void Squeeze();

    // --- the grid --------------------------------------------------------------------------------
    std::shared_ptr<CMahjongPiece> At(int32_t layer, int32_t row, int32_t column) const;
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetLayers() const { return m_layers; }
    int32_t GetPieceCount() const { return m_pieceCount; }
    const std::vector<SDeckEntry>& GetDeck() const { return m_deck; }

    void OnLoaded() override;

    // --- in the hidden-object round ---------------------------------------------------------------
    // The round's pause and resume; a resume refreshes the board, turns
    // surplus picker pairs into normal ones and updates the counter.
    void SetHoMode(bool pause) override;
    // Playable (and a hint target) while neither paused nor playing a
    // scenario.
    bool CanInteract() override { return !IsInHoMode(); }
    void OnEnter() override;
    // The counter shows only at the easiest difficulty.
    void Update(float timeStep) override;
    // With both hint effects: they play on a random free pair; otherwise
    // the hint screen.
    void ShowHint() override;
    // The counter's font with the digits.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    std::vector<std::weak_ptr<CMahjongPieceType>> m_normalTypes;
    std::vector<std::weak_ptr<CMahjongPieceType>> m_hoTypes;
    std::weak_ptr<CMahjongPieceType> m_specialFinalType;
    std::vector<std::string> m_levelDescription;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_layers = 0;
    float m_marginX = 5.0f;
    float m_marginY = 5.0f;
    std::vector<std::weak_ptr<CMahjongPiece>> m_grid;
    int32_t m_pieceWidth = 60;
    int32_t m_pieceHeight = 80;
    int32_t m_pieceCount = 0;
    std::vector<SDeckEntry> m_deck;
    std::weak_ptr<CMahjongPiece> m_selected;
    reference_ptr<CHierarchyObject> m_pieceParent;
    std::string m_collectSound;
    color m_selectionColor{0.6f, 0.6f, 0.6f, 1.0f};
    color m_highlightColor{0.8f, 0.8f, 0.8f, 1.0f};
    reference_ptr<CLabel> m_counterLabel;
    color m_notCollectableColor{1.0f, 0.9f, 0.9f, 1.0f};
    reference_ptr<CParticleEffect2D> m_hintEffect1;
    reference_ptr<CParticleEffect2D> m_hintEffect2;
    reference_ptr<CParticleEffect2D> m_unlockEffect;
    float m_layerOffsetX = 0.0f;
    float m_layerOffsetY = 0.0f;
    reference_ptr<CPanel> m_selectionPanel;
    reference_ptr<CScenario> m_collectionScenario;
    reference_ptr<CParticleEffect2D> m_collectionEffect;
    bool m_useAdditiveSelection = true;
    float m_additiveIntensity = 0.5f;
    float m_idleInterval = 40.0f;
    std::string m_unlockSound;

private:
    bool IsFree(const CMahjongPiece& piece, bool movingCounts) const;
    // The drawing order of RebuildBoardFromTargets for the pieces in grid
    // order: all under one parent (false, nothing changed, when they are
    // not), or spread over parents.
    bool ReorderAsOneParent(const std::vector<CMahjongPiece*>& ranked);
    void ReorderParents(const std::vector<CMahjongPiece*>& ranked);
    // The positions of a shuffle as the simulation takes them (see the .cpp).
    class CSimCells;
    size_t CellIndex(int32_t layer, int32_t row, int32_t column) const;
    bool InBoard(int32_t layer, int32_t row, int32_t column) const;
    void ResetGrid();
    // The cell counts as empty for the simulation: no piece, a piece taken
    // in the simulation, or a collected one.
    bool SimEmpty(int32_t layer, int32_t row, int32_t column) const;
    // Two different random entries of the list (n >= 2).
    static std::pair<size_t, size_t> DrawTwo(size_t n);
    void DealPair(const SDeckEntry& entry, CMahjongPiece& first, CMahjongPiece& second);
    // Removes a matching pair: the find or the collect sound, the
    // collection (a flight to the found item for a picker pair), then the
    // last-pair unlock, the unstack, the counter and, when no free pair is
    // left, the automatic shuffle.
    void TakePair(const std::shared_ptr<CMahjongPiece>& first, const std::shared_ptr<CMahjongPiece>& second);
    // The piece's copy of "Collection scenario" aimed from the piece to the
    // found item's point, on layer 12 with its copy of "Collection effect".
    std::pair<std::shared_ptr<CScenario>, std::shared_ptr<CParticleEffect2D>> PrepareFlight(
        const std::shared_ptr<CMahjongPiece>& piece, const vec2& worldTarget);
    void HideSelectionPanel();
};

} // namespace Orvex
