/*
 * Runs a lock in which each column of a letter key and a number key prints one character, and the
 * printed word has to match the expected one. Slots stay put: a key is the name of a slot's
 * texture, and moving it swaps names between two slots, then shows one and empties the other.
 * Drags and grabs are turned into clicks, whose handlers change m_heldLetter or m_heldNumber while
 * the cursor panel shows the carried key. The lever starts the printing, Update prints by timer,
 * and a correct word ends in Finish. SetUpGame has to fill the lists first.
 */
#include "minigames/locks/SymbolsMinigame.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "game/inventory/IInventory.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>

namespace Orvex {

namespace SymbolsMinigameFile {
namespace {

const char* const kOnLettersInserted = "On Letters inserted";
const char* const kOnInsertKey = "On Insert key";
const char* const kOnGrabKey = "On Grab key";
const char* const kOnLeverPushed = "On lever pushed";
const char* const kLeverPushed = "LeverPushed";
// A grab ended by the right button: the carried key is not carried on.
constexpr int32_t kRightButton = 1;

// The slot's gesture events and the methods that answer them.
const struct {
    // The method names have to equal those registered for the class below. A cancelled drag is
    // handled as an ended one, while a cancelled grab has its own method, which only returns the
    // key.
    const char* event;
    const char* method;
    // clang-format off
} kSlotWiring[] = {
    {"OnGrabStart", "OnMGOGrabStart"},   {"OnGrabEnd", "OnMGOGrabEnd"},       {"OnGrabCancel", "OnMGOGrabCancel"},
    {"OnGrabUpdate", "OnMGOGrabUpdate"}, {"OnDragStart", "OnMGODragStart"},   {"OnDragEnd", "OnMGODragEnd"},
    {"OnDragCancel", "OnMGODragEnd"},    {"OnDragUpdate", "OnMGODragUpdate"}, {"OnGetExpectedGestures", "OnMGGetExpectedGestures"},
};
// clang-format on

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Contains(const CSymbolsMinigame::Slots& list, const std::shared_ptr<CMinigameObject>& object) {
    for (const auto& slot : list)
        if (slot && slot.get() == object.get())
            return true;
    return false;
}

// The entry n places from the end, counted from 0; empty past the front.
template <class T>
std::shared_ptr<T> FromEnd(const std::vector<std::shared_ptr<T>>& list, size_t n) {
    // In a list of 5, n = 0 is index 4 and n = 4 is index 0; the check on n keeps the unsigned
    // subtraction from wrapping.
    return n < list.size() ? list[list.size() - 1 - n] : nullptr;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::shared_ptr<IInventory> CurrentInventory() { return IInventory::GetInstance(); }

} // namespace
} // namespace SymbolsMinigameFile

namespace SMF = SymbolsMinigameFile;

ORVEX_REGISTER_CLASS(CSymbolsMinigame, 0) {
    using C = CSymbolsMinigame;
    b.Field("Letters", &C::m_lettersRoot);
    b.Field("Numbers", &C::m_numbersRoot);
    b.Field("Labels", &C::m_labelsRoot);
    b.Field("Loosen Letters", &C::m_looseLettersRoot);
    b.Field("Loosen Numbers", &C::m_looseNumbersRoot);
    b.Field("Letter Print Time", &C::m_letterPrintTime);
    b.Field("Expected word", &C::m_expectedWord);
    b.Field("Lever", &C::m_lever);
    b.Field("Symbols Drag Offset", &C::m_symbolsDragOffset);
    b.Event("Events", SMF::kOnLettersInserted);
    b.Event("Events", SMF::kOnInsertKey);
    b.Event("Events", SMF::kOnGrabKey);
    b.Event("Events", SMF::kOnLeverPushed);
    b.Field("Cursor Panel", &C::m_cursorPanel);
    b.Method("ButtonLetterPressed", &C::ButtonLetterPressed);
    b.Method("ButtonNumberPressed", &C::ButtonNumberPressed);
    b.Method("LooseKeyPressed", &C::LooseKeyPressed);
    b.Method("Letter3Inserted", &C::Letter3Inserted);
    b.Method("Letter7Inserted", &C::Letter7Inserted);
    b.Method(SMF::kLeverPushed, &C::LeverPushed);
    b.Method("OnMGOGrabStart", &C::OnMGOGrabStart);
    b.Method("OnMGOGrabEnd", &C::OnMGOGrabEnd);
    b.Method("OnMGOGrabCancel", &C::OnMGOGrabCancel);
    b.Method("OnMGOGrabUpdate", &C::OnMGOGrabUpdate);
    b.Method("OnMGODragStart", &C::OnMGODragStart);
    b.Method("OnMGODragEnd", &C::OnMGODragEnd);
    b.Method("OnMGODragUpdate", &C::OnMGODragUpdate);
    b.Method("OnMGGetExpectedGestures", &C::OnMGGetExpectedGestures);
}

CSymbolsMinigame::CSymbolsMinigame() = default;

// --- key slots -----------------------------------------------------------------------------------

char CSymbolsMinigame::GetKeyChar(const std::shared_ptr<CMinigameObject>& slot) {
    if (!slot)
        return 0;
    // The character before the last dot names the key: "key_b.png" has its dot at 5 and gives 'b'.
    // The code relies on a slot keeping this name after its texture was emptied; that is how an
    // empty slot remembers its key.
    const std::string name = slot->GetTextureName();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    return name[dot - 1];
}

bool CSymbolsMinigame::IsPresent(const std::shared_ptr<CMinigameObject>& slot) {
    return slot && slot->IsVisibleInHierarchy() && !slot->HasEmptyTexture();
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindKeyByChar(const Slots& list, char character, bool onlyMissing) {
    // Unreadable names all give 0, so without this check two of them would pass for the same key.
    if (character == 0)
        return nullptr;
    for (const auto& slot : list) {
        // With onlyMissing set, the search passes over slots that show a key and finds the empty
        // or hidden one that remembers this character. The first match in list order wins, and
        // upper and lower case differ.
        if (!slot || (onlyMissing && IsPresent(slot)))
            continue;
        if (GetKeyChar(slot) == character)
            return slot;
    }
    return nullptr;
}

std::shared_ptr<CMinigameObject> CSymbolsMinigame::FindSlotForKey(const Slots& list,
                                                                  const std::shared_ptr<CMinigameObject>& slot) {
    if (!slot || slot->GetTextureName().empty())
        return nullptr;
    return FindKeyByChar(list, GetKeyChar(slot), true);
}

void CSymbolsMinigame::SwapKeys(const std::shared_ptr<CMinigameObject>& a, const std::shared_ptr<CMinigameObject>& b) {
    if (!a || !b || a == b)
        return;
    // Both names are read before either is written, or one key would be lost and the other
    // doubled. Which slot then shows its key is left to the caller.
    const std::string first = a->GetTextureName();
    const std::string second = b->GetTextureName();
    a->SetTexture(second);
    b->SetTexture(first);
}

void CSymbolsMinigame::UpdateCursorPanel(const std::string& texture) {
    std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    if (!panel)
        return;
    panel->SetVisible(!texture.empty());
    panel->SetTexture(texture);
    const std::shared_ptr<CMinigameObject>& held = m_heldLetter ? m_heldLetter : m_heldNumber;
    if (held) {
        panel->SetWidth(held->GetWidth());
        panel->SetHeight(held->GetHeight());
    }
    panel->SetPivotInCenter(true);
}

void CSymbolsMinigame::ReturnHeldKey(const std::shared_ptr<CMinigameObject>& slot) {
    if (!slot)
        return;
    const auto emptyPlace = [](const std::shared_ptr<CMinigameObject>& place) {
        return place && place->IsVisibleInHierarchy() && place->HasEmptyTexture();
    };
    // The key goes to the first of these that is open: the row slot that remembers it, the tray
    // place that remembers it, any place in its row, any place in the tray.
    std::shared_ptr<CMinigameObject> home = FindSlotForKey(m_letters, slot);
    const bool letter = home != nullptr;
    if (!home)
        home = FindSlotForKey(m_numbers, slot);
    // A surplus letter lifted from the tray is carried by its hidden row slot, so a home can be
    // found and still be no place to show the key; the tray is tried next.
    if (emptyPlace(home)) {
        home->RestoreTexture();
        return;
    }
    if (std::shared_ptr<CMinigameObject> tray = FindSlotForKey(m_tray, slot); emptyPlace(tray)) {
        tray->RestoreTexture();
        return;
    }
    const auto receive = [&](const Slots& list) {
        for (const auto& place : list) {
            if (!emptyPlace(place))
                continue;
            // Without a place of its own the key trades names with the open one, so that no name
            // is lost. When the place is the carrier itself the swap does nothing and the key
            // simply shows again.
            SwapKeys(slot, place);
            place->RestoreTexture();
            // The carrier keeps only the memory of the place's former key:
            // showing it would double a key that lies elsewhere.
            if (place != slot)
                slot->SetTexture(std::string());
            return true;
        }
        return false;
    };
    if (!receive(letter ? m_letters : m_numbers))
        receive(m_tray);
}

// --- printing ------------------------------------------------------------------------------------

char CSymbolsMinigame::PrintedCharacter(size_t n) const {
    // Column n counts from the back of both rows, so the last letter key pairs with the last
    // number key, and rows of different length still line up there.
    const std::shared_ptr<CMinigameObject> letter = SMF::FromEnd(m_letters, n);
    const std::shared_ptr<CMinigameObject> number = SMF::FromEnd(m_numbers, n);
    if (!IsPresent(letter) || !IsPresent(number))
        return 0;
    char c = GetKeyChar(letter);
    const char digit = GetKeyChar(number);
    // Keys are named by their pictures: a letter key that is no letter or a
    // number key that is no digit prints nothing.
    if (!SMF::IsAsciiLetter(c) || digit < '0' || digit > '9') {
        LogWarning("Symbols mini-game \"%s\": the keys \"%s\" and \"%s\" print no letter", GetName().c_str(),
                   letter->GetTextureName().c_str(), number->GetTextureName().c_str());
        return 0;
    }
    // Small letters are the common base for the shift: 'B' (66) becomes 'b' (98), a number key 3
    // makes it 'e' (101), and 'E' is returned. A number key 0 returns the letter itself as a
    // capital.
    if (c < 'a')
        c = static_cast<char>(c + 32);
    c = static_cast<char>(c + (digit - '0'));
    if (c > 'z')
        c = static_cast<char>(c - 26);
    return static_cast<char>(c - 32);
}

void CSymbolsMinigame::PrintCharacterAt(size_t n) {
    if (n >= m_letters.size() || n >= m_numbers.size() || n >= m_labels.size())
        return;
    const std::shared_ptr<CLabel> label = SMF::FromEnd(m_labels, n);
    if (!label)
        return;
    const char c = PrintedCharacter(n);
    if (c == 0) {
        label->SetCaption(std::string());
        return;
    }
    label->SetCaption(std::string(1, c));
    label->SetVisible(true);
}

void CSymbolsMinigame::PrintNextCharacter() { PrintCharacterAt(m_printed); }

void CSymbolsMinigame::PrintAllCharacters() {
    m_printed = 0;
    for (size_t n = 0; n < m_labels.size(); ++n)
        PrintCharacterAt(n);
    m_printed = m_labels.size();
}

std::string CSymbolsMinigame::GetPrintedWord() const {
    std::string word;
    // Read from the back, in the order of printing: captions "C", "B", "A" in list order give
    // "ABC". The word comes from the labels themselves, and a cleared label adds nothing, which
    // shortens it.
    for (size_t i = m_labels.size(); i-- > 0;)
        if (m_labels[i])
            word += m_labels[i]->GetCaption();
    return word;
}

bool CSymbolsMinigame::IsWordCorrect() const {
    const std::string word = GetPrintedWord();
    if (word.size() != m_expectedWord.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (fold(word[i]) != fold(m_expectedWord[i]))
            return false;
    }
    return true;
}

bool CSymbolsMinigame::AreAllKeysInserted() const {
    // Only the last kWorkingKeys slots of each row count; those before them are surplus. A shorter
    // row is checked as far as it goes, so an empty one passes.
    for (const Slots* row : {&m_letters, &m_numbers})
        for (size_t n = 0; n < kWorkingKeys && n < row->size(); ++n)
            if (!IsPresent(SMF::FromEnd(*row, n)))
                return false;
    return true;
}

void CSymbolsMinigame::InsertInventoryKey(size_t n) {
    if (m_active || m_finished || n == 0 || n > m_letters.size())
        return;
    // n counts from 1 at the end of the row: in a row of 7, n = 3 is index 4.
    const std::shared_ptr<CMinigameObject> slot = m_letters[m_letters.size() - n];
    if (!slot || IsPresent(slot))
        return;
    std::shared_ptr<IInventory> inventory = SMF::CurrentInventory();
    std::shared_ptr<IHierarchyObject> item = inventory ? inventory->GetSelectedItem() : nullptr;
    if (!item || item->GetName().empty())
        return;
    // The last character of the item's name picks the key, case included, among the letter keys
    // not on show. The item is released only after this search, so one that fits no key stays with
    // the player.
    const std::shared_ptr<CMinigameObject> key = FindKeyByChar(m_letters, item->GetName().back(), true);
    if (!key)
        return;
    inventory->ReleaseSelectedItem(item);
    SwapKeys(key, slot);
    // Emptied before the slot is restored, because key and slot may be the same object; the swap
    // then did nothing, and the other order would leave the slot blank.
    key->SetTexture(std::string());
    slot->SetVisible(true);
    slot->RestoreTexture();
    slot->SetNoInput(false);
    FireEventActions(SMF::kOnInsertKey);
}

// --- clicks --------------------------------------------------------------------------------------

bool CSymbolsMinigame::TakesClicks() const {
    if (!m_active)
        return false;
    std::shared_ptr<IInventory> inventory = SMF::CurrentInventory();
    return !(inventory && inventory->GetSelectedItem());
}

void CSymbolsMinigame::KeyRowPressed(const SEventCallInfo& info, std::shared_ptr<CMinigameObject>& held,
                                     const std::shared_ptr<CMinigameObject>& otherHeld) {
    // While a key of the other row is carried this row does not answer, so a letter cannot land
    // among the numbers, nor a number among the letters.
    if (!TakesClicks() || otherHeld)
        return;
    const std::shared_ptr<CMinigameObject> slot = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!slot)
        return;
    if (!held && IsPresent(slot)) {
        // The slot itself becomes the carrier: it shows nothing but keeps the name, from which the
        // cursor panel gets its picture and ReturnHeldKey finds the way back.
        slot->SetTexture(std::string());
        held = slot;
        FireEventActions(SMF::kOnGrabKey);
    } else if (held) {
        // Asked before the swap, since afterwards the slot shows a key in either case.
        const bool wasEmpty = !IsPresent(slot);
        // Carrying 'a' from slot 1 onto slot 4 with 'd' shows 'a' in slot 4 and leaves the name
        // 'd' in slot 1, so slot 1 now carries 'd'. On an empty slot the hand becomes free. A
        // press on the carrier itself puts the key back.
        SwapKeys(held, slot);
        held->SetTexture(std::string());
        slot->RestoreTexture();
        if (wasEmpty) {
            held.reset();
            FireEventActions(SMF::kOnInsertKey);
        } else {
            FireEventActions(SMF::kOnGrabKey);
        }
    }
    UpdateCursorPanel(held ? held->GetTextureName() : std::string());
    SyncHeldObject();
}

void CSymbolsMinigame::ButtonLetterPressed(const SEventCallInfo& info) {
    KeyRowPressed(info, m_heldLetter, m_heldNumber);
}

void CSymbolsMinigame::ButtonNumberPressed(const SEventCallInfo& info) {
    KeyRowPressed(info, m_heldNumber, m_heldLetter);
}

void CSymbolsMinigame::LooseKeyPressed(const SEventCallInfo& info) {
    if (!TakesClicks())
        return;
    const std::shared_ptr<CMinigameObject> slot = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!slot)
        return;
    if (IsPresent(slot)) {
        const std::shared_ptr<CMinigameObject> carried = m_heldLetter ? m_heldLetter : m_heldNumber;
        // Looked up before the held key changes: this is the tray place that still remembers the
        // key now in hand.
        const std::shared_ptr<CMinigameObject> place = carried ? FindSlotForKey(m_tray, carried) : nullptr;
        bool done = false;
        if (std::shared_ptr<CMinigameObject> home = FindSlotForKey(m_letters, slot)) {
            if (m_heldLetter || !m_heldNumber) {
                // The carrier is the row slot that remembers this key, not the tray place pressed,
                // so the key is then handled like one lifted from the row.
                m_heldLetter = home;
                UpdateCursorPanel(home->GetTextureName());
                done = true;
            }
        } else if (std::shared_ptr<CMinigameObject> numberHome = FindSlotForKey(m_numbers, slot)) {
            if (m_heldNumber || !m_heldLetter) {
                m_heldNumber = numberHome;
                UpdateCursorPanel(numberHome->GetTextureName());
                done = true;
            }
        }
        if (done) {
            if (place) {
                // The two tray places trade keys: with 'a' in hand and 'c' pressed, the pressed
                // place now shows 'a', and the place that remembered 'a' remembers 'c' and stays
                // empty.
                SwapKeys(place, slot);
                place->SetTexture(std::string());
                slot->RestoreTexture();
            } else {
                slot->SetTexture(std::string());
            }
        }
        FireEventActions(SMF::kOnGrabKey);
        SyncHeldObject();
        return;
    }
    std::shared_ptr<CMinigameObject>& held = m_heldLetter ? m_heldLetter : m_heldNumber;
    if (!held)
        return;
    // Only a key that some tray place remembers can be laid down; otherwise it stays in the hand.
    const std::shared_ptr<CMinigameObject> place = FindSlotForKey(m_tray, held);
    if (!place)
        return;
    SwapKeys(place, slot);
    place->SetTexture(std::string());
    slot->RestoreTexture();
    held->SetTexture(std::string());
    held.reset();
    UpdateCursorPanel(std::string());
    FireEventActions(SMF::kOnInsertKey);
    SyncHeldObject();
}

void CSymbolsMinigame::LeverPushed() {
    if (IsHoldingKey())
        return;
    StartPrinting();
}

void CSymbolsMinigame::StartPrinting() {
    // A timer at 0 prints the first column on the next update without waiting. A push during a
    // print starts it over; earlier captions stay until their column is reached.
    m_printTimer = 0.0f;
    m_printing = true;
    m_printed = 0;
    FireEventActions(SMF::kOnLeverPushed);
}

// --- gestures ------------------------------------------------------------------------------------

CSymbolsMinigame::EList CSymbolsMinigame::ListOf(const std::shared_ptr<CMinigameObject>& object) const {
    if (SMF::Contains(m_letters, object))
        return EList::Letters;
    if (SMF::Contains(m_numbers, object))
        return EList::Numbers;
    if (SMF::Contains(m_tray, object))
        return EList::Tray;
    return EList::None;
}

void CSymbolsMinigame::ClickSlot(const std::shared_ptr<CMinigameObject>& object) {
    // Gestures are played as clicks with the slot as sender, so grabbing, dragging and pressing
    // follow the same rules, including TakesClicks.
    const SEventCallInfo click{object};
    switch (ListOf(object)) {
    case EList::Letters:
        ButtonLetterPressed(click);
        break;
    case EList::Numbers:
        ButtonNumberPressed(click);
        break;
    case EList::Tray:
        LooseKeyPressed(click);
        break;
    case EList::None:
        break;
    }
}

void CSymbolsMinigame::MoveCursorPanel(const vec2& point) {
    if (std::shared_ptr<CPanel> panel = m_cursorPanel.lock())
        panel->SetWorldPosition(point);
}

void CSymbolsMinigame::OnMGGetExpectedGestures(const SEventCallInfo& info) {
    if (std::shared_ptr<CMinigameObject> slot = std::dynamic_pointer_cast<CMinigameObject>(info.sender)) {
        // Only while the game runs: the set-up's and the finish's locks hold.
        // The slot whose key is carried keeps the mouse grab that carries it.
        const bool takesKey = m_active && !slot->HasEmptyTexture();
        slot->SetAllowGrab(takesKey || (m_active && IsCarrier(slot)));
        slot->SetAllowDrag(takesKey);
    }
}

void CSymbolsMinigame::OnMGODragStart(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    // The mouse is served by the grab methods; a second click on the slot from here would put the
    // key straight back.
    if (!record || record->source == GESTURESOURCE_MOUSE)
        return;
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    record->offset = porting ? porting->GetDragOffset() : vec2{};
    if (std::shared_ptr<CMinigameObject> slot = std::dynamic_pointer_cast<CMinigameObject>(info.sender)) {
        ClickSlot(slot);
        MoveCursorPanel(slot->GetWorldPosition());
    }
}

void CSymbolsMinigame::OnMGODragUpdate(const SEventCallInfo&, SDragGestureEventInfo* record) {
    // Drags add the authored offset, grabs do not: a pointer at (300, 200) with the offset (0,
    // -40) puts the panel at (300, 160).
    if (record)
        MoveCursorPanel(vec2{record->position.x + m_symbolsDragOffset.x, record->position.y + m_symbolsDragOffset.y});
}

void CSymbolsMinigame::DropAt(const std::shared_ptr<CMinigameObject>& sender, const std::shared_ptr<CWidget>& target,
                              const vec2& point, float selfDrop) {
    // The carried slot is left out of the pick under the pointer, so a
    // release over the slot itself may name nothing: near it, it is the
    // slot.
    std::shared_ptr<CMinigameObject> dropped = std::dynamic_pointer_cast<CMinigameObject>(target);
    if (sender && SMF::Distance(point, sender->GetWorldPosition()) < selfDrop)
        dropped = sender;
    if (dropped)
        ClickSlot(dropped);
}

void CSymbolsMinigame::OnMGODragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record) {
    if (record)
        DropAt(std::dynamic_pointer_cast<CMinigameObject>(info.sender), record->dropTarget, record->position,
               kDragSelfDrop);
    // Also reached by a cancelled drag and without a record. A drop on a filled slot of the same
    // row leaves that slot's key in hand, and the drag that would carry it is over, so it is
    // returned.
    if (IsHoldingKey())
        DropHoldObject();
}

void CSymbolsMinigame::OnMGOGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* record) {
    if (record)
        record->offset = vec2{};
    if (std::shared_ptr<CMinigameObject> slot = std::dynamic_pointer_cast<CMinigameObject>(info.sender)) {
        ClickSlot(slot);
        MoveCursorPanel(slot->GetWorldPosition());
    }
}

void CSymbolsMinigame::OnMGOGrabUpdate(const SEventCallInfo&, SGrabGestureEventInfo* record) {
    if (record)
        MoveCursorPanel(record->position);
}

void CSymbolsMinigame::OnMGOGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* record) {
    if (!record)
        return;
    DropAt(std::dynamic_pointer_cast<CMinigameObject>(info.sender), record->dropTarget, record->position,
           kGrabSelfDrop);
    if (record->source != GESTURESOURCE_MOUSE) {
        DropHoldObject();
        return;
    }
    // The mouse carries on, also after a click on nothing: the grab is
    // handed to a slot that shows a key, else kept by the carried key's
    // slot, and follows the pointer from there.
    if (IsHoldingKey() && record->button != SMF::kRightButton &&
        !ContinueGrab(std::dynamic_pointer_cast<CMinigameObject>(info.sender), record->dropTarget))
        DropHoldObject();
}

void CSymbolsMinigame::OnMGOGrabCancel(const SEventCallInfo&, SGrabGestureEventInfo*) { DropHoldObject(); }

bool CSymbolsMinigame::ContinueGrab(const std::shared_ptr<CMinigameObject>& sender,
                                    const std::shared_ptr<CWidget>& target) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    std::shared_ptr<CWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    if (!manager)
        return false;
    // The release target comes first, then the sender, and only slots that show a key are offered
    // the grab. TransferGrab stands last in the test because it acts; the first slot that takes it
    // ends the search.
    for (const std::shared_ptr<CMinigameObject>& slot : {std::dynamic_pointer_cast<CMinigameObject>(target), sender})
        if (slot && ListOf(slot) != EList::None && IsPresent(slot) && manager->TransferGrab(slot))
            return true;
    const std::shared_ptr<CMinigameObject>& carrier = m_heldLetter ? m_heldLetter : m_heldNumber;
    return carrier && manager->TransferGrab(carrier);
}

// --- held object ---------------------------------------------------------------------------------

void CSymbolsMinigame::SyncHeldObject() {
    std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    if (IsHoldingKey()) {
        if (panel && GetHeldObject() != panel)
            SetHeldObject(panel, false);
    } else if (GetHeldObject()) {
        SetHeldObject(nullptr, false);
    }
}

void CSymbolsMinigame::DropHoldObject() {
    // Returned before the reset, because the held slots carry the names of the keys. Either may be
    // empty, and then nothing is returned for it.
    ReturnHeldKey(m_heldLetter);
    ReturnHeldKey(m_heldNumber);
    m_heldLetter.reset();
    m_heldNumber.reset();
    UpdateCursorPanel(std::string());
    CBaseMinigame::DropHoldObject();
}

// --- life cycle ----------------------------------------------------------------------------------

CSymbolsMinigame::Slots CSymbolsMinigame::AllSlots() const {
    Slots all = m_letters;
    all.insert(all.end(), m_numbers.begin(), m_numbers.end());
    all.insert(all.end(), m_tray.begin(), m_tray.end());
    return all;
}

void CSymbolsMinigame::ArmSlots(bool on) {
    for (const auto& slot : AllSlots()) {
        slot->SetAllowGrab(on);
        slot->SetHideCursorOnGrab(true);
        slot->SetAllowDrag(on);
    }
}

void CSymbolsMinigame::SetUpGame() {
    // The tray is filled by two calls that add to it, so without the clearing a second set-up
    // would double the entries.
    m_letters.clear();
    m_numbers.clear();
    m_tray.clear();
    m_labels.clear();
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    CollectObjects(m_lettersRoot.lock(), m_letters, nullptr, std::string());
    CollectObjects(m_numbersRoot.lock(), m_numbers, nullptr, std::string());
    CollectObjects(m_looseLettersRoot.lock(), m_tray, nullptr, std::string());
    CollectObjects(m_looseNumbersRoot.lock(), m_tray, nullptr, std::string());
    for (const auto& slot : AllSlots()) {
        slot->SetMoveWithDrag(false);
        slot->SetGrabMoves(false);
        for (const auto& wiring : SMF::kSlotWiring)
            slot->ConnectTriggerOnce(wiring.event, self, wiring.method);
        slot->SetDragOffset(vec2{kSlotDragOffset, kSlotDragOffset});
    }
    ArmSlots(false);
    CollectSubtreeOfClass<CLabel>(m_labelsRoot.lock(), m_labels);
    if (std::shared_ptr<CWidget> lever = m_lever.lock())
        lever->ConnectTriggerOnce("OnClick", self, SMF::kLeverPushed);
    // What follows makes the opening layout; a later set-up stops here, or it would undo the moves
    // already made with the keys.
    if (!IsFirstTimeInitialized())
        return;
    for (size_t i = 0; i < m_tray.size(); ++i) {
        // The first places are visible but empty, ready to take a key; the rest are hidden with
        // their texture kept, so that they can be shown later.
        if (i < kOpenTrayPlaces)
            m_tray[i]->SetTexture(std::string());
        else
            m_tray[i]->SetVisible(false);
    }
    for (size_t n = kWorkingKeys; n < m_letters.size(); ++n) {
        const std::shared_ptr<CMinigameObject> surplus = SMF::FromEnd(m_letters, n);
        surplus->SetVisible(false);
        // Relies on the tray loop above: no tray place shows a key at first, so the search can
        // find the loose twin of the hidden letter, even among the open places.
        if (std::shared_ptr<CMinigameObject> place = FindSlotForKey(m_tray, surplus)) {
            place->SetVisible(true);
            place->RestoreTexture();
        }
    }
    for (size_t n = kWorkingKeys; n < m_numbers.size(); ++n)
        SMF::FromEnd(m_numbers, n)->SetVisible(false);
}

void CSymbolsMinigame::StartGame() {
    for (const Slots* list : {&m_letters, &m_numbers, &m_tray})
        SetObjectsHover(*list, true);
    ArmSlots(true);
    std::shared_ptr<CPanel> panel = m_cursorPanel.lock();
    if (!panel)
        panel = SceneCast<CPanel>(
            CreateNamedChild(SceneCast<CHierarchyObject>(GetSelfObject()), "CPanel", kCursorPanelName));
    if (!panel)
        return;
    panel->SetInputMode(INPUT_MODE_DRAGGED);
    panel->SetVisible(false);
    // The panel lies under the pointer while a key is carried, so it takes no input itself.
    panel->SetNoInput(true);
    panel->SetPivotInCenter(true);
    panel->SetBlendMode(1);
    m_cursorPanel = panel;
}

void CSymbolsMinigame::Finish() {
    CBaseMinigame::Finish();
    for (const Slots* list : {&m_letters, &m_numbers, &m_tray})
        SetObjectsHover(*list, false);
    ArmSlots(false);
}

void CSymbolsMinigame::Solve() {
    const auto place = [&](const Slots& row, const std::string& arrangement) {
        for (size_t n = 0; n < kWorkingKeys && n < row.size() && n < arrangement.size(); ++n) {
            const std::shared_ptr<CMinigameObject> slot = SMF::FromEnd(row, n);
            const char wanted = arrangement[n];
            if (std::shared_ptr<CMinigameObject> key = FindKeyByChar(row, wanted, false)) {
                // Character n belongs in slot n from the end: with "abc" the 'a' goes last. The
                // search covers hidden and empty slots too, and the swap hands the slot's former
                // key to where the wanted one was.
                SwapKeys(key, slot);
                slot->RestoreTexture();
                slot->SetVisible(true);
                if (std::shared_ptr<CMinigameObject> loose = FindKeyByChar(m_tray, wanted, false))
                    loose->SetVisible(false);
            }
        }
    };
    place(m_letters, m_letterSolution);
    place(m_numbers, m_digitSolution);
    if (!IsHoldingKey())
        StartPrinting();
}

bool CSymbolsMinigame::IsAnimating(float& remaining) {
    if (WasSkipped() && !m_finished) {
        // A skipped game counts as animating with no time left until it is finished, which
        // FinishAnimations brings about.
        remaining = 0.0f;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CSymbolsMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (!WasSkipped())
        return;
    // Skipping finishes the game without testing the word. All columns are printed first, and
    // m_printing is cleared so that no timed print is left running.
    PrintAllCharacters();
    m_printing = false;
    Finish();
}

void CSymbolsMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (IsHierarchyEdited() || m_finished)
        return;
    // Tested on each update until the game is active, so the event is raised again for as long as
    // all keys are in.
    if (!m_active && AreAllKeysInserted())
        FireEventActions(SMF::kOnLettersInserted);
    if (!m_printing)
        return;
    m_printTimer -= timeStep;
    if (m_printTimer > 0.0f)
        return;
    PrintNextCharacter();
    // The timer restarts from the full time, without the overshoot: at 0.5 s and steps of 0.2 s a
    // column prints on every third update, and never more than one per update.
    m_printTimer = m_letterPrintTime;
    ++m_printed;
    if (m_printed < m_labels.size())
        return;
    // A wrong word only stops the printing: the captions stay and the lever can be pushed again.
    m_printing = false;
    if (IsWordCorrect())
        Finish();
}

void CSymbolsMinigame::DetachFromHierarchy() {
    // The lists and the held keys share ownership of their slots; letting go here keeps this
    // object from holding them after it has left the hierarchy.
    m_letters.clear();
    m_numbers.clear();
    m_tray.clear();
    m_labels.clear();
    m_heldLetter.reset();
    m_heldNumber.reset();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
