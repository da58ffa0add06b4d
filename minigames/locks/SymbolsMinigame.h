// The symbols typewriter: a row of letter key slots ("Letters"), a row of
// number key slots ("Numbers"), a tray of loose keys ("Loosen Letters" then
// "Loosen Numbers") and a lever. Every slot is a CMinigameObject whose
// picture is a key cap; the key's character is the one just before the last
// "." of the picture's name (or of its "Texture copy" while the slot is
// empty). The player lifts a key off a slot by a click, a drag or a grab,
// carries it on the cursor panel and puts it into an empty slot, or into a
// full one, taking that one's key in exchange. A carried key is the key
// last shown by the held slot, whose own picture is empty meanwhile.
//
// The lever prints one character per label: position n (from 0) takes the
// letter slot and the number slot n places from the end of their lists and
// the label n places from the end of the label list; the letter shifted on
// in the alphabet by the digit, wrapping past z, in capitals. The labels
// read from the last to the first form the word; equal to "Expected word"
// in any case, the game finishes.
//
// Before the game starts two letter slots may be empty: "Letter3Inserted"
// and "Letter7Inserted" fill the third and seventh letter slot from the end
// with the key named by the last character of the inventory item the
// player holds, which is used up. While the last eight letter and number
// slots all hold keys "On Letters inserted" runs on every frame, so the
// scene can start the game.
//
// Gestures on the slots (wired at set-up): a drag or grab start is a click
// on the slot; its end is a click on the slot under the release point, or
// on the slot it began on when the release lies within 30 (drag) or 60
// (grab) pixels of it. The records' "source" tells the mouse
// (GESTURESOURCE_MOUSE): the mouse takes keys by click-and-click grabs
// only (its drag starts are left alone), and a mouse grab that ends with a
// key still carried goes on through CWidgetsInputManager::TransferGrab,
// unless the right button (the record's "button" 1) ended it. A touch
// gesture that ends with a key carried puts it back.
//
// The carried key makes the cursor panel the framework's held object
// (input only for mini-game pieces, dropped when a dialog opens or the
// location is left): DropHoldObject takes the key home, else to its tray
// place, else to the first empty slot of its row or the tray.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CLabel;
class CMinigameObject;
class CPanel;
class CWidget;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CSymbolsMinigame : public CBaseMinigame {
    ORVEX_CLASS(CSymbolsMinigame, CBaseMinigame)
public:
    using Slots = std::vector<std::shared_ptr<CMinigameObject>>;

    // The working slots at the end of each row.
    static constexpr size_t kWorkingKeys = 8;
    // Tray places that start empty at the first set-up; later ones hide.
    static constexpr size_t kOpenTrayPlaces = 6;
    // A release this near the slot a gesture began on counts as a click on it.
    static constexpr float kDragSelfDrop = 30.0f;
    static constexpr float kGrabSelfDrop = 60.0f;
    // The pieces' own drag offset.
    static constexpr float kSlotDragOffset = -30.0f;
    static constexpr const char* kCursorPanelName = "_SMG_CURSOR_PANEL_";
    // The default word and the arrangement the skip puts in: letter i and
    // digit i (positions counted from the end of the rows) print letter i.
    static constexpr const char* kDefaultWord = "ROSALIND";
    static constexpr const char* kSolveLetters = "qlsykfmd";
    static constexpr const char* kSolveDigits = "13021310";

    CSymbolsMinigame();

    // --- key slots ---------------------------------------------------------------------------------
    // The character before the last "." of the slot's texture name; 0 when
    // there is none (no ".", or one in first place).
    static char GetKeyChar(const std::shared_ptr<CMinigameObject>& slot);
    // Visible in the hierarchy with a picture.
    static bool IsPresent(const std::shared_ptr<CMinigameObject>& slot);
    // The first slot of the list with that character (0 matches nothing);
    // with onlyMissing the slots that are present are passed over.
    static std::shared_ptr<CMinigameObject> FindKeyByChar(const Slots& list, char character, bool onlyMissing);
    // The first missing slot of the list for the slot's key.
    static std::shared_ptr<CMinigameObject> FindSlotForKey(const Slots& list,
                                                           const std::shared_ptr<CMinigameObject>& slot);
    // Each slot takes the other's texture name.
    static void SwapKeys(const std::shared_ptr<CMinigameObject>& a, const std::shared_ptr<CMinigameObject>& b);
    // The cursor panel shows the picture (hidden without one), sized as the
    // held slot.
    void UpdateCursorPanel(const std::string& texture);
    // The carried key of the slot put back somewhere (see the header).
    void ReturnHeldKey(const std::shared_ptr<CMinigameObject>& slot);

    // --- printing ----------------------------------------------------------------------------------
    // The character position n prints; 0 when a slot is missing or its key
    // is no letter (letter row) or no digit (number row).
    char PrintedCharacter(size_t n) const;
    // Position n printed into its label, when the position exists.
    void PrintCharacterAt(size_t n);
    void PrintNextCharacter();
    void PrintAllCharacters();
    bool IsWordCorrect() const;
    // The labels read from the last to the first.
    std::string GetPrintedWord() const;
    // The last eight letter and number slots (as far as they exist) hold keys.
    bool AreAllKeysInserted() const;
    // The held inventory item's key into the letter slot n places from the end.
    void InsertInventoryKey(size_t n);

    // --- bound methods -------------------------------------------------------------------------------
    void ButtonLetterPressed(const SEventCallInfo& info);
    void ButtonNumberPressed(const SEventCallInfo& info);
    void LooseKeyPressed(const SEventCallInfo& info);
    void Letter3Inserted() { InsertInventoryKey(3); }
    void Letter7Inserted() { InsertInventoryKey(7); }
    void LeverPushed();
    void OnMGOGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* record);
    void OnMGOGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* record);
    void OnMGOGrabCancel(const SEventCallInfo& info, SGrabGestureEventInfo* record);
    void OnMGOGrabUpdate(const SEventCallInfo& info, SGrabGestureEventInfo* record);
    void OnMGODragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnMGODragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnMGODragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record);
    // A slot may be grabbed and dragged only while it shows a key and the
    // game runs.
    virtual void OnMGGetExpectedGestures(const SEventCallInfo& info);

    // --- overrides -----------------------------------------------------------------------------------
    // Busy also after a skip, until the print is done.
    bool IsAnimating(float& remaining) override;
    // After a skip: everything printed at once, then Finish.
    void FinishAnimations() override;
    // The framework's frame, the inserted-keys check before the start and
    // the print.
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;
    // Carried keys put back, the cursor panel hidden, then the framework's.
    void DropHoldObject() override;
    // The framework's Finish; the slots lose their hover and gestures.
    void Finish() override;
    // The lists, the slots' gestures and the lever wired; the first time
    // also the surplus slots hidden and the tray emptied.
    void SetUpGame() override;
    // Hover and gestures on; the cursor panel made when there is none.
    void StartGame() override;
    // The solve arrangement put in, then the lever pulled.
    void Solve() override;

    // --- state ---------------------------------------------------------------------------------------
    const Slots& GetLetters() const { return m_letters; }
    const Slots& GetNumbers() const { return m_numbers; }
    const Slots& GetTray() const { return m_tray; }
    const std::vector<std::shared_ptr<CLabel>>& GetLabels() const { return m_labels; }
    const std::shared_ptr<CMinigameObject>& GetHeldLetter() const { return m_heldLetter; }
    const std::shared_ptr<CMinigameObject>& GetHeldNumber() const { return m_heldNumber; }
    bool IsHoldingKey() const { return m_heldLetter || m_heldNumber; }
    // The slot whose key is carried (its own image is empty meanwhile).
    bool IsCarrier(const std::shared_ptr<CMinigameObject>& slot) const {
        return slot && (slot == m_heldLetter || slot == m_heldNumber);
    }
    bool IsPrinting() const { return m_printing; }
    size_t GetPrintedCount() const { return m_printed; }

    reference_ptr<CHierarchyObject> m_lettersRoot;
    reference_ptr<CHierarchyObject> m_numbersRoot;
    reference_ptr<CHierarchyObject> m_labelsRoot;
    reference_ptr<CHierarchyObject> m_looseLettersRoot;
    reference_ptr<CHierarchyObject> m_looseNumbersRoot;
    float m_letterPrintTime = 0.3f;
    std::string m_expectedWord = kDefaultWord;
    reference_ptr<CWidget> m_lever;
    vec2 m_symbolsDragOffset;
    reference_ptr<CPanel> m_cursorPanel;

private:
    enum class EList { None, Letters, Numbers, Tray };
    EList ListOf(const std::shared_ptr<CMinigameObject>& object) const;
    // A click on the slot, by the list that holds it.
    void ClickSlot(const std::shared_ptr<CMinigameObject>& object);
    // A key row click: the held slot of that row, blocked by a key of the
    // other row.
    void KeyRowPressed(const SEventCallInfo& info, std::shared_ptr<CMinigameObject>& held,
                       const std::shared_ptr<CMinigameObject>& otherHeld);
    // Nothing is done while the game is not running or an item is held.
    bool TakesClicks() const;
    // A gesture's end: the slot it began on when released that near it,
    // else the slot under the release; clicked.
    void DropAt(const std::shared_ptr<CMinigameObject>& sender, const std::shared_ptr<CWidget>& target,
                const vec2& point, float selfDrop);
    void MoveCursorPanel(const vec2& point);
    // The framework's held object follows whether a key is carried.
    void SyncHeldObject();
    // The running mouse grab handed to a slot that shows a key (the target,
    // else the sender), else kept by the carried key's slot; false when
    // none takes it.
    bool ContinueGrab(const std::shared_ptr<CMinigameObject>& sender, const std::shared_ptr<CWidget>& target);
    void StartPrinting();
    void ArmSlots(bool on);
    Slots AllSlots() const;

    Slots m_letters;
    Slots m_numbers;
    Slots m_tray;
    std::vector<std::shared_ptr<CLabel>> m_labels;
    std::shared_ptr<CMinigameObject> m_heldLetter;
    std::shared_ptr<CMinigameObject> m_heldNumber;
    bool m_printing = false;
    size_t m_printed = 0;
    float m_printTimer = 0.0f;
    std::string m_letterSolution = kSolveLetters;
    std::string m_digitSolution = kSolveDigits;
};

} // namespace Orvex
