// CTableWareMinigame: the player lays a table of five place settings. Each
// needs a plate, a bowl on it and its cutlery laid the right way. Plates
// and bowls are carried one at a time from two piles (the cursor shows the
// carried kind, and game objects take no clicks meanwhile) to the places;
// each piece of cutlery exists twice, laid wrongly ("...wrong<k>.png") and
// rightly ("...good<k>.png"), and a click swaps the two. Some pieces start
// missing and appear once their active element elsewhere in the scene is
// no longer ready. A completed setting runs "OnSolvedSet_<k>"; the full
// table finishes the game. A skip lays the table and the next update
// finishes it.
//
// The table's state lives in the pieces (their visibility and texture
// names); carrying and the settings' flags are not saved, so after a load
// every complete setting runs its event once more, and a plate or bowl that
// was in the hand when the game was saved is back on its pile.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CActiveElement;
class CMinigameObject;

class CTableWareMinigame : public CBaseMinigame {
    ORVEX_CLASS(CTableWareMinigame, CBaseMinigame)
public:
    static constexpr int kCutleryToTurnOn = 8;
    static constexpr int kSettings = 5;
    using PieceList = std::vector<std::shared_ptr<CMinigameObject>>;

    CTableWareMinigame();
    ~CTableWareMinigame() override;

    // --- script methods ---------------------------------------------------------------------------
    void CutleryPressed(const SEventCallInfo& info);
    void PlatePressed(const SEventCallInfo& info);
    void PlatePilePressed();
    void BowlPilePressed();
    void BowlPressed(const SEventCallInfo& info);

    // --- rules ---------------------------------------------------------------------------------------
    // The texture name without its first "wrong", else without its first
    // "good".
    static std::string GetPairKey(const std::string& textureName);
    // The setting (1-5) the digit before the last "." names; 0 for none.
    static int GetSetOf(const std::string& textureName);
    std::shared_ptr<CMinigameObject> FindPartner(const std::shared_ptr<CMinigameObject>& piece) const;
    bool IsSetSolved(int set) const;
    bool IsSolved() const;
    bool IsCarryingPlate() const { return m_carryingPlate; }
    bool IsCarryingBowl() const { return m_carryingBowl; }
    const PieceList& GetGoodPieces() const { return m_good; }
    const PieceList& GetWrongPieces() const { return m_wrong; }

    // --- overrides -----------------------------------------------------------------------------------
    void Update(float timeStep) override;
    // A carried plate or bowl goes back to its pile first.
    void DropHoldObject() override;
    void Finish() override;
    void SetUpGame() override;
    // Lays the table; the next update finishes it.
    void Solve() override;

    reference_ptr<IHierarchyObject> m_wrongCutlery;
    reference_ptr<IHierarchyObject> m_goodCutlery;
    reference_ptr<IHierarchyObject> m_plates;
    reference_ptr<IHierarchyObject> m_platesPile;
    reference_ptr<CMinigameObject> m_platesPileButton;
    reference_ptr<IHierarchyObject> m_bowls;
    reference_ptr<IHierarchyObject> m_bowlsPile;
    reference_ptr<CMinigameObject> m_bowlsPileButton;
    std::string m_plateCursor;
    std::string m_bowlCursor;
    reference_ptr<CActiveElement> m_cutleryElements[kCutleryToTurnOn];
    reference_ptr<CMinigameObject> m_cutleryToTurnOn[kCutleryToTurnOn];

private:
    bool CanPlay() const;
    static std::shared_ptr<CMinigameObject> PressedPiece(const SEventCallInfo& info);
    static bool IsPlaced(const std::shared_ptr<CMinigameObject>& piece);
    static bool IsInSet(const std::shared_ptr<CMinigameObject>& piece, int set);
    void ToggleCutlery(const std::shared_ptr<CMinigameObject>& piece);
    void ShuffleCutlery();
    void UpdateCutleryToTurnOn();
    void CheckSolvedSets();
    void PlaceTableware(const std::shared_ptr<CMinigameObject>& plate, const std::shared_ptr<CMinigameObject>& bowl);
    std::shared_ptr<CMinigameObject> GetPlateOfBowl(const std::shared_ptr<CMinigameObject>& bowl) const;
    std::shared_ptr<CMinigameObject> GetBowlOfPlate(const std::shared_ptr<CMinigameObject>& plate) const;
    void PilePressed(PieceList& pile, bool& carrying, const std::string& cursor);
    void SetCarryFilter(bool on);
    void UpdatePileButtons();
    void SetPlacesHover(int32_t cursorType);
    // After a load: the pieces that were carried back on their piles.
    void ReturnCarriedPieces();

    PieceList m_wrong;
    PieceList m_good;
    PieceList m_platePlaces;
    PieceList m_platePile;
    PieceList m_bowlPlaces;
    PieceList m_bowlPile;
    bool m_carryingPlate = false;
    bool m_carryingBowl = false;
    bool m_setSolved[kSettings] = {};
};

} // namespace Orvex
