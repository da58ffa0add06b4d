// CLowLevelInput: the engine's low-level input queue and the sink its
// platform source calls. Each call becomes input records appended to a
// first-in, first-out list that the input service drains once per frame.
// At arrival the queue merges consecutive moves (pointer moves; moves of one
// contact), applies the developer's touch emulation (mouse and keys turned
// into contacts) and drops everything while the application is inactive.
#pragma once

#include "input/ILowLevelInput.h"
#include "input/LowLevelInputEvent.h"

#include <list>
#include <memory>

namespace Orvex {

class CNewInput;

class CLowLevelInput final : public ILowLevelInput {
public:
    // owner: the input service that drains the queue (its touch-emulation
    // mode and source are read at arrival); may be empty.
    explicit CLowLevelInput(std::weak_ptr<CNewInput> owner = {});
    ~CLowLevelInput() override;

    void OnSourceChanged() override;
    void OnKeyDown(int32_t key, int32_t modifiers) override;
    void OnKeyUp(int32_t key, int32_t modifiers) override;
    void OnChar(uint32_t character) override;
    // A move to the position first, then the button event.
    void OnButtonDown(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnButtonUp(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnMove(const vec2& position, int32_t modifiers) override;
    void OnWheel(float notches, int32_t modifiers) override;
    void OnPointerEnter() override;
    void OnPointerLeave() override;
    // The primary flag is accepted and not kept.
    void OnTouchBegin(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchEnd(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchMove(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchCancel(int32_t touchId, const vec2& position, bool primary) override;
    // Tells the engine root; the queue re-opens at the service's next update.
    void OnActivate() override;
    // Tells the engine root and closes the queue at once.
    void OnDeactivate() override;
    bool IsCheatProfileActive() override;

    // Appends the record (when accepting), applies the touch emulation and
    // merges the last two records when they are moves.
    void PushEvent(const SLowLevelInputEvent& event);

    std::list<SLowLevelInputEvent>& Events() { return m_events; }
    bool IsAccepting() const { return m_accepting; }
    bool IsReopenPending() const { return m_reopenPending; }
    // The service's update: a pending re-open makes the queue accept again.
    void Reopen();

private:
    void PushContact(int32_t touchId, const vec2& position, int32_t phase);
    void PushKey(int32_t type, int32_t key, int32_t modifiers);
    // A move to the position, then the button event.
    void PushButton(int32_t type, const vec2& position, int32_t button, int32_t modifiers);
    // Touch emulation of the record at the end of the list; answers whether
    // it handled it.
    bool Emulate(const SLowLevelInputEvent& event);
    void Merge();

    std::list<SLowLevelInputEvent> m_events;
    bool m_accepting = true;
    bool m_reopenPending = false;
    std::weak_ptr<CNewInput> m_owner;
};

// The engine-wide cheat-profile flag (set by the profile manager).
bool IsCheatProfileActive();
void SetCheatProfileActive(bool active);

} // namespace Orvex
