/*
 * Runs a table-laying puzzle: cutlery is swapped between a wrong and a good variant, while plates
 * and bowls are carried from piles to places on the table. SetUpGame fills the piece lists that
 * the other methods work on, so it has to run first. Swapped cutlery and taken pile pieces are
 * hidden, whereas a place is emptied by blanking its texture. m_carryingPlate and m_carryingBowl
 * tell what is in the hand, and at most one of them is set. Presses change this state; Update
 * reads it to fire the set events and to finish.
 */
#include "minigames/match/TableWareMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/inventory/Inventory.h"
#include "game/objects/ActiveElement.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/MinigameObject.h"

#include <cctype>

namespace Orvex {

namespace TableWareFile {
namespace {

// Parallel to kTurnOnNames: entry k of both lists names one element and the piece it brings back.
// The registration loop reads kCutleryToTurnOn entries from each, so that constant must not exceed
// the eight names given here.
const char* const kElementNames[] = {"Cutlery AE1", "Cutlery AE2", "Cutlery AE3", "Cutlery AE4",
                                     "Cutlery AE5", "Cutlery AE6", "Cutlery AE7", "Cutlery AE8"};
const char* const kTurnOnNames[] = {"Cutlery to turn on1", "Cutlery to turn on2", "Cutlery to turn on3",
                                    "Cutlery to turn on4", "Cutlery to turn on5", "Cutlery to turn on6",
                                    "Cutlery to turn on7", "Cutlery to turn on8"};
// Indexed by the zero-based set number in CheckSolvedSets, so kSettings must not exceed the number
// of names. Index 0 is "OnSolvedSet_1".
const char* const kSolvedEvents[] = {"OnSolvedSet_1", "OnSolvedSet_2", "OnSolvedSet_3", "OnSolvedSet_4",
                                     "OnSolvedSet_5"};
const char* const kCutleryPressed = "CutleryPressed";
const char* const kPlatePressed = "PlatePressed";
const char* const kBowlPressed = "BowlPressed";
const char* const kPressEvent = "OnMouseLeftButtonDown";

// Gives the position of the first match, or -1 when the piece is not in the list. The position
// matters because plate and bowl places are paired by it.
int IndexOf(const CTableWareMinigame::PieceList& list, const std::shared_ptr<CMinigameObject>& piece) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == piece)
            return static_cast<int>(i);
    return -1;
}

} // namespace
} // namespace TableWareFile
namespace TWF = TableWareFile;

ORVEX_REGISTER_CLASS(CTableWareMinigame, 0) {
    using C = CTableWareMinigame;
    // The cutlery, plates, bowls and pile fields refer to parents whose objects SetUpGame
    // collects, not to single pieces. "Plates" and "Bowls" hold the places on the table; the pile
    // fields hold the supply.
    b.Field("Wrong cutlery", &C::m_wrongCutlery);
    b.Field("Good cutlery", &C::m_goodCutlery);
    b.Field("Plates", &C::m_plates);
    b.Field("Plates pile", &C::m_platesPile);
    b.Field("Plates pile button", &C::m_platesPileButton);
    b.Field("Bowls", &C::m_bowls);
    b.Field("Bowls pile", &C::m_bowlsPile);
    b.Field("Bowls pile button", &C::m_bowlsPileButton);
    b.Field("Plate Cursor tex", &C::m_plateCursor).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Bowl Cursor tex", &C::m_bowlCursor).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    using ElementRef = reference_ptr<CActiveElement>;
    using PieceRef = reference_ptr<CMinigameObject>;
    // Array elements are registered by offset: entry k lies k element sizes after the start of its
    // array. For k = 2 that is the third reference, shown as "Cutlery AE3".
    const uint16_t elements = b.OffsetOf(&C::m_cutleryElements);
    const uint16_t turnOn = b.OffsetOf(&C::m_cutleryToTurnOn);
    for (int k = 0; k < kCutleryToTurnOn; ++k) {
        b.Add(FieldFactory<ElementRef>::Make("", TWF::kElementNames[k],
                                             static_cast<uint16_t>(elements + k * sizeof(ElementRef))));
        b.Add(FieldFactory<PieceRef>::Make("", TWF::kTurnOnNames[k],
                                           static_cast<uint16_t>(turnOn + k * sizeof(PieceRef))));
    }
    for (const char* event : TWF::kSolvedEvents)
        b.Event("Events", event);
    // Fired by PlaceTableware for bowls as well as plates, and when a piece is lifted from a place
    // as well as when it is laid.
    b.Event("Events", "OnPlateInserted");
    b.Method(TWF::kCutleryPressed, &C::CutleryPressed);
    b.Method(TWF::kPlatePressed, &C::PlatePressed);
    b.Method("PlatePilePressed", &C::PlatePilePressed);
    b.Method("BowlPilePressed", &C::BowlPilePressed);
    b.Method(TWF::kBowlPressed, &C::BowlPressed);
}

CTableWareMinigame::CTableWareMinigame() = default;
CTableWareMinigame::~CTableWareMinigame() = default;

// --- names -----------------------------------------------------------------------------------------------

std::string CTableWareMinigame::GetPairKey(const std::string& textureName) {
    // Removes the variant word so that both variants of a piece get one key: "fork_wrong_2.png"
    // and "fork_good_2.png" both become "fork__2.png". Only the first occurrence goes, "good" is
    // looked for only when "wrong" is absent, and a name with neither word is its own key.
    std::string key = textureName;
    if (const size_t at = key.find("wrong"); at != std::string::npos)
        key.erase(at, 5);
    else if (const size_t good = key.find("good"); good != std::string::npos)
        key.erase(good, 4);
    return key;
}

// Reads the set number from the single character before the last dot: "cup_3.png" gives 3, and so
// does "cup_13.png". A name without a dot, or with a character outside 1 to kSettings there, gives
// 0, which means no set.
int CTableWareMinigame::GetSetOf(const std::string& textureName) {
    const size_t dot = textureName.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    const char digit = textureName[dot - 1];
    return digit >= '1' && digit <= '0' + kSettings ? digit - '0' : 0;
}

// Covers both ways a piece can be absent: hidden, as with swapped cutlery, or blanked, as with an
// empty place on the table.
bool CTableWareMinigame::IsPlaced(const std::shared_ptr<CMinigameObject>& piece) {
    return piece && piece->IsVisibleInHierarchy() && !piece->HasEmptyTexture();
}

bool CTableWareMinigame::IsInSet(const std::shared_ptr<CMinigameObject>& piece, int set) {
    return piece && GetSetOf(piece->GetTextureName()) == set;
}

// Returns the first other piece with the same key, searching the wrong list before the good one. A
// key should therefore occur once in each list; two wrong pieces sharing a key would find each
// other instead of their good variant.
std::shared_ptr<CMinigameObject> CTableWareMinigame::FindPartner(const std::shared_ptr<CMinigameObject>& piece) const {
    if (!piece)
        return nullptr;
    const std::string key = GetPairKey(piece->GetTextureName());
    for (const PieceList* list : {&m_wrong, &m_good})
        for (const std::shared_ptr<CMinigameObject>& other : *list)
            if (other != piece && GetPairKey(other->GetTextureName()) == key)
                return other;
    return nullptr;
}

// --- cutlery ----------------------------------------------------------------------------------------------

void CTableWareMinigame::ToggleCutlery(const std::shared_ptr<CMinigameObject>& piece) {
    // The outcome does not depend on what was visible before: the given piece ends hidden and its
    // partner shown. ShuffleCutlery and Solve rely on this. A piece without a partner stays as it
    // is, so it cannot vanish from the table.
    std::shared_ptr<CMinigameObject> partner = FindPartner(piece);
    if (!partner)
        return;
    piece->SetVisible(false);
    partner->SetVisible(true);
}

void CTableWareMinigame::ShuffleCutlery() {
    // Toggling every wrong piece first brings each pair to a known state, with the good variant
    // showing, whatever the scene started with.
    for (const std::shared_ptr<CMinigameObject>& piece : m_wrong)
        ToggleCutlery(piece);
    // Remainders 5 to 9 out of 0 to 9 swap the piece back to its wrong variant, roughly an even
    // chance for each pair.
    for (const std::shared_ptr<CMinigameObject>& piece : m_good)
        if (OrvexRand() % 10 >= 5)
            ToggleCutlery(piece);
    // Runs after the swaps, because the variant to blank is the one left showing. It stays blank
    // until UpdateCutleryToTurnOn restores it.
    for (const reference_ptr<CMinigameObject>& reference : m_cutleryToTurnOn) {
        std::shared_ptr<CMinigameObject> piece = reference.lock();
        if (!piece)
            continue;
        std::shared_ptr<CMinigameObject> shown = piece->IsVisibleInHierarchy() ? piece : FindPartner(piece);
        if (shown)
            shown->SetTexture("");
    }
}

void CTableWareMinigame::UpdateCutleryToTurnOn() {
    for (int k = 0; k < kCutleryToTurnOn; ++k) {
        std::shared_ptr<CActiveElement> element = m_cutleryElements[k].lock();
        std::shared_ptr<CMinigameObject> piece = m_cutleryToTurnOn[k].lock();
        // The piece stays blank while its element is still ready and comes back once it is not.
        // Both references of an index must be set for this to happen.
        if (!element || !piece || element->IsReady())
            continue;
        // The shuffle may have blanked either variant, so the one to restore is found by its empty
        // texture and not by visibility. Once it is restored, later frames find nothing to do.
        std::shared_ptr<CMinigameObject> missing = piece->HasEmptyTexture() ? piece : FindPartner(piece);
        if (missing && missing->HasEmptyTexture())
            missing->RestoreTexture();
    }
}

// --- presses ------------------------------------------------------------------------------------------------

bool CTableWareMinigame::CanPlay() const {
    if (!IsActive())
        return false;
    // A selected inventory item blocks the presses, since the cursor is then already in use.
    // Having no inventory at all does not block them.
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    return !(inventory && inventory->GetSelectedItem());
}

std::shared_ptr<CMinigameObject> CTableWareMinigame::PressedPiece(const SEventCallInfo& info) {
    return CastToMinigameObject(info.sender);
}

void CTableWareMinigame::CutleryPressed(const SEventCallInfo& info) {
    if (!CanPlay())
        return;
    if (std::shared_ptr<CMinigameObject> piece = PressedPiece(info))
        ToggleCutlery(piece);
}

// Treats the pile as a stack. Taking hides the last visible piece and returning shows the first
// hidden one: with four pieces, two takes hide indices 3 and 2, and a return shows 2 again. A full
// pile accepts nothing and an empty one gives nothing, leaving carrying unchanged. The flag is
// passed by reference, so the caller's m_carryingPlate or m_carryingBowl is updated directly.
void CTableWareMinigame::PilePressed(PieceList& pile, bool& carrying, const std::string& cursor) {
    if (carrying) {
        for (const std::shared_ptr<CMinigameObject>& piece : pile) {
            if (!piece->IsVisibleInHierarchy()) {
                piece->SetVisible(true);
                carrying = false;
                SetCursorTexture("");
                break;
            }
        }
    } else {
        for (auto it = pile.rbegin(); it != pile.rend(); ++it) {
            if ((*it)->IsVisibleInHierarchy()) {
                (*it)->SetVisible(false);
                carrying = true;
                SetCursorTexture(cursor);
                break;
            }
        }
    }
    SetCarryFilter(carrying);
}

void CTableWareMinigame::PlatePilePressed() {
    // Only with no bowl in hand: one piece is carried at a time.
    if (!CanPlay() || m_carryingBowl)
        return;
    PilePressed(m_platePile, m_carryingPlate, m_plateCursor);
    UpdatePileButtons();
}

void CTableWareMinigame::BowlPilePressed() {
    // The mirror of PlatePilePressed: refused while a plate is in the hand, which keeps the two
    // carry flags from both being set.
    if (!CanPlay() || m_carryingPlate)
        return;
    PilePressed(m_bowlPile, m_carryingBowl, m_bowlCursor);
    UpdatePileButtons();
}

std::shared_ptr<CMinigameObject> CTableWareMinigame::GetPlateOfBowl(
    const std::shared_ptr<CMinigameObject>& bowl) const {
    // Bowl place i and plate place i form one setting, so the two lists must be in the same order.
    // A bowl beyond the last plate gets null, which PlaceTableware accepts.
    const int index = TWF::IndexOf(m_bowlPlaces, bowl);
    return index >= 0 && static_cast<size_t>(index) < m_platePlaces.size() ? m_platePlaces[index] : nullptr;
}

std::shared_ptr<CMinigameObject> CTableWareMinigame::GetBowlOfPlate(
    const std::shared_ptr<CMinigameObject>& plate) const {
    const int index = TWF::IndexOf(m_platePlaces, plate);
    return index >= 0 && static_cast<size_t>(index) < m_bowlPlaces.size() ? m_bowlPlaces[index] : nullptr;
}

void CTableWareMinigame::PlatePressed(const SEventCallInfo& info) {
    if (!CanPlay())
        return;
    // A press on either half of a setting leads to the same PlaceTableware call, so the result
    // depends on the hand and the setting, not on which half was hit.
    if (std::shared_ptr<CMinigameObject> plate = PressedPiece(info))
        PlaceTableware(plate, GetBowlOfPlate(plate));
}

void CTableWareMinigame::BowlPressed(const SEventCallInfo& info) {
    if (!CanPlay())
        return;
    if (std::shared_ptr<CMinigameObject> bowl = PressedPiece(info))
        PlaceTableware(GetPlateOfBowl(bowl), bowl);
}

void CTableWareMinigame::PlaceTableware(const std::shared_ptr<CMinigameObject>& plate,
                                        const std::shared_ptr<CMinigameObject>& bowl) {
    // A bowl place is required, while the plate may be null. What follows depends on the hand: a
    // carried piece is laid if its place is free, and an empty hand lifts a piece.
    if (!bowl)
        return;
    if (m_carryingBowl) {
        if (!IsPlaced(bowl)) {
            bowl->RestoreTexture();
            m_carryingBowl = false;
            SetCursorTexture("");
            // Laying a plate turns the bowl's input off, and lifting that plate does not turn it
            // back on. Without this line, a bowl laid after that could not be clicked to pick it
            // up again.
            bowl->SetNoInput(false);
            if (!plate || IsPlaced(plate)) {
                // A bowl on its plate locks the setting.
                bowl->SetNoInput(true);
                if (plate)
                    plate->SetNoInput(true);
            }
            FireEventActions("OnPlateInserted");
        }
    } else if (m_carryingPlate) {
        // A plate goes under the bowl, so it is refused once the bowl is lying there. The plate
        // stays in the hand.
        if (plate && !IsPlaced(plate) && !IsPlaced(bowl)) {
            plate->RestoreTexture();
            m_carryingPlate = false;
            SetCursorTexture("");
            // Clicks on the bowl's area now reach the plate under it.
            bowl->SetNoInput(true);
            FireEventActions("OnPlateInserted");
        }
    } else if (IsPlaced(bowl)) {
        bowl->SetTexture("");
        m_carryingBowl = true;
        SetCursorTexture(m_bowlCursor);
        FireEventActions("OnPlateInserted");
    } else if (plate && IsPlaced(plate)) {
        plate->SetTexture("");
        m_carryingPlate = true;
        SetCursorTexture(m_plateCursor);
        FireEventActions("OnPlateInserted");
    }
    SetCarryFilter(m_carryingPlate || m_carryingBowl);
    UpdatePileButtons();
}

// Rebuilds the filter from scratch, so callers can pass the current state after any press, changed
// or not. With on false, clearing is all that is done.
void CTableWareMinigame::SetCarryFilter(bool on) {
    ClearInputLayer();
    if (on)
        BlockInputClass("CGameObject");
}

void CTableWareMinigame::UpdatePileButtons() {
    const auto anyVisible = [](const PieceList& pile) {
        for (const std::shared_ptr<CMinigameObject>& piece : pile)
            if (piece->IsVisibleInHierarchy())
                return true;
        return false;
    };
    // A pile button takes clicks while there is something to take or its own kind of piece is in
    // the hand. With the last plate in the hand the pile is empty, yet the button must still work
    // to put the plate back.
    if (std::shared_ptr<CMinigameObject> button = m_platesPileButton.lock())
        button->SetNoInput(!(m_carryingPlate || anyVisible(m_platePile)));
    if (std::shared_ptr<CMinigameObject> button = m_bowlsPileButton.lock())
        button->SetNoInput(!(m_carryingBowl || anyVisible(m_bowlPile)));
}

// --- table ---------------------------------------------------------------------------------------------------

bool CTableWareMinigame::IsSolved() const {
    // A place counts as filled by its texture alone, but a good piece must also be visible, since
    // its wrong variant may be the one showing. Empty lists hold nothing back.
    for (const PieceList* places : {&m_platePlaces, &m_bowlPlaces})
        for (const std::shared_ptr<CMinigameObject>& place : *places)
            if (place->HasEmptyTexture())
                return false;
    for (const std::shared_ptr<CMinigameObject>& piece : m_good)
        if (!IsPlaced(piece))
            return false;
    return true;
}

// The parameter counts from 0 while the digits in texture names count from 1: set 0 checks the
// pieces ending in 1. A set without pieces counts as solved.
bool CTableWareMinigame::IsSetSolved(int set) const {
    for (const PieceList* list : {&m_good, &m_platePlaces, &m_bowlPlaces})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            if (IsInSet(piece, set + 1) && !IsPlaced(piece))
                return false;
    return true;
}

void CTableWareMinigame::CheckSolvedSets() {
    for (int set = 0; set < kSettings; ++set) {
        const bool solved = IsSetSolved(set);
        // Fires only on the change from unsolved to solved, not on every frame. Breaking a set and
        // completing it again fires its event again.
        if (solved && !m_setSolved[set])
            FireEventActions(TWF::kSolvedEvents[set]);
        m_setSolved[set] = solved;
    }
}

// --- life cycle ---------------------------------------------------------------------------------------------

void CTableWareMinigame::SetPlacesHover(int32_t cursorType) {
    for (const PieceList* list : {&m_platePile, &m_bowlPile, &m_platePlaces, &m_bowlPlaces})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            piece->SetHover(cursorType);
}

void CTableWareMinigame::SetUpGame() {
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    // Ties each list to its parent and to the press handler of its pieces. Pile pieces have no
    // handler, as piles are worked through their buttons.
    struct SGroup {
        PieceList* list;
        std::shared_ptr<IHierarchyObject> parent;
        const char* method;
    } groups[] = {
        {&m_wrong, m_wrongCutlery.lock(), TWF::kCutleryPressed}, {&m_good, m_goodCutlery.lock(), TWF::kCutleryPressed},
        {&m_platePlaces, m_plates.lock(), TWF::kPlatePressed},   {&m_platePile, m_platesPile.lock(), nullptr},
        {&m_bowlPlaces, m_bowls.lock(), TWF::kBowlPressed},      {&m_bowlPile, m_bowlsPile.lock(), nullptr}};
    for (SGroup& group : groups) {
        // Cleared so that a repeated setup does not append the pieces again, which would upset the
        // index pairing and the partner search.
        group.list->clear();
        CollectObjects(group.parent, *group.list, group.method ? self : nullptr, group.method ? group.method : "");
    }
    if (IsFirstTimeInitialized()) {
        std::shared_ptr<CMinigameObject> plateButton = m_platesPileButton.lock();
        std::shared_ptr<CMinigameObject> bowlButton = m_bowlsPileButton.lock();
        // The buttons are wired as a pair: if either is missing, neither is connected.
        if (plateButton && bowlButton) {
            plateButton->ConnectTriggerOnce(TWF::kPressEvent, self, "PlatePilePressed");
            bowlButton->ConnectTriggerOnce(TWF::kPressEvent, self, "BowlPilePressed");
        }
        // The places start empty but keep their visibility, so laying a piece only has to restore
        // the texture.
        for (const PieceList* places : {&m_platePlaces, &m_bowlPlaces})
            for (const std::shared_ptr<CMinigameObject>& place : *places)
                place->SetTexture("");
        ShuffleCutlery();
    } else {
        // A later setup keeps the table as the player left it; shuffling here would undo the swaps
        // already made.
        ReturnCarriedPieces();
    }
    SetPlacesHover(CMinigameObject::kCursorHand);
    for (const PieceList* list : {&m_good, &m_wrong})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            piece->SetHover(CMinigameObject::kCursorUse);
}

void CTableWareMinigame::ReturnCarriedPieces() {
    // Every piece on a place was taken from its pile, whose copy is hidden;
    // a hidden pile piece beyond the pieces on the places was in the hand
    // when the game was saved, and the hand is empty after a load.
    const auto returnTo = [](PieceList& pile, const PieceList& places) {
        // With three plates hidden in the pile and two on places, the surplus is 1, so one hidden
        // plate is shown again. Each piece's own flag is read, because under a hidden parent every
        // piece would otherwise look taken. A surplus of zero or less changes nothing.
        int surplus = 0;
        for (const std::shared_ptr<CMinigameObject>& piece : pile)
            surplus += piece->IsVisibleFlagSet() ? 0 : 1;
        for (const std::shared_ptr<CMinigameObject>& place : places)
            surplus -= place->HasEmptyTexture() ? 0 : 1;
        for (const std::shared_ptr<CMinigameObject>& piece : pile) {
            if (surplus <= 0)
                break;
            if (!piece->IsVisibleFlagSet()) {
                piece->SetVisible(true);
                --surplus;
            }
        }
    };
    returnTo(m_platePile, m_platePlaces);
    returnTo(m_bowlPile, m_bowlPlaces);
    UpdatePileButtons();
}

void CTableWareMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsHierarchyEdited() || !IsActive() || IsFinished())
        return;
    // Comes before the checks, so cutlery restored in this frame already counts towards them.
    UpdateCutleryToTurnOn();
    if (IsSolved())
        Finish();
    // Called even after Finish, so that a set completed by the winning move still fires its event
    // in the same frame.
    CheckSolvedSets();
}

// Calls PilePressed directly, since PlatePilePressed and BowlPilePressed would refuse through
// CanPlay once the game is no longer active.
void CTableWareMinigame::DropHoldObject() {
    // Back to its pile whatever the game's state: the finish drops it after
    // the game has stopped running, and the cursor must not keep it.
    if (m_carryingPlate)
        PilePressed(m_platePile, m_carryingPlate, m_plateCursor);
    if (m_carryingBowl)
        PilePressed(m_bowlPile, m_carryingBowl, m_bowlCursor);
    if (m_carryingPlate || m_carryingBowl) {
        // A full pile takes nothing back: the hand is emptied all the same.
        m_carryingPlate = m_carryingBowl = false;
        SetCursorTexture("");
        SetCarryFilter(false);
    }
    UpdatePileButtons();
    CBaseMinigame::DropHoldObject();
}

void CTableWareMinigame::Finish() {
    CBaseMinigame::Finish();
    // Replaces the hand cursor given in SetUpGame, so piles and places no longer look clickable.
    SetPlacesHover(CMinigameObject::kCursorDefault);
}

// Only puts the pieces into their solved state; Finish is left to the next Update, which finds
// IsSolved true while the game is active.
void CTableWareMinigame::Solve() {
    for (const PieceList* list : {&m_platePlaces, &m_bowlPlaces, &m_good})
        for (const std::shared_ptr<CMinigameObject>& piece : *list)
            piece->RestoreTexture();
    for (const std::shared_ptr<CMinigameObject>& piece : m_wrong) {
        piece->RestoreTexture();
        // Toggling the wrong variant leaves the good one showing whichever was visible, so pairs
        // that are already right stay right.
        ToggleCutlery(piece);
    }
}

} // namespace Orvex
