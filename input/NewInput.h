// CNewInput: the engine root's input service. It binds a platform input
// source to its low-level queue, keeps the input state game code queries
// (buttons and keys held, pressed or released this frame, modifiers, pointer
// position), owns the transformer from window pixels to scene units and,
// once per frame (Update, from the project's update), drains the queue in
// arrival order into the widget input manager.
#pragma once

#include "input/IInputService.h"
#include "input/InputPositionsTransformer.h"
#include "input/LowLevelInputEvent.h"
#include "platform/windows/IInput.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace Orvex {

class CGestureSequence;
class CHierarchy;
class CLowLevelInput;
class CWidgetsInputManager;
class ILowLevelInputSource;

class CNewInput final : public IInput, public IInputService {
public:
    // A new service; empty when its initialisation fails.
    static std::shared_ptr<CNewInput> Create();
    // The widgets input manager of the published engine root's input
    // service; empty without a root, a service of this class or a manager.
    static std::shared_ptr<CWidgetsInputManager> GetEngineWidgetsInputManager();
    // Whether the published engine root's input service reports touch
    // input; false without a root or a service of this class.
    static bool IsEngineTouchAvailable();

    CNewInput();
    ~CNewInput() override;
    CNewInput(const CNewInput&) = delete;
    CNewInput& operator=(const CNewInput&) = delete;

    bool Init(const std::weak_ptr<CNewInput>& self);

    // The active-widgets filter of the manager.
    bool AdmitsWidget(const std::shared_ptr<CWidget>& widget) override;

    // Unbinds a different source first, then binds this one.
    void SetSource(const std::shared_ptr<ILowLevelInputSource>& source);
    std::shared_ptr<ILowLevelInputSource> GetSource() const override { return m_source.lock(); }
    std::shared_ptr<CWidgetsInputManager> GetWidgetsInputManager() const { return m_manager; }
    // Input state without modifiers kept, then the manager.
    void Reset();
    // Reset; the capabilities of a live source and the queue as its sink.
    void BindSource();
    uint32_t GetCapabilities() const { return m_capabilities; }
    bool HasPointer() const { return (m_capabilities & 0x1) != 0; }
    bool HasCapability1() const { return (m_capabilities & 0x2) != 0; }
    bool HasCapability2() const { return (m_capabilities & 0x4) != 0; }
    bool HasCapability12() const { return (m_capabilities & 0x6) != 0; }
    bool IsTouchAvailable() const { return (m_capabilities & 0x8) != 0 || (m_touchEmulation & 0x2) != 0; }
    bool HasCapability4() const { return (m_capabilities & 0x10) != 0; }
    // 0 or a mode with one bit in each nibble; others are ignored. A new
    // mode resets the input.
    void SetTouchEmulationMode(uint32_t mode);
    uint32_t GetTouchEmulationMode() const { return m_touchEmulation; }
    bool OpenAuxiliaryInput();
    void CloseAuxiliaryInput();
    bool IsAuxiliaryInputOpen() const { return m_auxiliaryOpen; }
    bool IsPointerOverWindow() const;
    bool IsKeyHeld(int32_t key) const;
    CInputPositionsTransformer& GetPositionsTransformer() { return m_transformer; }
    std::string GetKeyName(int32_t key) const { return "Unknown input key code"; }
    // The character of a key (0 when none) and the key of a character
    // (KEY_NONE when none).
    static uint32_t KeyCodeToChar(int32_t key);
    static int32_t CharToKeyCode(uint32_t character);
    static int32_t ButtonToKeyCode(int32_t button) { return Orvex::ButtonToKeyCode(button); }
    // 1, 2, 3 -> button 0, 1, 2 and true; other codes -1 and false.
    static bool KeyCodeToButton(int32_t key, int32_t& button);
    void ResetKeepingModifiers(bool keepModifiers);
    // The frame's input step with the hierarchy that receives input.
    void Update(const std::shared_ptr<CHierarchy>& hierarchy);
    // 1 Alt, 2 Shift, 4 Control, from the held keys.
    int32_t GetModifiers() const override;
    bool HasOnScreenKeyboard() const override;
    void ShowOnScreenKeyboard() override;
    void HideOnScreenKeyboard() override;
    void AddGestureListener(const std::shared_ptr<CHierarchyObject>& listener, uint32_t kinds) override;
    void RemoveGestureListener(const std::shared_ptr<CHierarchyObject>& listener) override;
    bool IsAltHeld() const { return IsKeyHeld(KEY_ALT); }
    bool IsControlHeld() const { return IsKeyHeld(KEY_CONTROL); }
    bool IsShiftHeld() const { return IsKeyHeld(KEY_SHIFT); }
    // Codes 1 to 3 read the mouse buttons.
    bool WasPressed(int32_t key) const;
    bool WasReleased(int32_t key) const;
    vec2 GetPointerPosition() const override { return m_pointer; }
    bool WasLastPositionInside() const override { return m_transformer.WasLastInside(); }
    vec2 GetPreviousPointerPosition() const { return m_previousPointer; }
    vec2 GetLastInputPosition() const { return m_lastInput; }
    bool HasContacts() const { return !m_contacts.empty(); }
    bool IsButtonHeld(int32_t button) const;
    bool IsPointerInside() const { return m_pointerInside; }

    // Drains the list in arrival order into the manager.
    void DispatchEvents(std::list<SLowLevelInputEvent>& events, CWidgetsInputManager& manager);
    void ApplyKeyDown(int32_t key, CWidgetsInputManager& manager);
    void ApplyKeyUp(int32_t key, CWidgetsInputManager& manager);
    void SyncModifierKeys(int32_t modifiers, CWidgetsInputManager& manager);
    void OnPointerEntered();
    void OnPointerLeft();
    void ResetPointer();
    // One contact record: tracked (its previous position and velocity are
    // filled in), then fed to its gesture sequence; a contact that begins
    // outside any sequence starts or joins one at the manager.
    void ProcessContact(const SLowLevelContact& contact, CWidgetsInputManager& manager);
    // After each drain: sequences whose recognisers all finished, or that
    // the manager no longer tracks, end and release their contacts.
    void PruneSequences(CWidgetsInputManager& manager);
    // The sequence of the id, empty when none runs.
    std::shared_ptr<CGestureSequence> GetSequence(int32_t id) const;
    size_t GetSequenceCount() const { return m_sequences.size(); }
    // The live contact of the touch id (false when it is not down).
    bool GetContact(int32_t touchId, SLowLevelContact& contact) const;
    // The source's dots per inch over 2.54, taken once per process.
    float GetPixelsPerCentimetre() const;

    const std::shared_ptr<CLowLevelInput>& GetQueue() const { return m_queue; }

private:
    struct SKeyState {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };

    void ResetState(bool keepModifiers);
    // Ends every sequence (their ends may reach widget handlers).
    void ClearSequences();
    void ApplyButton(int32_t button, bool down);

    std::weak_ptr<CNewInput> m_self;
    std::weak_ptr<ILowLevelInputSource> m_source;
    std::shared_ptr<CLowLevelInput> m_queue;
    uint32_t m_capabilities = 0;
    uint32_t m_touchEmulation = 0;
    // Input state.
    vec2 m_pointer;
    vec2 m_previousPointer;
    std::array<SKeyState, 3> m_buttons{};
    bool m_pointerInside = false;
    std::map<int32_t, SLowLevelContact> m_contacts;
    std::map<int32_t, int32_t> m_contactSequences;
    std::map<int32_t, std::shared_ptr<CGestureSequence>> m_sequences;
    std::array<SKeyState, KEY_TABLE_SIZE> m_keys{};
    vec2 m_lastInput;
    std::shared_ptr<CWidgetsInputManager> m_manager;
    bool m_reserved = false;
    bool m_auxiliaryOpen = false;
    CInputPositionsTransformer m_transformer;
};

} // namespace Orvex
