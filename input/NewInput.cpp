/*
 * Runs the input step of a frame. Update hands a changed hierarchy to the widgets manager, reopens
 * the queue and drains it through DispatchEvents, which maps positions to scene units, updates the
 * key, button and pointer state and forwards each record to the manager. Touch contacts, and the
 * left button posing as contact -2, also pass through ProcessContact into gesture sequences, which
 * report back to the manager. Handlers reached on the way may reset the input, so sequences are
 * held by strong copies and looked up again rather than iterated in place. Init must have run
 * before the first Update.
 */
#include "input/NewInput.h"

#include "core/engine/Lorq.h"
#include "input/GestureRecognizer.h"
#include "input/GestureSequence.h"
#include "input/ILowLevelInputSource.h"
#include "input/LowLevelInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace Orvex {
namespace NewInputFile {
namespace {

// Characters of keys 108 to 130, in key order.
constexpr char kPunctuation[] = "!#$%^&()_=[]{};:\\|'\"?<>";
// The string has 23 characters for the 23 keys 108 to 130; key 110 is index 2, the dollar sign. A
// change to the string must keep that count.
constexpr int32_t kFirstPunctuationKey = 108;

// Subtracting one clears the lowest set bit and sets those below it: 4 & 3 is 0, so 4 passes,
// while 6 & 5 is 4, so 6 fails. Zero is refused separately.
bool SingleBit(uint32_t nibble) { return nibble != 0 && (nibble & (nibble - 1)) == 0; }

std::shared_ptr<ICursor> Cursor() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

} // namespace
} // namespace NewInputFile

using namespace NewInputFile;

// Init needs a weak pointer to the object, which exists only once a shared pointer owns it, so
// construction takes two steps.
std::shared_ptr<CNewInput> CNewInput::Create() {
    auto input = std::make_shared<CNewInput>();
    if (!input->Init(input))
        return nullptr;
    return input;
}

CNewInput::CNewInput() = default;

// When the last shared pointer goes, the weak pointers given to the queue and the manager have
// already expired; locking them during this teardown yields null.
CNewInput::~CNewInput() {
    // Sequences end at the manager, so they go first.
    ClearSequences();
    m_manager.reset();
    m_contacts.clear();
    m_queue.reset();
}

bool CNewInput::Init(const std::weak_ptr<CNewInput>& self) {
    m_self = self;
    m_capabilities = 0;
    m_touchEmulation = 0;
    m_reserved = false;
    m_auxiliaryOpen = false;
    m_queue = std::make_shared<CLowLevelInput>(self);
    m_manager = std::make_shared<CWidgetsInputManager>(self);
    return true;
}

namespace NewInputFile {
namespace {
// Null when there is no engine root, or when its input service is of another class.
std::shared_ptr<CNewInput> EngineInput() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
}
} // namespace
} // namespace NewInputFile

std::shared_ptr<CWidgetsInputManager> CNewInput::GetEngineWidgetsInputManager() {
    std::shared_ptr<CNewInput> input = NewInputFile::EngineInput();
    return input ? input->GetWidgetsInputManager() : nullptr;
}

bool CNewInput::IsEngineTouchAvailable() {
    std::shared_ptr<CNewInput> input = NewInputFile::EngineInput();
    return input && input->IsTouchAvailable();
}

// Without a manager there is no filter, and every widget is admitted.
bool CNewInput::AdmitsWidget(const std::shared_ptr<CWidget>& widget) {
    return m_manager ? m_manager->GetFilter().IsAllowed(widget) : true;
}

// --- source -------------------------------------------------------------------------------------

void CNewInput::SetSource(const std::shared_ptr<ILowLevelInputSource>& source) {
    // The old source is detached before the new one is bound, so that it no longer feeds this
    // queue. Setting the same source again skips the detaching but still resets and binds anew.
    std::shared_ptr<ILowLevelInputSource> previous = m_source.lock();
    if (previous && previous != source)
        previous->SetSink(nullptr);
    m_source = source;
    BindSource();
}

// Also reached from the queue when the source reports a change. The reset comes first and already
// reads the cursor from the source now stored.
void CNewInput::BindSource() {
    Reset();
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock()) {
        m_capabilities = source->GetCapabilities();
        source->SetSink(m_queue);
    } else {
        m_capabilities = 0;
    }
}

void CNewInput::Reset() {
    // Sequences end inside ResetState and report to the manager, so the manager is reset only
    // afterwards.
    ResetState(false);
    if (m_manager)
        m_manager->Reset();
}

void CNewInput::ResetKeepingModifiers(bool keepModifiers) {
    ResetState(keepModifiers);
    if (m_manager)
        m_manager->Reset();
}

void CNewInput::SetTouchEmulationMode(uint32_t mode) {
    if (mode == m_touchEmulation)
        return;
    // A mode is 0 or has exactly one bit in each nibble: 0x22 and 0x41 pass, while 0x20, 0x62 and
    // 0x122 are ignored and leave the input state as it was.
    if (mode != 0 && ((mode & ~0xFFu) != 0 || !SingleBit(mode & 0x0F) || !SingleBit((mode >> 4) & 0x0F)))
        return;
    Reset();
    m_touchEmulation = mode;
}

bool CNewInput::OpenAuxiliaryInput() {
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        m_auxiliaryOpen = source->OpenAuxiliaryInput();
    return m_auxiliaryOpen;
}

void CNewInput::CloseAuxiliaryInput() {
    m_auxiliaryOpen = false;
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->CloseAuxiliaryInput();
}

bool CNewInput::IsPointerOverWindow() const {
    std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    return source && source->IsCursorOverWindow();
}

namespace NewInputFile {
namespace {

// The process-wide measure, taken from the first source asked.
float PixelsPerCentimetreOnce(ILowLevelInputSource* source) {
    // The initialiser runs once per process, so the source passed in later calls has no influence.
    static const float perCentimetre = [source] {
        float dpi = source ? source->GetDpi() : 96.0f;
        // A source without a sensible answer must not make every gesture
        // threshold zero.
        if (!std::isfinite(dpi) || dpi <= 0.0f)
            dpi = 96.0f;
        // An inch is 2.54 cm, so 96 dpi gives about 37.8 pixels per centimetre.
        return dpi / 2.54f;
    }();
    return perCentimetre;
}

} // namespace
} // namespace NewInputFile

float CNewInput::GetPixelsPerCentimetre() const {
    std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    return PixelsPerCentimetreOnce(source.get());
}

float GetPixelsPerCentimetre() {
    // The engine's input service is asked only while the measure is taken.
    static const float perCentimetre = [] {
        // The first call decides: made without an engine input service, it settles on the 96 dpi
        // measure for the rest of the process.
        CLorq* root = GetEngineRoot();
        if (auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr))
            return input->GetPixelsPerCentimetre();
        return PixelsPerCentimetreOnce(nullptr);
    }();
    return perCentimetre;
}

// --- state queries --------------------------------------------------------------------------------

bool CNewInput::IsKeyHeld(int32_t key) const {
    // The range check comes before the index, so KEY_NONE (136) simply answers false.
    return key >= 0 && key < KEY_TABLE_SIZE && m_keys[static_cast<size_t>(key)].held;
}

bool CNewInput::IsButtonHeld(int32_t button) const {
    return button >= 0 && button <= 2 && m_buttons[static_cast<size_t>(button)].held;
}

// Built from the key table and not from the modifiers of the current record; SyncModifierKeys
// brings the two into line before a key is handled.
int32_t CNewInput::GetModifiers() const {
    int32_t mask = 0;
    if (IsKeyHeld(KEY_ALT))
        mask |= INPUT_MOD_ALT;
    if (IsKeyHeld(KEY_SHIFT))
        mask |= INPUT_MOD_SHIFT;
    if (IsKeyHeld(KEY_CONTROL))
        mask |= INPUT_MOD_CONTROL;
    return mask;
}

bool CNewInput::HasOnScreenKeyboard() const {
    std::shared_ptr<ILowLevelInputSource> source = m_source.lock();
    return source && source->HasOnScreenKeyboard();
}

void CNewInput::ShowOnScreenKeyboard() {
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->ShowOnScreenKeyboard();
}

void CNewInput::HideOnScreenKeyboard() {
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->HideOnScreenKeyboard();
}

void CNewInput::AddGestureListener(const std::shared_ptr<CHierarchyObject>& listener, uint32_t kinds) {
    if (!m_manager || !listener)
        return;
    std::set<int32_t> kindSet;
    // Bit n selects gesture kind n: a mask of 5 gives kinds 0 and 2. A mask of 0 registers the
    // listener with an empty set.
    for (int32_t kind = 0; kind < 32; ++kind) {
        if ((kinds >> kind) & 1u)
            kindSet.insert(kind);
    }
    // Registered once: a second call replaces the kinds.
    m_manager->RemoveListener(listener);
    m_manager->AddListener(listener, kindSet);
}

void CNewInput::RemoveGestureListener(const std::shared_ptr<CHierarchyObject>& listener) {
    if (m_manager && listener)
        m_manager->RemoveListener(listener);
}

// True from the dispatch that saw the press until the next one begins. Codes 1 to 3 are answered
// from the mouse buttons. A press and release within one frame set both flags, although the key is
// no longer held.
bool CNewInput::WasPressed(int32_t key) const {
    if (key >= KEY_MOUSE_LEFT && key <= KEY_MOUSE_MIDDLE)
        return m_buttons[static_cast<size_t>(key - 1)].pressed;
    return key >= 0 && key < KEY_TABLE_SIZE && m_keys[static_cast<size_t>(key)].pressed;
}

bool CNewInput::WasReleased(int32_t key) const {
    if (key >= KEY_MOUSE_LEFT && key <= KEY_MOUSE_MIDDLE)
        return m_buttons[static_cast<size_t>(key - 1)].released;
    return key >= 0 && key < KEY_TABLE_SIZE && m_keys[static_cast<size_t>(key)].released;
}

bool CNewInput::KeyCodeToButton(int32_t key, int32_t& button) {
    if (key >= KEY_MOUSE_LEFT && key <= KEY_MOUSE_MIDDLE) {
        button = key - 1;
        return true;
    }
    // On failure the output is overwritten with -1 as well, so a caller cannot keep an earlier
    // value.
    button = -1;
    return false;
}

// Several keys share a character, so the mapping does not always reverse: keys 30 and 34 both give
// a comma, but CharToKeyCode answers 34. Letters come out in lower case, for example key 39 as
// 'd'; keys without a character give 0.
uint32_t CNewInput::KeyCodeToChar(int32_t key) {
    switch (key) {
    case 18:
        return ' ';
    case 19:
        return 10;
    case 20:
        return 9;
    case 28:
        return '*';
    case 29:
        return '+';
    case 30:
        return ',';
    case 31:
        return '-';
    case 32:
        return '.';
    case 33:
        return '/';
    case 34:
        return ',';
    case 35:
        return '.';
    case 106:
        return '~';
    default:
        break;
    }
    if (key >= 36 && key <= 61)
        return static_cast<uint32_t>('a' + (key - 36));
    if (key >= 62 && key <= 71)
        return static_cast<uint32_t>('0' + (key - 62));
    if (key >= 72 && key <= 81)
        return static_cast<uint32_t>('0' + (key - 72));
    if (key >= kFirstPunctuationKey && key <= 130)
        return static_cast<unsigned char>(kPunctuation[key - kFirstPunctuationKey]);
    return 0;
}

int32_t CNewInput::CharToKeyCode(uint32_t character) {
    switch (character) {
    case '*':
        return 28;
    case '+':
        return 29;
    case '-':
        return 31;
    case '/':
        return 33;
    case ',':
        return 34;
    case '.':
        return 35;
    case '~':
        return 106;
    case '`':
        return 107;
    default:
        break;
    }
    if (character >= 'A' && character <= 'Z')
        return 36 + static_cast<int32_t>(character - 'A');
    if (character >= 'a' && character <= 'z')
        return 36 + static_cast<int32_t>(character - 'a');
    if (character >= '0' && character <= '9')
        return 62 + static_cast<int32_t>(character - '0');
    // Zero must be kept out: strchr would find the string's terminator and yield 108 + 23 = 131,
    // which is no punctuation key.
    if (character != 0 && character < 128) {
        if (const char* at = std::strchr(kPunctuation, static_cast<int>(character)))
            return kFirstPunctuationKey + static_cast<int32_t>(at - kPunctuation);
    }
    return KEY_NONE;
}

// --- state changes ------------------------------------------------------------------------------

void CNewInput::ResetState(bool keepModifiers) {
    // Keys are cleared silently; the manager receives no OnKeyUp for those that were held.
    for (int32_t key = 0; key < KEY_TABLE_SIZE; ++key) {
        if (keepModifiers && (key == KEY_ALT || key == KEY_CONTROL || key == KEY_SHIFT))
            continue;
        m_keys[static_cast<size_t>(key)] = SKeyState{};
    }
    ResetPointer();
    // Both contact tables are emptied before the sequences end, so a handler reached from an
    // ending sequence finds no contact still mapped to it.
    m_contacts.clear();
    m_contactSequences.clear();
    ClearSequences();
}

void CNewInput::ClearSequences() {
    // Ending a sequence may reach a widget handler that resets the input
    // again: the map is emptied before the sequences go.
    std::map<int32_t, std::shared_ptr<CGestureSequence>> ending;
    ending.swap(m_sequences);
    ending.clear();
}

void CNewInput::ResetPointer() {
    vec2 position;
    bool inside = false;
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock()) {
        // In this mode the pointer counts as inside the window, and the source is not asked for
        // the cursor.
        if (m_touchEmulation == 0x22) {
            inside = true;
        } else {
            position = m_transformer.Transform(source->GetCursorPosition());
            inside = source->IsCursorOverWindow();
        }
    }
    m_pointer = position;
    // Both positions are set alike, so a reset does not show up as pointer motion.
    m_previousPointer = position;
    m_buttons.fill(SKeyState{});
    // Cleared first so that OnPointerEntered passes its guard and refreshes the cursor even if the
    // pointer was already inside.
    m_pointerInside = false;
    if (inside)
        OnPointerEntered();
    else
        OnPointerLeft();
}

void CNewInput::OnPointerEntered() {
    if (m_pointerInside)
        return;
    m_pointerInside = true;
    if (std::shared_ptr<ICursor> cursor = Cursor())
        cursor->Refresh();
}

void CNewInput::OnPointerLeft() {
    if (!m_pointerInside)
        return;
    m_pointerInside = false;
    if (std::shared_ptr<ICursor> cursor = Cursor())
        cursor->HideCursorObject();
}

void CNewInput::ApplyKeyDown(int32_t key, CWidgetsInputManager& manager) {
    if (key < 0 || key >= KEY_TABLE_SIZE)
        return;
    SKeyState& state = m_keys[static_cast<size_t>(key)];
    state.held = true;
    state.pressed = true;
    // The modifiers are read after the table is written, so pressing Shift reports Shift as held,
    // and releasing it in ApplyKeyUp no longer does.
    manager.OnKeyDown(key, GetModifiers());
}

void CNewInput::ApplyKeyUp(int32_t key, CWidgetsInputManager& manager) {
    if (key < 0 || key >= KEY_TABLE_SIZE)
        return;
    SKeyState& state = m_keys[static_cast<size_t>(key)];
    state.held = false;
    state.released = true;
    manager.OnKeyUp(key, GetModifiers());
}

// Makes up for modifier changes that brought no key record of their own. If Control is held in the
// table and a record arrives with mask 0, Control is released here before the record's own key is
// applied.
void CNewInput::SyncModifierKeys(int32_t modifiers, CWidgetsInputManager& manager) {
    const std::pair<int32_t, int32_t> order[] = {
        {INPUT_MOD_CONTROL, KEY_CONTROL}, {INPUT_MOD_SHIFT, KEY_SHIFT}, {INPUT_MOD_ALT, KEY_ALT}};
    for (const auto& [bit, key] : order) {
        const bool down = (modifiers & bit) != 0;
        if (down && !IsKeyHeld(key))
            ApplyKeyDown(key, manager);
        else if (!down && IsKeyHeld(key))
            ApplyKeyUp(key, manager);
    }
}

void CNewInput::ApplyButton(int32_t button, bool down) {
    if (button < 0 || button > 2)
        return;
    SKeyState& state = m_buttons[static_cast<size_t>(button)];
    state.held = down;
    if (down)
        state.pressed = true;
    else
        state.released = true;
}

void CNewInput::ProcessContact(const SLowLevelContact& contact, CWidgetsInputManager& manager) {
    SLowLevelContact record = contact;
    // A contact not yet tracked has no history, so it starts with its own position as the previous
    // one and no velocity.
    auto tracked = m_contacts.find(record.touchId);
    if (tracked == m_contacts.end()) {
        record.previousPosition = record.position;
        record.velocity = vec2{};
    } else {
        const SLowLevelContact& last = tracked->second;
        record.previousPosition = last.position;
        // Unsigned subtraction stays right across the wrap of the clock: from 4294967290 to 4 is
        // 10 ms. Moving 10 units in 20 ms gives a velocity of 500 units per second.
        const float seconds = static_cast<float>(static_cast<uint32_t>(record.time - last.time)) / 1000.0f;
        // Two records with the same millisecond stamp get zero velocity instead of a division by
        // zero.
        if (seconds > 0.00001f) {
            record.velocity =
                vec2{(record.position.x - last.position.x) / seconds, (record.position.y - last.position.y) / seconds};
        } else {
            record.velocity = vec2{};
        }
    }
    // Stored before the sequence runs, so a handler calling GetContact sees the current record; an
    // ended or cancelled contact is already gone by then.
    if (record.phase == CONTACT_BEGAN || record.phase == CONTACT_MOVED)
        m_contacts[record.touchId] = record;
    else
        m_contacts.erase(record.touchId);

    // The mapping outlives the contact and goes only with its sequence or a reset. A finger that
    // lifts and touches again under the same id therefore continues the same sequence while that
    // one exists.
    auto mapped = m_contactSequences.find(record.touchId);
    if (mapped != m_contactSequences.end()) {
        if (std::shared_ptr<CGestureSequence> sequence = GetSequence(mapped->second))
            sequence->AddContact(record);
        return;
    }
    // Moves and ends of a contact that never began in a sequence are dropped.
    if (record.phase != CONTACT_BEGAN)
        return;
    // The flag tells the manager whether the contact is the left mouse button, which
    // DispatchEvents reports under id -2.
    const int32_t id = manager.BeginSequence(record.position, record.touchId == -2);
    m_contactSequences[record.touchId] = id;
    // The manager may answer with the id of a sequence already in the map; the new contact then
    // joins it instead of starting another.
    std::shared_ptr<CGestureSequence>& slot = m_sequences[id];
    if (!slot)
        slot = std::make_shared<CGestureSequence>(id, manager);
    // Held here: a handler may reset the input while the sequence works.
    std::shared_ptr<CGestureSequence> sequence = slot;
    sequence->AddContact(record);
}

void CNewInput::PruneSequences(CWidgetsInputManager& manager) {
    // The ids are copied because ending one sequence can reach handlers that change the map; each
    // id is looked up again before use.
    std::vector<int32_t> ids;
    for (const auto& entry : m_sequences)
        ids.push_back(entry.first);
    for (int32_t id : ids) {
        auto it = m_sequences.find(id);
        if (it == m_sequences.end())
            continue;
        // A sequence stays only while it is unfinished and the manager still tracks it; failing
        // either condition ends it.
        if (!it->second->IsFinished() && manager.IsSequenceTracked(id))
            continue;
        // Both maps forget the sequence before it is destroyed, so a handler called by its end
        // meets no stale entry under this id.
        std::shared_ptr<CGestureSequence> ending = std::move(it->second);
        m_sequences.erase(it);
        std::erase_if(m_contactSequences, [id](const auto& entry) { return entry.second == id; });
        // Its end reaches the manager now.
        ending.reset();
    }
}

std::shared_ptr<CGestureSequence> CNewInput::GetSequence(int32_t id) const {
    auto it = m_sequences.find(id);
    return it == m_sequences.end() ? nullptr : it->second;
}

bool CNewInput::GetContact(int32_t touchId, SLowLevelContact& contact) const {
    auto it = m_contacts.find(touchId);
    if (it == m_contacts.end())
        return false;
    contact = it->second;
    return true;
}

// --- the frame's step -----------------------------------------------------------------------------

void CNewInput::Update(const std::shared_ptr<CHierarchy>& hierarchy) {
    if (std::shared_ptr<ILowLevelInputSource> source = m_source.lock())
        source->UpdatePointerPresence();
    // On a change of hierarchy the held keys, modifiers included, the contacts and the sequences
    // are dropped, so none of them carries over.
    if (m_manager->GetRoot() != hierarchy) {
        m_manager->SetRoot(hierarchy);
        ResetKeepingModifiers(false);
    }
    // Reopening precedes the dispatch, so after an activation the queue accepts records from this
    // update on.
    m_queue->Reopen();
    DispatchEvents(m_queue->Events(), *m_manager);
}

void CNewInput::DispatchEvents(std::list<SLowLevelInputEvent>& events, CWidgetsInputManager& manager) {
    m_previousPointer = m_pointer;
    // The edge flags are cleared here and not at the end, so that code running after the dispatch
    // can still query them in this frame.
    for (SKeyState& button : m_buttons)
        button.pressed = button.released = false;
    for (SKeyState& key : m_keys)
        key.pressed = key.released = false;
    manager.BeginDispatch();
    if (events.empty()) {
        // A frame without events still advances the recognisers' clocks.
        const uint32_t now = GetInputTimeStamp();
        // Strong copies, because a tick may reach a handler that empties the map.
        std::vector<std::shared_ptr<CGestureSequence>> sequences;
        for (const auto& entry : m_sequences)
            sequences.push_back(entry.second);
        for (const auto& sequence : sequences)
            sequence->Tick(now);
        if (m_pointerInside)
            manager.OnIdle(now);
    }
    while (!events.empty()) {
        // Copied and removed before it is handled, so a handler may append records; the loop then
        // takes them in this same frame.
        SLowLevelInputEvent event = events.front();
        events.pop_front();
        // Every record passes through here, whatever its type. A contact's own point is
        // transformed second, so that WasLastInside refers to it afterwards.
        event.position = m_transformer.Transform(event.position);
        if (event.type == LLI_CONTACT)
            event.contact.position = m_transformer.Transform(event.contact.position);
        switch (event.type) {
        case LLI_CONTACT:
            m_lastInput = event.contact.position;
            ProcessContact(event.contact, manager);
            break;
        case LLI_MOVE:
            m_lastInput = m_pointer = event.position;
            manager.OnPointerMove(event.position, event.modifiers);
            // While the left button is held, a move also drives contact -2, so mouse drags reach
            // the same gesture code as touches.
            if (IsButtonHeld(0)) {
                event.contact.touchId = -2;
                event.contact.phase = CONTACT_MOVED;
                event.contact.position = event.position;
                ProcessContact(event.contact, manager);
            }
            break;
        case LLI_BUTTON_DOWN:
        case LLI_BUTTON_UP: {
            const bool down = event.type == LLI_BUTTON_DOWN;
            m_lastInput = m_pointer = event.position;
            // The button state changes before the manager is called, so handlers that query it see
            // the new value. The move brings the manager to the point before the press or release
            // is reported.
            ApplyButton(event.button, down);
            manager.OnPointerMove(event.position, event.modifiers);
            if (down)
                manager.OnButtonDown(event.position, event.button, event.modifiers);
            else
                manager.OnButtonUp(event.position, event.button, event.modifiers);
            // Only the left button feeds gestures; the others end with the manager's button calls.
            if (event.button == 0) {
                event.contact.touchId = -2;
                event.contact.phase = down ? CONTACT_BEGAN : CONTACT_ENDED;
                event.contact.position = event.position;
                ProcessContact(event.contact, manager);
            }
            break;
        }
        case LLI_WHEEL:
            // Wheel records carry no position, so the last known pointer position is used.
            manager.OnWheel(m_pointer, event.wheel, event.modifiers);
            break;
        case LLI_POINTER_ENTERED:
            OnPointerEntered();
            break;
        case LLI_POINTER_LEFT:
            OnPointerLeft();
            break;
        case LLI_KEY_DOWN:
            SyncModifierKeys(event.modifiers, manager);
            // Skips auto-repeat, and also a modifier key that SyncModifierKeys has just pressed,
            // so neither is reported twice.
            if (!IsKeyHeld(event.key))
                ApplyKeyDown(event.key, manager);
            break;
        case LLI_KEY_UP:
            SyncModifierKeys(event.modifiers, manager);
            if (IsKeyHeld(event.key))
                ApplyKeyUp(event.key, manager);
            break;
        case LLI_CHAR:
            manager.OnChar(event.character);
            break;
        default:
            break;
        }
    }
    manager.EndDispatch();
    // Pruning waits until the whole batch is done, so a contact that ends and begins again within
    // one frame still finds its sequence.
    PruneSequences(manager);
}

} // namespace Orvex
